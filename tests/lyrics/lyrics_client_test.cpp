// The lyrics client against a loopback service: the request order and addresses, the User-Agent, how
// each reply is judged (404, other statuses, text that is not JSON, replies nested too deep or over the
// cap, bytes that are not UTF-8) and the outcome it ends with.

#include "lyrics/lyrics_client.h"

#include "framework/tasks/spawn.h"
#include "framework/testing/harness.h"
#include "lyrics/lyrics_cache.h"
#include "lyrics/lyrics_reply.h"
#include "support/loopback_server.h"
#include "support/scoped_variable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::lyrics {
namespace {

namespace fw = framework;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScopedVariable;
using tolvex::testing::ScriptedAnswer;

// What alpha_track must turn into: the title without "(Official Video)", spaces as %20, and 20'000
// ms as 20 whole seconds.
constexpr const char* EXACT =
    "/api/get?artist_name=Test%20Band&track_name=Alpha%20Tone&album_name=Generated&duration=20";
constexpr const char* SEARCH = "/api/search?track_name=Alpha%20Tone&artist_name=Test%20Band";
// In a raw string the \n stays a backslash and an n, which is the JSON escape; the line break
// appears only when the reply is parsed.
constexpr const char* SYNCED_REPLY = R"({"syncedLyrics":"[00:01.00]one\n[00:05.00]two","plainLyrics":"one\ntwo"})";

// The title carries a tag that is cleaned away, so a request path that matches EXACT or SEARCH
// also shows that the cleaning took place.
tolvex::Track alpha_track() {
    tolvex::Track track;
    track.id = "local:alpha";
    track.source = "local";
    track.title = "Alpha Tone (Official Video)";
    track.artist = "Test Band";
    track.album = "Generated";
    track.duration_ms = 20'000;
    return track;
}

// The parsed form of SYNCED_REPLY: [00:01.00] becomes 1000 ms and [00:05.00] becomes 5000 ms, with
// the plain lines kept beside them.
Lyrics synced_lyrics() {
    return Lyrics{{{1000, "one"}, {5000, "two"}}, {"one", "two"}, false};
}

// Well-formed JSON at any depth above 0, so that a refusal can only come from the depth.
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct LookupRun {
    LyricsState outcome;
    std::vector<std::string> paths;
};

// Starts a lookup as a task and runs the harness until it has ended. The paths are everything the
// server has received so far, so a second call with the same server also returns the requests of
// the first.
LookupRun look_up(LoopbackServer& server, fw::testing::Harness& h, tolvex::Track track) {
    std::optional<LyricsState> outcome;
    (void)fw::tasks::spawn_local(
        [&outcome, track]() -> fw::tasks::Task<> { outcome = co_await look_up_lyrics(track); });
    EXPECT_TRUE(h.wait_until([&] { return outcome.has_value(); }));
    LookupRun run{outcome.value_or(LyricsState::failed("no outcome")), {}};
    for (const auto& request : server.received())
        run.paths.push_back(request.path);
    return run;
}

TEST(LyricsClient, asks_in_order_and_judges_each_reply) {
    // Two kinds of bad bytes: 0xC3 opens a two-byte character but a quote follows it, and 0xFF is
    // never valid. Each must become one U+FFFD (EF BF BD) without spoiling the JSON around it.
    const std::string bad_utf8 = "{\"plainLyrics\":\"caf\xC3\" , \"syncedLyrics\":\"[00:01.00]\xFF\"}";
    // The rule the cases spell out: a 404, a reply that cannot be parsed and a reply without
    // lyrics all lead on to the search, while any other status, even 204, ends the lookup as
    // failed with no second request. A search that finds nothing, or whose reply is no array, ends
    // as ready without lyrics; only a bad status makes the search itself fail.
    const struct {
        const char* name;
        std::map<std::string, ScriptedAnswer> scripts;
        LyricsState outcome;
        std::vector<std::string> paths;
    } cases[] = {
        {"exact match", {{EXACT, {200, {}, SYNCED_REPLY}}}, LyricsState::ready(synced_lyrics()), {EXACT}},
        {"404 then empty search",
         {{EXACT, {404, {}, ""}}, {SEARCH, {200, {}, "[]"}}},
         LyricsState::ready(std::nullopt),
         {EXACT, SEARCH}},
        {"500", {{EXACT, {500, {}, "oops"}}}, LyricsState::failed("LRCLIB (500)"), {EXACT}},
        {"another 2xx", {{EXACT, {204, {}, ""}}}, LyricsState::failed("LRCLIB (204)"), {EXACT}},
        {"not JSON, then a search hit",
         {{EXACT, {200, {}, "<html>"}}, {SEARCH, {200, {}, std::string("[") + SYNCED_REPLY + "]"}}},
         LyricsState::ready(synced_lyrics()),
         {EXACT, SEARCH}},
        {"nested too deep, then the search",
         {{EXACT, {200, {}, nested(200)}}, {SEARCH, {200, {}, "{\"not\":\"an array\"}"}}},
         LyricsState::ready(std::nullopt),
         {EXACT, SEARCH}},
        {"no lyrics in the exact reply",
         {{EXACT, {200, {}, "{}"}}, {SEARCH, {503, {}, ""}}},
         LyricsState::failed("LRCLIB (503)"),
         {EXACT, SEARCH}},
        {"invalid UTF-8 repaired",
         {{EXACT, {200, {}, bad_utf8}}},
         LyricsState::ready(Lyrics{{{1000, "\xEF\xBF\xBD"}}, {"caf\xEF\xBF\xBD"}, false}),
         {EXACT}},
    };
    for (const auto& c : cases) {
        // The harness and the server are made anew for each case, so the received paths belong to
        // that case alone.
        fw::testing::Harness h;
        LoopbackServer server;
        for (const auto& [path, answer] : c.scripts)
            server.script(path, answer);
        // The server must exist first, since the base address contains where it listens.
        const ScopedVariable base("LYRICS_API_BASE", server.address("/api"));
        const LookupRun run = look_up(server, h, alpha_track());
        EXPECT_EQ(run.outcome, c.outcome) << c.name << ": " << run.outcome.message;
        EXPECT_EQ(run.paths, c.paths) << c.name;
    }
}

TEST(LyricsClient, sends_only_the_user_agent) {
    fw::testing::Harness h;
    LoopbackServer server;
    server.script(EXACT, {200, {}, SYNCED_REPLY});
    const ScopedVariable base("LYRICS_API_BASE", server.address("/api"));
    (void)look_up(server, h, alpha_track());
    ASSERT_EQ(server.received().size(), 1u);
    const auto& request = server.received()[0];
    EXPECT_EQ(request.method, "GET");
    std::optional<std::string> agent;
    // The agent stays empty if the header is missing, and an empty optional is never equal to the
    // expected text.
    for (const auto& [name, value] : request.headers)
        if (name == "User-Agent")
            agent = value;
    // The address in the agent is the base address without its path: the base ends in /api here,
    // the header does not. The next check shows the same with the public address.
    EXPECT_EQ(agent, "Tolvex/0.1 (a music player; " + server.address("") + ")");
    EXPECT_EQ(lyrics_user_agent("https://lrclib.net/api"), "Tolvex/0.1 (a music player; https://lrclib.net)");
}

TEST(LyricsClient, a_failed_request_tells_its_kind) {
    using enum fw::net::HttpErrorKind;
    fw::testing::Harness h;
    LoopbackServer server;
    // One byte above the cap, the smallest reply that must be refused.
    server.script("/api/big", {200, {}, std::string(MAX_LYRICS_REPLY_BYTES + 1, ' ')});
    server.script("/api/down", {503, {}, ""});
    // One address for each kind of failure: too many bytes, a status that is no success, and a
    // local port where nothing is expected to listen.
    const struct {
        std::string address;
        fw::net::HttpErrorKind kind;
    } cases[] = {
        {server.address("/api/big"), TooLarge},
        {server.address("/api/down"), Status},
        {"http://127.0.0.1:1/api/get", NoConnection},
    };
    for (const auto& c : cases) {
        std::optional<LyricsReply> reply;
        (void)fw::tasks::spawn_local(
            [&reply, address = c.address]() -> fw::tasks::Task<> { reply = co_await lyrics_request(address); });
        // Two different questions follow each other: reply.has_value() asks whether the task has
        // ended, reply->has_value() whether the request succeeded. The first must hold before the
        // second may be asked.
        ASSERT_TRUE(h.wait_until([&] { return reply.has_value(); })) << c.address;
        ASSERT_FALSE(reply->has_value()) << c.address;
        EXPECT_EQ(reply->error().kind, c.kind) << c.address << ": " << reply->error();
    }
}

TEST(LyricsClient, fails_with_the_clients_text_when_a_reply_passes_the_cap) {
    fw::testing::Harness h;
    LoopbackServer server;
    server.script(EXACT, {200, {}, std::string(MAX_LYRICS_REPLY_BYTES + 1, ' ')});
    const ScopedVariable base("LYRICS_API_BASE", server.address("/api"));
    const LookupRun run = look_up(server, h, alpha_track());
    EXPECT_EQ(run.outcome.kind, LyricsStateKind::Failed);
    EXPECT_FALSE(run.outcome.message.empty());
    // Failures by status read "LRCLIB (500)"; this one has the HTTP client's own text instead.
    EXPECT_EQ(run.outcome.message.find("LRCLIB"), std::string::npos);
    // A reply over the cap ends the lookup, unlike one that is nested too deep, after which the
    // search is still asked.
    EXPECT_EQ(run.paths, std::vector<std::string>{EXACT});
}

TEST(LyricsClient, free_search_without_artist_and_nothing_without_title) {
    fw::testing::Harness h;
    LoopbackServer server;
    server.script("/api/search?q=Alpha%20Tone", {200, {}, "[]"});
    const ScopedVariable base("LYRICS_API_BASE", server.address("/api"));
    tolvex::Track no_artist = alpha_track();
    // Nothing but white space, so the cleaned artist is empty. The lookup then skips the exact
    // match and sends the title alone as q.
    no_artist.artist = " \t ";
    LookupRun run = look_up(server, h, no_artist);
    EXPECT_EQ(run.outcome, LyricsState::ready(std::nullopt));
    EXPECT_EQ(run.paths, std::vector<std::string>{"/api/search?q=Alpha%20Tone"});

    tolvex::Track no_title = alpha_track();
    // The whole title is a tag and cleans to an empty string. With nothing to ask for, the lookup
    // ends as ready without lyrics and sends no request.
    no_title.title = "(Official Video)";
    run = look_up(server, h, no_title);
    EXPECT_EQ(run.outcome, LyricsState::ready(std::nullopt));
    EXPECT_EQ(run.paths.size(), 1u);  // the first lookup's request alone
}

TEST(LyricsClient, base_comes_from_the_environment) {
    {
        // The inner block ends this object before the next one sets the same variable, so the two
        // never overlap.
        const ScopedVariable unset("LYRICS_API_BASE", std::nullopt);
        EXPECT_EQ(lyrics_api_base(), "https://lrclib.net/api");
    }
    const ScopedVariable set("LYRICS_API_BASE", "http://127.0.0.1:9/api");
    EXPECT_EQ(lyrics_api_base(), "http://127.0.0.1:9/api");
}

TEST(LyricsClient, a_service_that_never_answers_ends_as_not_found_at_the_lookup_limit) {
    // Two silent requests in a row would each wait out the HTTP client's minute; the lookup has one limit.
    fw::testing::Harness h;
    LoopbackServer server;
    server.script(EXACT, {.never_answers = true});
    server.script(SEARCH, {.never_answers = true});
    const ScopedVariable base("LYRICS_API_BASE", server.address("/api"));
    // Reads a copy of the entry under "late", or nothing if there is none. The task is started
    // directly here and not through the memo, so no loading entry is expected before the outcome.
    const auto stored = [] {
        return lyrics_cache().with_untracked([](const LyricsCacheMap& map) -> std::optional<LyricsState> {
            if (const LyricsState* state = map.find("late"))
                return *state;
            return std::nullopt;
        });
    };
    (void)fw::tasks::spawn_local(fetch_lyrics_task(alpha_track(), "late"));
    // The first request must have reached the server before the clock is moved; otherwise the time
    // could pass before the lookup has begun to wait.
    ASSERT_TRUE(h.wait_until([&] { return server.received().size() == 1; }));
    // Stops 100 ms short of the limit, where nothing may be stored yet; the last 100 ms then reach
    // it exactly.
    h.advance(LYRICS_LOOKUP_LIMIT - std::chrono::milliseconds(100));
    EXPECT_EQ(stored(), std::nullopt);
    h.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(stored(), LyricsState::ready(std::nullopt));
    // The silent first request uses up the whole limit, so the search is never sent.
    EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace
}  // namespace tolvex::lyrics
