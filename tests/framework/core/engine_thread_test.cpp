/*
 * Checks that the engine-thread mark is kept per thread and that a thread without it dies with a
 * fixed message.
 */
#include "framework/core/engine_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace framework::core {
namespace {

TEST(EngineThreadDeathTest, a_service_used_off_the_engine_thread_stops_with_the_fixed_message) {
    EXPECT_DEATH(require_engine_thread(),
                 "no reactive runtime: signals are used on the engine thread, while components run");
}

TEST(EngineThread, the_mark_belongs_to_one_thread) {
    mark_engine_thread(true);
    // Starts true, so only a real answer from the other thread can make it false.
    bool other = true;
    std::thread([&] { other = is_engine_thread(); }).join();
    EXPECT_TRUE(is_engine_thread());
    EXPECT_FALSE(other);
    mark_engine_thread(false);
}

}  // namespace
}  // namespace framework::core
