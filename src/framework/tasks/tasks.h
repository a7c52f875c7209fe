#pragma once
// Local tasks, timers and clocks in one include: Task, spawn_local, sleeps, Interval, wake_or_deadline,
// spawn_blocking, post_to_engine, the Executor and the clocks.
// Engine thread only, except post_to_engine() and reading a clock.

#include "framework/tasks/blocking.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/future.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/real_clock.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "framework/tasks/wake.h"
