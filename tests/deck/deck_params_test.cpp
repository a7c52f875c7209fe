// Where the deck's values go: deck_support by item, the native engine's values, a fake web source's
// rate timeline (never below 0, one per 90 ms, the held-back rate 100 ms later, 0.07 crossed at once),
// and the page's clean-up.

#include "deck/deck_params.h"

#include "deck_fixture.h"
#include "plugins/web/web_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace tolvex::deck {
namespace {

using testing::DeckTest;

struct SentRate {
    double at_ms;
    float rate;
    bool operator==(const SentRate&) const = default;
};

class RecordingWebSource final : public plugins::WebSourceImplementation {
public:
    explicit RecordingWebSource(std::vector<SentRate>& sent) : m_sent(sent) {}
    plugins::Pending<std::optional<plugins::PageState>> request(plugins::PlaybackRequest request) const override {
        if (request.kind == plugins::PlaybackRequest::Kind::Rate)
            m_sent.push_back({framework::tasks::clock().framework_ms(), request.value});
        co_return std::optional<plugins::PageState>{};
    }

private:
    std::vector<SentRate>& m_sent;
};

class DeckParamsTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        plugins::set_web_source_implementation("youtube", std::make_shared<RecordingWebSource>(m_sent));
        m_start = now_ms();
    }
    void TearDown() override {
        plugins::set_web_source_implementation("youtube", nullptr);
        DeckTest::TearDown();
    }

    // route_deck_params at `at` ms after the start; returns the state it recorded.
    DeckState route_at(double at, float rate, float filter = 0, float echo = 0) {
        advance(std::chrono::milliseconds(static_cast<int>(at - (now_ms() - m_start))));
        DeckState state;
        route_deck_params(state, rate, filter, echo);
        run();
        return state;
    }
    void advance_to(double at) {
        advance(std::chrono::milliseconds(static_cast<int>(at - (now_ms() - m_start))));
        run();
    }
    std::vector<SentRate> sent_since_start() const {
        std::vector<SentRate> relative;
        for (const SentRate& s : m_sent)
            relative.push_back({s.at_ms - m_start, s.rate});
        return relative;
    }

    std::vector<SentRate> m_sent;
    double m_start = 0;
};

TEST_F(DeckParamsTest, support_by_item) {
    struct Case {
        const char* source;  // nullptr: nothing current
        bool native;         // the engine has opened it
        const char* locator = "";
        DeckSupport expected = {};
    };
    // A local audio file goes to the native engine whether or not it has been opened yet (a queue kept
    // from the last run starts unopened); a local video goes to the video element.
    const Case cases[] = {
        {nullptr, true},
        {"local", false, "", {true, true, true}},
        {"local", true, "", {true, true, true}},
        {"local", false, "/music/clip.MP4"},
        {"local", false, "https://example.com/a.mp3"},
        {"radio", false},
        {"youtube", false, "", {true, false, false}},
        {"unknown", false},
    };
    for (const Case& c : cases) {
        if (c.source)
            replace_queue_with_source(c.source, c.locator);
        else
            player::replace_queue({}, std::nullopt);
        set_native(c.native);
        EXPECT_EQ(deck_support(), c.expected) << (c.source ? c.source : "none") << c.native << c.locator;
    }
}

TEST_F(DeckParamsTest, a_native_item_gets_all_three_values) {
    set_native(true);
    const DeckState state = route_at(0, -0.5f, -1.0f, 0.25f);
    EXPECT_EQ(audio::current_deck_params(), (audio::DeckParams{-0.5f, -1.0f, 0.25f}));
    EXPECT_EQ(state.sent_rate, -0.5f);
    EXPECT_EQ(state.sent_filter, -1.0f);
    EXPECT_EQ(state.sent_echo, 0.25f);
}

TEST_F(DeckParamsTest, a_local_file_not_yet_opened_gets_them_for_when_it_opens) {
    replace_queue_with_source("local");
    set_native(false);
    route_at(0, 0.75f, 0.5f, 0.25f);
    EXPECT_EQ(audio::current_deck_params(), (audio::DeckParams{0.75f, 0.5f, 0.25f}));
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(DeckParamsTest, web_rate_timeline) {
    replace_queue_with_source("youtube");
    set_native(false);
    route_at(0, -0.5f);   // backwards: 0, at once (crosses 0.07)
    route_at(10, 0.5f);   // crosses back: at once
    route_at(20, 0.6f);   // held back; its flush is due at 120
    route_at(50, 0.65f);  // the latest held-back rate
    advance_to(120);      // the trailing send
    route_at(130, 0.8f);  // held back again (flush at 230)
    route_at(210, 0.9f);  // 90 ms after the last send: at once, the held-back one dropped
    const DeckState filtered = route_at(220, 0.05f, 0.5f, 0.5f);  // crosses 0.07: at once
    advance_to(400);
    const std::vector<SentRate> expected = {{0, 0.0f}, {10, 0.5f}, {120, 0.65f}, {210, 0.9f}, {220, 0.05f}};
    EXPECT_EQ(sent_since_start(), expected);
    // Filter and echo never reach a web item, yet count as sent.
    EXPECT_EQ(filtered.sent_filter, 0.5f);
    EXPECT_EQ(audio::current_deck_params(), audio::DeckParams{});
}

TEST_F(DeckParamsTest, radio_and_no_item_get_nothing_but_count_as_sent) {
    replace_queue_with_source("radio");
    const DeckState state = route_at(0, 0.5f, 0.3f, 0.2f);
    EXPECT_EQ(state.sent_rate, 0.5f);
    EXPECT_EQ(state.sent_echo, 0.2f);
    EXPECT_TRUE(m_sent.empty());
    EXPECT_EQ(audio::current_deck_params(), audio::DeckParams{});
}

TEST_F(DeckParamsTest, leaving_the_page) {
    // A web item last sent 0.8 gets 1.0; one last sent exactly 1.0 gets nothing.
    replace_queue_with_source("youtube");
    route_at(0, 0.8f);
    restore_deck_output();
    run();
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent.back().rate, 1.0f);
    restore_deck_output();
    run();
    EXPECT_EQ(m_sent.size(), 2u);

    // A held-back rate is dropped by the clean-up.
    route_at(100, 0.5f);
    route_at(110, 0.6f);
    restore_deck_output();
    advance_to(400);
    EXPECT_EQ(m_sent.back().rate, 1.0f);
}

TEST_F(DeckParamsTest, leaving_always_leaves_the_engine_values_neutral) {
    // A local file filtered fully left, then a radio station current as the page goes: the next local
    // file must start unfiltered.
    set_native(true);
    route_at(0, 1.2f, -1.0f, 0.5f);
    replace_queue_with_source("radio");
    set_native(false);
    restore_deck_output();
    EXPECT_EQ(audio::current_deck_params(), audio::DeckParams{});
    // And with the local file still current.
    set_native(true);
    route_at(10, 1.2f, -1.0f, 0.5f);
    restore_deck_output();
    EXPECT_EQ(audio::current_deck_params(), audio::DeckParams{});
}

}  // namespace
}  // namespace tolvex::deck
