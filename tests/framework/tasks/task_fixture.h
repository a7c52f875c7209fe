#pragma once
// A reactive runtime, a fake clock and an executor driven by it, as every task test needs them.
// Members are built in that order and destroyed in reverse, as the core does.
// Engine thread (the test's thread).

#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"

#include <gtest/gtest.h>

namespace framework::tasks::testing_support {

class TaskTest : public ::testing::Test {
protected:
    reactive::Runtime runtime;
    FakeClock clock;
    Executor executor{clock};
};

}  // namespace framework::tasks::testing_support
