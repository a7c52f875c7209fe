// FFmpeg and SDL2 are loaded at the first call into them: a process that has called neither maps
// neither; the first calls, made from many threads at once, load them once and reach the real functions
// with their arguments intact (integers, an enum, a struct passed in registers, an out-pointer).

#include <SDL.h>
extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

bool is_mapped(const std::string& library_prefix) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, library_prefix.size(), library_prefix) == 0)
            return true;
    }
    return false;
}

struct RescaleCase {
    std::int64_t value, multiplier, divisor;
    AVRounding rounding;
    std::int64_t expected;
};

TEST(LateMediaLibraries, are_mapped_only_after_the_first_calls_which_reach_the_real_functions) {
    for (const char* library : {"libavutil", "libavcodec", "libavformat", "libSDL2"})
        ASSERT_FALSE(is_mapped(library)) << library << " is mapped before any call";

    constexpr std::array<RescaleCase, 4> cases{{
        {7, 3, 2, AV_ROUND_UP, 11},
        {7, 3, 2, AV_ROUND_DOWN, 10},
        {-7, 3, 2, AV_ROUND_NEAR_INF, -11},
        {1'000'000'007, 48'000, 1'000, AV_ROUND_ZERO, 48'000'000'336},
    }};
    constexpr int threads_per_case = 4;
    std::latch start(cases.size() * threads_per_case);
    std::vector<std::int64_t> results(cases.size() * threads_per_case, 0);
    std::vector<std::int64_t> quotients(cases.size() * threads_per_case, 0);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < results.size(); ++i) {
            threads.emplace_back([&, i] {
                const RescaleCase& c = cases[i % cases.size()];
                start.arrive_and_wait();
                // Half the threads come in through a function taking a struct by value.
                if (i % 2 == 0)
                    results[i] = av_rescale_rnd(c.value, c.multiplier, c.divisor, c.rounding);
                else
                    results[i] = av_rescale_q_rnd(c.value, AVRational{int(c.multiplier), 1},
                                                  AVRational{int(c.divisor), 1}, c.rounding);
                quotients[i] = av_rescale_q(1000, AVRational{1, 1000}, AVRational{1, 48000});
            });
        }
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], cases[i % cases.size()].expected) << "call " << i;
        EXPECT_EQ(quotients[i], 48000) << "call " << i;
    }
    EXPECT_TRUE(is_mapped("libavutil"));

    SDL_version version{};
    SDL_GetVersion(&version);
    EXPECT_EQ(version.major, 2);
    EXPECT_TRUE(is_mapped("libSDL2"));
    EXPECT_FALSE(std::string(av_version_info()).empty());
}

}  // namespace
