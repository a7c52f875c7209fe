// Resolving pasted links: the reading of oEmbed replies as one table (ids and locators per service, the
// SoundCloud marker and the " by " cut, missing and mistyped fields, thumbnails that are not web
// addresses), then real requests to a loopback endpoint: the address sent, statuses 404 and 500, a
// body that is not JSON or too large, and a server that never answers.

#include "plugins/links/link_lookup.h"

#include "framework/i18n/translate.h"
#include "framework/tasks/spawn.h"
#include "framework/testing/harness.h"
#include "sample_link_ids.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tolvex::plugins::links {
namespace {

namespace fw = framework;
using fw::json::Value;

// Spelled out in English instead of looked up, so a changed entry in en.json shows up as a failing
// test. The comparisons rely on an EnglishTexts being alive.
constexpr const char* NOT_FOUND = "That link doesn't lead to a track Tolvex can play.";

// English texts for the not-found message, for the life of a test.
class EnglishTexts {
public:
    // Clears whatever tables an earlier test left, installs the real English table from the source
    // tree, then selects it. TOLVEX_TEST_SOURCE_DIR has to name the source root, because the path
    // to en.json is built from it.
    EnglishTexts() {
        fw::i18n::reset_for_tests();
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
        // The locale file holds the entries of one language, while the installer takes an object
        // keyed by language, hence the wrapping under "en".
        EXPECT_TRUE(fw::i18n::install_locale_tables("{\"en\": " + table + "}"));
        fw::i18n::set_language("en");
    }
    // The tables outlive this object unless dropped here, and would then be seen by the next test.
    ~EnglishTexts() { fw::i18n::reset_for_tests(); }
};

// The short youtu.be form differs from the canonical watch address, which lets OembedAddress show
// that the canonical one is sent. The dereference relies on the sample link parsing.
PastedLink youtube_link() {
    return *parse_pasted_link(std::string("https://youtu.be/") + VID);
}
// This address holds no track number, so the id and locator have to come out of the reply's html.
PastedLink soundcloud_link() {
    return *parse_pasted_link("https://soundcloud.com/artist/song");
}

// Each row feeds one link and one already parsed reply to track_from_oembed, with no network
// involved. YouTube and Spotify ids come from the link, SoundCloud's from the html marker. A
// usable title is required, while a mistyped author or thumbnail is merely left out.
TEST(TrackFromOembed, builds_the_track_each_service_plays_or_says_not_found) {
    const EnglishTexts english;
    // Decoding turns %2F into / and %26 into &, so the marker reads tracks/123456&show=1 and the
    // digits stop at the &, giving the id 123456.
    const std::string html_encoded =
        R"(<iframe src="https://w.soundcloud.com/player/?url=https%3A%2F%2Fapi.soundcloud.com%2Ftracks%2F123456%26show=1"></iframe>)";
    // Track is filled by position: prefixed id, service, title and author come first, the
    // thumbnail is seventh, the locator eighth and the time ninth. For a Spotify episode the id
    // drops the word episode, while the locator keeps the full spotify:episode: form.
    const struct {
        const char* name;
        PastedLink link;
        Value reply;
        std::optional<Track> track;  // nothing: not found
    } cases[] = {
        {"youtube", youtube_link(),
         Value{{"title", "  Song  "}, {"author_name", "Singer"}, {"thumbnail_url", "https://i.ytimg.com/a.jpg"}},
         Track{"youtube:dQw4w9WgXcQ", "youtube", "Song", "Singer", "", std::nullopt, "https://i.ytimg.com/a.jpg", VID,
               77, std::nullopt}},
        {"spotify episode, no author, file thumbnail", *parse_pasted_link(std::string("spotify:episode:") + SPID),
         Value{{"title", "Talk"}, {"thumbnail_url", "file:///dev/zero"}},
         Track{std::string("spotify:") + SPID, "spotify", "Talk", "", "", std::nullopt, std::nullopt,
               std::string("spotify:episode:") + SPID, 77, std::nullopt}},
        {"soundcloud, encoded marker, title cut", soundcloud_link(),
         Value{{"title", "Tune by DJ X"}, {"author_name", "DJ X"}, {"html", html_encoded}},
         Track{"soundcloud:123456", "soundcloud", "Tune", "DJ X", "", std::nullopt, std::nullopt, "123456", 77,
               std::nullopt}},
        {"soundcloud, other author stays", soundcloud_link(),
         Value{{"title", "Tune by DJ Y"}, {"author_name", "DJ X"}, {"html", "api.soundcloud.com/tracks/9"}},
         Track{"soundcloud:9", "soundcloud", "Tune by DJ Y", "DJ X", "", std::nullopt, std::nullopt, "9", 77,
               std::nullopt}},
        {"soundcloud, no author keeps the title", soundcloud_link(),
         Value{{"title", "Tune by "}, {"html", "api.soundcloud.com/tracks/9"}},
         Track{"soundcloud:9", "soundcloud", "Tune by", "", "", std::nullopt, std::nullopt, "9", 77, std::nullopt}},
        {"soundcloud, marker without digits", soundcloud_link(),
         Value{{"title", "Tune"}, {"html", "api.soundcloud.com/tracks/abc"}}, std::nullopt},
        {"soundcloud, no marker", soundcloud_link(), Value{{"title", "Tune"}, {"html", "<iframe>"}}, std::nullopt},
        {"soundcloud, undecodable html kept", soundcloud_link(),
         Value{{"title", "Tune"}, {"html", "%FF api.soundcloud.com/tracks/42"}},
         Track{"soundcloud:42", "soundcloud", "Tune", "", "", std::nullopt, std::nullopt, "42", 77, std::nullopt}},
        {"numeric title", youtube_link(), Value{{"title", 42}}, std::nullopt},
        {"blank title", youtube_link(), Value{{"title", " \t "}, {"author_name", "A"}}, std::nullopt},
        {"not an object", youtube_link(), Value("<html>title</html>"), std::nullopt},
        {"null", youtube_link(), Value(nullptr), std::nullopt},
        {"mistyped author and thumbnail", youtube_link(),
         Value{{"title", "Song"}, {"author_name", Value::array({1})}, {"thumbnail_url", 5}},
         Track{"youtube:dQw4w9WgXcQ", "youtube", "Song", "", "", std::nullopt, std::nullopt, VID, 77, std::nullopt}},
        {"thumbnail without host", youtube_link(), Value{{"title", "Song"}, {"thumbnail_url", "https:///x.jpg"}},
         Track{"youtube:dQw4w9WgXcQ", "youtube", "Song", "", "", std::nullopt, std::nullopt, VID, 77, std::nullopt}},
        {"youtube link without id", PastedLink{"https://www.youtube.com/watch?v=x", std::nullopt, "youtube", "track"},
         Value{{"title", "Song"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 77 is the time handed in; the expected tracks carry it unchanged as their time.
        const LinkOutcome outcome = track_from_oembed(c.link, c.reply, 77);
        if (c.track) {
            // A fatal check, because the next line dereferences the outcome.
            ASSERT_TRUE(outcome.has_value()) << outcome.error();
            EXPECT_EQ(*outcome, *c.track);
        } else {
            ASSERT_FALSE(outcome.has_value());
            // The extra parentheses keep the preprocessor from splitting the braced initialiser at
            // its comma.
            EXPECT_EQ(outcome.error(), (SourceError{SourceErrorKind::NotFound, NOT_FOUND}));
        }
    }
}

TEST(OembedAddress, encodes_the_canonical_address_for_each_service) {
    // One-letter bases make the chosen endpoint visible at the start of the result: S for Spotify,
    // Y for YouTube, C for SoundCloud.
    const OembedEndpoints at{"S", "Y", "C", {}};
    EXPECT_EQ(oembed_address(youtube_link(), at),
              std::string("Y/oembed?format=json&url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3D") + VID);
    // Unlike the other two, the Spotify request carries no format=json, and the spotify:track:
    // form has become a web address before it is encoded.
    EXPECT_EQ(oembed_address(*parse_pasted_link(std::string("spotify:track:") + SPID), at),
              std::string("S/oembed?url=https%3A%2F%2Fopen.spotify.com%2Ftrack%2F") + SPID);
    EXPECT_EQ(oembed_address(soundcloud_link(), at),
              "C/oembed?format=json&url=https%3A%2F%2Fsoundcloud.com%2Fartist%2Fsong");
}

class LinkLookupPeer : public ::testing::Test {
protected:
    // Runs one lookup to its end. The task writes through a reference into the local outcome, so
    // the function waits until that is filled; if the wait fails, the caller gets a Local error
    // rather than an empty optional.
    LinkOutcome run(PastedLink link, int total_timeout_ms = 60'000) {
        // All three services point at the same server, so the scripted path alone decides the
        // answer.
        OembedEndpoints at{server.address(""), server.address(""), server.address(""), {}};
        at.options.total_timeout_ms = total_timeout_ms;
        std::optional<LinkOutcome> outcome;
        (void)fw::tasks::spawn_local(
            [&outcome, link, at]() -> fw::tasks::Task<> { outcome = co_await resolve_pasted_link(link, at); });
        EXPECT_TRUE(h.wait_until([&] { return outcome.has_value(); }));
        return outcome.value_or(std::unexpected(SourceError{SourceErrorKind::Local, "no outcome in time"}));
    }
    std::string youtube_path() const {
        return std::string("/oembed?format=json&url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3D") + VID;
    }

    // Destruction runs in reverse order: the server goes first, then the harness, and the texts
    // stay installed until both are gone.
    EnglishTexts english;
    fw::testing::Harness h;
    testing::LoopbackServer server;
};

TEST_F(LinkLookupPeer, a_reply_becomes_the_track_stamped_with_the_clock) {
    // The unknown field "extra" must be ignored, not spoil the reply.
    server.script(youtube_path(), {200, {}, R"({"title":"Song","author_name":"Singer","extra":[1,2]})"});
    const LinkOutcome outcome = run(youtube_link());
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->title, "Song");
    EXPECT_EQ(outcome->locator, VID);
    // An exact match is possible because the stamp comes from the harness's clock.
    EXPECT_EQ(outcome->added_ms, static_cast<std::uint64_t>(h.clock().wall_ms()));
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].method, "GET");
}

TEST_F(LinkLookupPeer, statuses_and_bodies_that_are_not_replies_become_messages_of_their_kind) {
    using enum SourceErrorKind;
    // 403 and 404 count as not found, 429 and 500 as Unreachable because a retry may succeed, and
    // 402 as Refused. The HTTP text takes error.message from a JSON body, or else the plain body.
    // A 200 whose body is no usable object is not found; the 100000 open brackets must not exhaust
    // the parser's stack.
    const struct {
        const char* name;
        testing::ScriptedAnswer answer;
        std::string message;
        SourceErrorKind kind;
    } cases[] = {
        {"404", {404, {}, "gone"}, NOT_FOUND, NotFound},
        {"403", {403, {}, R"({"error":"private"})"}, NOT_FOUND, NotFound},
        {"500, which may pass", {500, {}, R"({"error":{"message":"broken"}})"}, "HTTP 500: broken", Unreachable},
        {"429, which may pass", {429, {}, "slow down"}, "HTTP 429: slow down", Unreachable},
        {"402 with text", {402, {}, "pay"}, "HTTP 402: pay", Refused},
        {"not json", {200, {}, "<html><title>Song</title></html>"}, NOT_FOUND, NotFound},
        {"deeply nested", {200, {}, std::string(100000, '[')}, NOT_FOUND, NotFound},
        {"title in an array", {200, {}, R"([{"title":"Song"}])"}, NOT_FOUND, NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path stays the same for each row, so this replaces the previous row's answer.
        server.script(youtube_path(), c.answer);
        const LinkOutcome outcome = run(youtube_link());
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), (SourceError{c.kind, c.message}));
    }
}

