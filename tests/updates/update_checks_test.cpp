// The update checks' timing on the fake clock (first at 20 s, then 21600 s after each check and its
// dialogs end), one check per press, and the locale handed to the updater.

#include "updates/update_checks.h"

#include "framework/reactive/reactive.h"
#include "framework/tasks/tasks.h"
#include "support/fake_desktop_core.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tolvex::updates {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;

// Records each check's start and options; a check stays open (its prompt showing) until the test ends it.
class RecordedChecks {
public:
    CheckAndPrompt runner() {
        return [this](UpdateCheckOptions options) -> fw::tasks::Task<> {
            starts.push_back(fw::tasks::clock().now() - m_start);
            seen.push_back(options);
            auto [promise, future] = fw::tasks::make_future<bool>();
            m_open.push_back(promise);
            (void)co_await future;
        };
    }
    void end_check(std::size_t index) { m_open.at(index).set(true); }

    std::vector<fw::tasks::Duration> starts;
    std::vector<UpdateCheckOptions> seen;

private:
    fw::tasks::Instant m_start = fw::tasks::clock().now();
    std::vector<fw::tasks::Promise<bool>> m_open;
};

class UpdateChecks : public ::testing::Test {
protected:
    fw::reactive::Runtime runtime;
    fw::tasks::FakeClock clock;
    fw::tasks::Executor executor{clock};
    testing::FakeDesktopCore core;
};

TEST_F(UpdateChecks, the_first_check_waits_20_s_and_the_next_waits_6_h_after_the_prompt_closes) {
    RecordedChecks checks;
    const auto scope = fw::reactive::create_child_owner();
    start_update_checks(scope, checks.runner());
    clock.advance(19s);
    EXPECT_TRUE(checks.starts.empty());
    clock.advance(1s);
    ASSERT_EQ(checks.starts.size(), 1u);
    EXPECT_EQ(checks.starts[0], 20s);
    EXPECT_EQ(checks.seen[0].background, true);
    EXPECT_FALSE(checks.seen[0].channel);

    clock.advance(3h);  // the prompt stays open for three hours
    EXPECT_EQ(checks.starts.size(), 1u);
    checks.end_check(0);
    clock.run_until_idle();
    clock.advance(21599s);
    EXPECT_EQ(checks.starts.size(), 1u);
    clock.advance(1s);
    ASSERT_EQ(checks.starts.size(), 2u);
    EXPECT_EQ(checks.starts[1], 20s + 3h + 21600s);

    scope.dispose();
    checks.end_check(1);
    clock.advance(24h);
    EXPECT_EQ(checks.starts.size(), 2u) << "dropped with its owner";
}

TEST_F(UpdateChecks, each_press_starts_one_more_check_in_the_foreground) {
    RecordedChecks checks;
    check_updates_now(checks.runner());
    check_updates_now(checks.runner());
    clock.run_until_idle();
    ASSERT_EQ(checks.seen.size(), 2u);
    EXPECT_FALSE(checks.seen[0].background);
    EXPECT_FALSE(checks.seen[1].background);
}

TEST(UpdateLocale, passes_utf8_as_it_is_and_anything_else_as_en_us) {
    EXPECT_EQ(locale_for_updates(std::string("pt-BR")), "pt-BR");
    EXPECT_EQ(locale_for_updates(std::string()), "");
    EXPECT_EQ(locale_for_updates(std::nullopt), "");
    EXPECT_EQ(locale_for_updates(std::string("pt-\xff\xfe")), "en-US");
    EXPECT_EQ(locale_for_updates(std::string("\xc3")), "en-US");
}

}  // namespace
}  // namespace tolvex::updates
