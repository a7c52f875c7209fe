#include "framework/core/in_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace framework::core {
namespace {

TEST(InParallel, every_piece_runs_once_and_all_have_finished_when_it_returns) {
    // Rounds one after another, smaller and larger than the threads kept for them.
    for (const std::size_t count : {0, 1, 2, 3, 8, 9, 100, 2, 8}) {
        std::vector<std::atomic<int>> runs(count);
        in_parallel(count, [&](std::size_t piece) { runs[piece].fetch_add(1); });
        for (std::size_t piece = 0; piece < count; ++piece)
            EXPECT_EQ(runs[piece].load(), 1) << "piece " << piece << " of " << count;
    }
}

TEST(InParallel, all_in_parallel_is_true_only_when_every_piece_answers_true) {
    for (const std::size_t failing : {0, 3, 5}) {
        std::atomic<int> ran = 0;
        const bool all = all_in_parallel(6, [&](std::size_t piece) {
            ran.fetch_add(1);
            return piece != failing;
        });
        EXPECT_FALSE(all) << "piece " << failing << " failed";
        EXPECT_EQ(ran.load(), 6);
    }
    EXPECT_TRUE(all_in_parallel(6, [](std::size_t) { return true; }));
    EXPECT_TRUE(all_in_parallel(0, [](std::size_t) { return false; }));
}

TEST(InParallel, a_piece_that_throws_is_thrown_to_the_caller_after_every_piece_has_run) {
    for (const std::size_t throwing : {0, 4}) {
        std::atomic<int> ran = 0;
        EXPECT_THROW(in_parallel(6,
                                 [&](std::size_t piece) {
                                     ran.fetch_add(1);
                                     if (piece == throwing)
                                         throw std::runtime_error("piece failed");
                                 }),
                     std::runtime_error);
        EXPECT_EQ(ran.load(), 6);
    }
    // The next round is whole.
    std::atomic<int> ran = 0;
    in_parallel(6, [&](std::size_t) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 6);
}

TEST(InParallel, pieces_run_at_once) {
    // Two pieces that each wait for the other finish only if they run on two threads.
    std::atomic<int> arrived = 0;
    in_parallel(2, [&](std::size_t) {
        arrived.fetch_add(1);
        while (arrived.load() < 2)
            std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 2);
}

TEST(InParallel, a_call_from_inside_a_piece_runs_its_pieces_in_order_on_that_thread) {
    // A piece of a list holding a long text decodes it in pieces of its own: the crew is busy with the
    // outer round, whose caller holds it, so the inner call must not wait for either.
    constexpr std::size_t OUTER = 6;
    constexpr std::size_t INNER = 5;
    std::vector<std::vector<std::size_t>> order(OUTER);
    std::vector<std::atomic<bool>> one_thread(OUTER);
    in_parallel(OUTER, [&](std::size_t outer) {
        const auto thread = std::this_thread::get_id();
        bool same = true;
        in_parallel(INNER, [&](std::size_t inner) {
            same = same && std::this_thread::get_id() == thread;
            order[outer].push_back(inner);
        });
        one_thread[outer] = same;
    });
    for (std::size_t outer = 0; outer < OUTER; ++outer) {
        EXPECT_EQ(order[outer], (std::vector<std::size_t>{0, 1, 2, 3, 4})) << "outer piece " << outer;
        EXPECT_TRUE(one_thread[outer].load()) << "outer piece " << outer;
    }
    // An inner piece that throws reaches the outer piece once the inner round is done, and the outer
    // caller after every outer piece.
    std::atomic<int> inner_runs = 0;
    EXPECT_THROW(in_parallel(3,
                             [&](std::size_t) {
                                 in_parallel(4, [&](std::size_t inner) {
                                     inner_runs.fetch_add(1);
                                     if (inner == 1)
                                         throw std::runtime_error("inner piece failed");
                                 });
                             }),
                 std::runtime_error);
    EXPECT_EQ(inner_runs.load(), 12);
}

TEST(InParallel, callers_on_several_threads_each_get_their_whole_round) {
    constexpr std::size_t CALLERS = 4;
    constexpr std::size_t ROUNDS = 50;
    std::vector<std::atomic<std::size_t>> sums(CALLERS);
    std::vector<std::thread> callers;
    for (std::size_t c = 0; c < CALLERS; ++c) {
        callers.emplace_back([&sums, c] {
            for (std::size_t round = 0; round < ROUNDS; ++round)
                in_parallel(5, [&](std::size_t piece) { sums[c].fetch_add(piece + 1); });
        });
    }
    for (auto& caller : callers)
        caller.join();
    for (std::size_t c = 0; c < CALLERS; ++c)
        EXPECT_EQ(sums[c].load(), ROUNDS * 15);
}

TEST(InParallel, pieces_for_a_job_are_one_per_share_within_the_cores_and_the_cap) {
    const std::size_t cores = std::max<unsigned>(std::thread::hardware_concurrency(), 1);
    EXPECT_EQ(pieces_for(0, 100), 1u);
    EXPECT_EQ(pieces_for(99, 100), 1u);
    EXPECT_EQ(pieces_for(200, 100), std::min<std::size_t>(2, std::min(cores, MAX_PIECES)));
    EXPECT_EQ(pieces_for(1'000'000, 100), std::min(cores, MAX_PIECES));
}

}  // namespace
}  // namespace framework::core