TEST_F(LinkLookupPeer, an_oversized_reply_and_a_silent_server_end_with_the_clients_text) {
    // 5 MiB of spaces is also not JSON. Had the body been accepted, the kind would be NotFound as
    // in the table above, so Unreadable shows that the size ended the request.
    server.script(youtube_path(), {200, {}, std::string(5 * 1024 * 1024, ' ')});
    const LinkOutcome big = run(youtube_link());
    ASSERT_FALSE(big.has_value());
    EXPECT_FALSE(big.error().message.empty());
    EXPECT_EQ(big.error().kind, SourceErrorKind::Unreadable) << big.error();

    testing::ScriptedAnswer silent;
    silent.never_answers = true;
    server.script(youtube_path(), silent);
    // 300 ms replaces the 60'000 of run, so the total timeout is what ends this request.
    const LinkOutcome timed_out = run(youtube_link(), 300);
    ASSERT_FALSE(timed_out.has_value());
    EXPECT_EQ(timed_out.error().kind, SourceErrorKind::Unreachable) << timed_out.error();
    EXPECT_FALSE(timed_out.error().message.empty());
    // No status ever arrived, so the text must not take the "HTTP 500: ..." form used for answered
    // requests.
    EXPECT_EQ(timed_out.error().message.find("HTTP "), std::string::npos) << timed_out.error();
}

}  // namespace
}  // namespace tolvex::plugins::links
