// The web sources' catalogue and playback through their pages: the page forms read as tables (ids and
// locators as a pasted link makes them, skipped entries, caps, unsafe artwork), then each operation as the
// page call it makes and what it makes of the answer, on a fake clock with a recording page.

#include "framework/i18n/translate.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "persist/storage_fixture.h"
#include "plugins/source/plugin_table.h"
#include "plugins/store/plugin_store.h"
#include "plugins/web/page_forms.h"
#include "plugins/web/web_plugin.h"
#include "plugins/webapp/view_handle.h"
#include "plugins/webapp/webapp_host.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace tolvex::plugins {
namespace web_catalogue_test {

using framework::json::Value;
// A fixed time handed to the readers, so that added_ms can be compared exactly.
constexpr std::uint64_t NOW = 1'700'000'000'000;
using StateReply = std::expected<std::optional<PageState>, SourceError>;
using enum SourceErrorKind;

// Each row reads one page form for one source. The id gets the source as its prefix, while the
// locator is what the service itself plays: the bare id for most, and a "spotify:track:" or
// "spotify:episode:" form for Spotify, where a missing kind counts as a track.
TEST(PageForms, a_track_gets_the_ids_and_locator_of_its_service) {
    const struct {
        const char* name;
        const char* source;
        Value form;
        // Empty when the form must give no track at all.
        std::optional<WebTrackIds> ids;
    } cases[] = {
        {"youtube", "youtube", Value{{"id", "dQw4w9WgXcQ"}, {"title", "Song"}},
         WebTrackIds{"youtube:dQw4w9WgXcQ", "dQw4w9WgXcQ"}},
        {"soundcloud", "soundcloud", Value{{"id", "123456"}, {"title", "Song"}},
         WebTrackIds{"soundcloud:123456", "123456"}},
        {"soundcloud not a number", "soundcloud", Value{{"id", "abc"}, {"title", "Song"}}, std::nullopt},
        {"spotify", "spotify", Value{{"id", "4uLU6hMCjMI75M1A2tKUQC"}, {"title", "Song"}},
         WebTrackIds{"spotify:4uLU6hMCjMI75M1A2tKUQC", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"}},
        {"spotify episode", "spotify", Value{{"id", "e1"}, {"title", "Talk"}, {"kind", "episode"}},
         WebTrackIds{"spotify:e1", "spotify:episode:e1"}},
        {"spotify other kind", "spotify", Value{{"id", "a1"}, {"title", "Album"}, {"kind", "album"}}, std::nullopt},
        {"apple music", "applemusic", Value{{"id", "1440857781"}, {"title", "Song"}},
         WebTrackIds{"applemusic:1440857781", "1440857781"}},
        {"id with a space", "youtube", Value{{"id", "a b"}, {"title", "Song"}}, std::nullopt},
        {"id too long", "youtube", Value{{"id", std::string(MAX_PAGE_ID_BYTES + 1, 'x')}, {"title", "Song"}},
         std::nullopt},
        {"id a number", "youtube", Value{{"id", 5}, {"title", "Song"}}, std::nullopt},
        {"no title", "youtube", Value{{"id", "x"}, {"title", "  "}}, std::nullopt},
        {"not an object", "youtube", Value::array({"x"}), std::nullopt},
        {"other source", "radio", Value{{"id", "x"}, {"title", "Song"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto track = read_page_track(c.form, c.source, NOW);
        // Rows without a track end here; the assertion also guards the reads of c.ids below, which
        // is empty in those rows.
        ASSERT_EQ(track.has_value(), c.ids.has_value());
        if (!track)
            continue;
        EXPECT_EQ(track->id, c.ids->id);
        EXPECT_EQ(track->locator, c.ids->locator);
        EXPECT_EQ(track->source, c.source);
        EXPECT_EQ(track->added_ms, NOW);
        // The round trip: the argument made for the page's load() is itself a page form, so
        // reading it again must give the same id. This holds only while the argument carries the
        // id without its source prefix and, for an episode, still tells its kind.
        EXPECT_EQ(read_page_track(page_track_argument(*track), c.source, NOW)->id, track->id)
            << "what load() is given names the same item";
    }
}

// Only the id and the title decide whether there is a track. A bad optional field costs that field
// alone: the album 7 becomes empty text, the duration -5 and the script address become no value.
// Text is trimmed at both ends, and the artist, 50 bytes over the cap, is cut to exactly the cap.
TEST(PageForms, fields_are_trimmed_capped_and_unsafe_artwork_dropped) {
    const Value form{{"id", " x "},   {"title", "  Song \n"}, {"artist", std::string(MAX_PAGE_TEXT_BYTES + 50, 'a')},
                     {"album", 7},    {"duration_ms", -5},    {"artwork", "javascript:alert(1)"},
                     {"entry", "e-1"}};
    const auto track = read_page_track(form, "youtube", NOW);
    ASSERT_TRUE(track.has_value());
    EXPECT_EQ(track->id, "youtube:x");
    EXPECT_EQ(track->title, "Song");
    EXPECT_EQ(track->artist.size(), MAX_PAGE_TEXT_BYTES);
    EXPECT_EQ(track->album, "");
    EXPECT_EQ(track->duration_ms, std::nullopt);
    EXPECT_EQ(track->artwork, std::nullopt);
    EXPECT_EQ(track->entry, std::optional<std::string>("e-1"));
    for (const char* artwork : {"file:///etc/passwd", "data:image/png;base64,AA", "http://", "//host/x.png"}) {
        Value with = form;
        with["artwork"] = artwork;
        EXPECT_EQ(read_page_track(with, "youtube", NOW)->artwork, std::nullopt) << artwork;
    }
    // The same form with good values, to show that the fields above were dropped for their values
    // and not for their names.
    Value fine = form;
    fine["artwork"] = "https://i.ytimg.com/vi/x/hq.jpg";
    fine["duration_ms"] = 215000;
    EXPECT_EQ(read_page_track(fine, "youtube", NOW)->artwork,
              std::optional<std::string>("https://i.ytimg.com/vi/x/hq.jpg"));
    EXPECT_EQ(read_page_track(fine, "youtube", NOW)->duration_ms, std::optional<std::uint64_t>(215000));
}

// The list readers share one rule: a value that is no array fails as a whole, while a bad entry
// inside an array is left out and the rest is kept.
TEST(PageForms, lists_skip_entries_without_a_record_and_stop_at_their_cap) {
    // The ids are numbers because soundcloud takes no others; each entry is good, so only the cap
    // can shorten the list.
    Value many = Value::array();
    for (std::size_t i = 0; i < MAX_PAGE_LIST_ITEMS + 10; ++i)
        many.push_back(Value{{"id", std::to_string(i)}, {"title", "t"}});
    EXPECT_EQ(read_page_tracks(many, "soundcloud", NOW)->size(), MAX_PAGE_LIST_ITEMS);
    // Only the first entry survives: null and text are no objects, and the last one has neither a
    // title nor a numeric id.
    const Value mixed = Value::array({Value{{"id", "1"}, {"title", "a"}}, nullptr, "x", Value{{"id", "y"}}});
    EXPECT_EQ(read_page_tracks(mixed, "soundcloud", NOW)->size(), 1u);
    // An object that holds the list under a key is not unwrapped; it gives no list, which differs
    // from an empty one.
    EXPECT_FALSE(read_page_tracks(Value{{"tracks", many}}, "soundcloud", NOW).has_value());

    // A playlist needs an id but no name: the second entry goes, the third stays. Flags count only
    // as real booleans, so "yes" leaves owned false, and a count of -1 or an empty cover reads as
    // no value.
    const Value playlists = Value::array(
        {Value{{"id", " p1 "}, {"name", " Mix "}, {"cover", ""}, {"count", 12}, {"editable", true}, {"owned", "yes"}},
         Value{{"id", ""}, {"name", "no id"}},
         Value{{"id", "p2"}, {"count", -1}, {"cover", "https://c.example/x.jpg"}, {"fixed", true}}});
    const auto infos = read_playlist_infos(playlists, "spotify");
    ASSERT_TRUE(infos.has_value());
    ASSERT_EQ(infos->size(), 2u);
    EXPECT_EQ((*infos)[0].id, "p1");
    EXPECT_EQ((*infos)[0].source, "spotify");
    EXPECT_EQ((*infos)[0].name, "Mix");
    EXPECT_EQ((*infos)[0].cover, std::nullopt);
    EXPECT_EQ((*infos)[0].count, std::optional<std::uint64_t>(12));
    EXPECT_TRUE((*infos)[0].editable);
    EXPECT_FALSE((*infos)[0].owned);
    EXPECT_EQ((*infos)[1].count, std::nullopt);
    EXPECT_EQ((*infos)[1].cover, std::optional<std::string>("https://c.example/x.jpg"));
    EXPECT_TRUE((*infos)[1].fixed);

    // A shelf is kept even without a title or with playlists that are no array; it is then
    // untitled or empty. Only the 3, which is no object, is left out, so two of three remain.
    const auto shelves = read_shelves(
        Value::array({Value{{"title", "For you"}, {"playlists", playlists}}, Value{{"playlists", "x"}}, 3}), "youtube");
    ASSERT_EQ(shelves->size(), 2u);
    EXPECT_EQ((*shelves)[0].playlists.size(), 2u);
    EXPECT_EQ((*shelves)[1].title, "");
    EXPECT_TRUE((*shelves)[1].playlists.empty());

    // A history entry needs a whole number as its time. The second has none and the third has 1.5,
    // so only the first remains, though all three tracks are good.
    const auto history = read_history_items(
        Value::array({Value{{"track", Value{{"id", "v"}, {"title", "a"}}}, {"played_ms", 5}, {"day_only", true}},
                      Value{{"track", Value{{"id", "w"}, {"title", "b"}}}},
                      Value{{"track", Value{{"id", "w"}, {"title", "b"}}}, {"played_ms", 1.5}}}),
        "youtube", NOW);
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ((*history)[0].played_ms, 5u);
    EXPECT_TRUE((*history)[0].day_only);
}

// Unlike the list readers, these two read a single object, so what is missing must be told apart:
// no meta, no object, or no state.
TEST(PageForms, an_opened_playlist_needs_its_meta_and_a_state_its_object) {
    const auto opened = read_playlist_reply(Value{{"meta", Value{{"id", "p"}, {"name", "N"}}},
                                                  {"tracks", Value::array({Value{{"id", "v"}, {"title", "a"}}})}},
                                            "youtube", NOW);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->info.name, "N");
    EXPECT_EQ(opened->tracks.size(), 1u);
    // The two errors are kept apart because a reply without meta is how a page says that the
    // playlist does not exist; the playlist operation turns it into NotFound.
    EXPECT_EQ(read_playlist_reply(Value{{"tracks", Value::array()}}, "youtube", NOW),
              std::unexpected(PlaylistReplyError::NoMeta));
    EXPECT_EQ(read_playlist_reply(Value::array(), "youtube", NOW), std::unexpected(PlaylistReplyError::NotAnObject));

    // Null means that the page has no state to tell and is a success with an empty optional, while
    // text is an error. Inside an object a bad field falls back to its default: ended as 1 is not
    // true, and the position -3 leaves a default state.
    EXPECT_EQ(read_page_state(nullptr), StateReply(std::nullopt));
    EXPECT_EQ(read_page_state(Value{{"duration_ms", 1000}, {"position_ms", 250}, {"playing", true}, {"ended", 1}}),
              StateReply(PageState{1000, 250, true, false}));
    EXPECT_EQ(read_page_state(Value{{"position_ms", -3}}), StateReply(PageState{}));
    EXPECT_FALSE(read_page_state("playing").has_value());
}

// A page that records each expression and answers with the next scripted value (or an error text).
struct RecordingPage {
    // In the order of the calls, each without the wrapper that the view puts around it.
    std::vector<std::string> expressions;
    // Taken from the front, one for each evaluation. When none is left the page answers null, so a
    // test scripts only the answers it cares about.
    std::deque<webapp::Reply> answers;

    // The evaluator keeps a pointer to this page, so the page must outlive its use. It calls done
    // before it returns, which lets an operation on a ready page end without any time passing on
    // the clock.
    webapp::Evaluator evaluator() {
        return [this](const std::string& script, webapp::ReplyCallback done) {
            // The expression as the call wrapped it: "(() => { const v = (<expression>);\nif (v && ...".
            const std::string_view opening = "(() => { const v = (";
            // When the wrapper's text does not match, the whole script is recorded, so a changed
            // wrapper shows up in the failed comparison instead of as a cut expression.
            const std::size_t end = script.find(");\nif (v && typeof v.then");
            expressions.push_back(script.starts_with(opening) && end != std::string::npos
                                      ? script.substr(opening.size(), end - opening.size())
                                      : script);
            webapp::Reply answer = answers.empty() ? webapp::Reply(Value(nullptr)) : answers.front();
            if (!answers.empty())
                answers.pop_front();
            // A direct result travels in an object under "value"; the other form, an "rpc" id,
            // announces an answer that comes later as a message. An error is passed on as it is.
            if (answer)
                done(Value{{"value", *answer}});
            else
                done(answer);
        };
    }
};

// Runs the plugins on a fake clock with one recording page behind all four web sources, so a test
// sees the calls of every service in one list, in order.
class WebCatalogue : public tolvex::testing::StorageTest {
protected:
    // The order matters: storage first, then the language, then the plugins, and last the page
    // entries, which are overwritten by hand once the work started by init() is idle.
    void SetUp() override {
        StorageTest::SetUp();
        framework::i18n::reset_for_tests();
        // The variable must name the source root. The real English table is loaded because the
        // tests compare whole sentences as the user reads them.
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
        ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + table + "}"));
        framework::i18n::set_language("en");
        init();
        clock.run_until_idle();
        // Attaching an evaluator and marking the page ready stands in for a loaded page; without
        // the ready mark an operation would wait for its page instead of calling it.
        for (const char* id : {"spotify", "applemusic", "youtube", "soundcloud"}) {
            const auto entry = webapp::webapp_entry(id);
            entry.view.attach(page.evaluator());
            entry.ready.set(true);
        }
    }
    void TearDown() override {
        framework::i18n::reset_for_tests();
        StorageTest::TearDown();
    }

    // Runs one operation to its end and returns its result. The clock is not advanced, so this
    // suits only operations that need no timer; one that still waits fails the test here and gives
    // a Local error, rather than a read of an empty optional.
    template <class T>
    std::expected<T, SourceError> run(Pending<T> pending) {
        std::optional<std::expected<T, SourceError>> out;
        // The operation is moved into the coroutine because awaiting it consumes it, which is also
        // why the lambda is mutable.
        framework::tasks::spawn_local([&out, task = std::move(pending)]() mutable -> framework::tasks::Task<> {
            out.emplace(co_await std::move(task));
        });
        clock.run_until_idle();
        EXPECT_TRUE(out.has_value());
        return out.value_or(std::unexpected(SourceError{Local, "did not end"}));
    }
    // The id must belong to a registered source, as the result is dereferenced unchecked.
    const SourcePlugin& plugin(std::string_view id) { return *plugin_for_source(id); }
    // A sign-in whose window goes away, as it does with the web engine: how the sign-in ended.
    std::expected<void, SourceError> sign_in_whose_window_closes(std::string_view id) {
        std::optional<std::expected<void, SourceError>> signed_in;
        // The sign-in has to be waiting before it is cancelled, hence the run until idle in
        // between. The waiting task notices the cancel at its next poll, so the clock moves by one
        // poll interval; run() could not end it.
        framework::tasks::spawn_local([&]() -> framework::tasks::Task<> { signed_in = co_await plugin(id).sign_in(); });
        clock.run_until_idle();
        webapp::cancel_sign_in(id);
        clock.advance(webapp::SIGN_IN_POLL);
        EXPECT_TRUE(signed_in.has_value());
        return signed_in.value_or(std::unexpected(SourceError{Local, "did not end"}));
    }

    // Declared before the executor, which holds on to it, and therefore destroyed after it.
    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    RecordingPage page;
};

// One call for each kind of catalogue reading, over several services, with the page's expressions
// compared as one list at the end.
TEST_F(WebCatalogue, catalogue_operations_call_the_page_and_read_its_answer) {
    // One answer for each call below, in the same order. A call added or moved shifts all the
    // answers after it.
    page.answers = {Value::array({Value{{"id", "v1"}, {"title", "Hit"}}}),
                    Value::array({Value{{"id", "p1"}, {"name", "Mine"}}}),
                    Value::array({Value{{"title", "Shelf"}, {"playlists", Value::array()}}}),
                    Value{{"meta", Value{{"id", "p1"}}}, {"tracks", Value::array()}},
                    Value{{"tracks", Value::array()}},
                    std::unexpected(SourceError{Refused, "page threw"}),
                    Value::array()};
    // The query must reach the page as a string literal: the expected expression has its double
    // quotes escaped, while the apostrophe and the tag pass unchanged.
    const auto found = run(plugin("spotify").search("it's \"quoted\"</script>"));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().id, "spotify:v1");
    EXPECT_EQ(run(plugin("applemusic").playlists())->front().source, "applemusic");
    EXPECT_EQ(run(plugin("applemusic").suggested())->front().title, "Shelf");
    EXPECT_EQ(run(plugin("spotify").playlist("p1"))->info.id, "p1");
    // This reply has tracks but no meta, which becomes NotFound with a translated sentence.
    EXPECT_EQ(run(plugin("spotify").playlist("gone")),
              std::unexpected(SourceError{NotFound, framework::i18n::tr("playlists.not_found")}));
    // What the page throws reaches the caller unchanged. liked() and history() return an optional
    // operation, hence the dereference.
    EXPECT_EQ(run(*plugin("soundcloud").liked()), std::unexpected(SourceError{Refused, "page threw"}));
    // The page's function for the history is recent(), not history().
    EXPECT_TRUE(run(*plugin("spotify").history()).has_value());
    EXPECT_EQ(page.expressions, (std::vector<std::string>{
                                    R"(window.__tolvex.search("it's \"quoted\"</script>"))",
                                    "window.__tolvex.playlists()",
                                    "window.__tolvex.suggested()",
                                    R"(window.__tolvex.playlist("p1"))",
                                    R"(window.__tolvex.playlist("gone"))",
                                    "window.__tolvex.liked()",
                                    "window.__tolvex.recent()",
                                }));
    // Apple Music offers no history, so there is no operation to run; that is not the same as one
    // that fails.
    EXPECT_FALSE(plugin("applemusic").history().has_value());
}

// A missing ability shows in three ways: no operation at all for history and liked tracks, an
// empty success for suggestions, and one shared error for playlists and their edits.
TEST_F(WebCatalogue, what_a_script_cannot_do_is_not_offered_and_asks_the_page_nothing) {
    // Their scripts read no play history: signed in or not, the history page has nothing to ask them.
    for (const char* id : {"youtube", "soundcloud"}) {
        EXPECT_FALSE(plugin(id).history().has_value()) << id;
        // The account is set to signed in so that the missing history is shown to depend on the
        // service and not on the sign-in.
        set_web_account(id, true, std::string("Ann"));
        EXPECT_FALSE(plugin(id).history().has_value()) << id;
    }
    EXPECT_FALSE(plugin("youtube").liked().has_value());
    // A default-made expected holds an empty vector, so this asks for success without shelves and
    // not for an error.
    EXPECT_EQ(run(plugin("soundcloud").suggested()), (std::expected<std::vector<Shelf>, SourceError>{}));
    EXPECT_EQ(run(plugin("youtube").playlists()), std::unexpected(playlists_unsupported_error()));
    EXPECT_EQ(run(plugin("youtube").playlist("p")), std::unexpected(playlists_unsupported_error()));
    EXPECT_EQ(run(plugin("youtube").rename("p", "New")), std::unexpected(playlists_unsupported_error()));
    EXPECT_EQ(run(plugin("youtube").addTo("p", {})), std::unexpected(playlists_unsupported_error()));
    // The streamed text is evaluated only when the check fails, that is when the list has a first
    // element.
    EXPECT_TRUE(page.expressions.empty()) << page.expressions.front();
}

TEST_F(WebCatalogue, a_page_that_did_not_load_or_a_host_that_did_not_start_fails_at_once_in_the_users_words) {
    const auto entry = webapp::webapp_entry("spotify");
    // The state after an earlier load that failed: not ready, with the failure still marked.
    entry.ready.set(false);
    entry.load_failed.set(true);
    // Asked again after the failure: the page is asked for again, and its new failure ends the call.
    std::optional<std::expected<std::vector<Track>, SourceError>> found;
    // run() cannot serve here, because this call stays open until the test reports a new failure
    // and the clock passes a poll.
    framework::tasks::spawn_local(
        [&]() -> framework::tasks::Task<> { found = co_await plugin("spotify").search("x"); });
    clock.run_until_idle();
    // The call asks for one reload and clears the old mark. If the mark stayed, the old failure
    // would end the new attempt before the page had a chance to load.
    EXPECT_EQ(webapp::reload_requests().get_untracked().at("spotify"), 1u);
    EXPECT_FALSE(entry.load_failed.get_untracked());
    // The waiting call looks at the mark once per READY_POLL, so the new failure counts only after
    // the clock has moved.
    entry.load_failed.set(true);
    clock.advance(webapp::READY_POLL);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, std::unexpected(SourceError{
                          Unreachable, "Spotify could not be reached. Check the connection and try again."}));

    // As the link leaves them when the host is gone: no page is ready.
    webapp::report_web_host(webapp::WebHostState::CouldNotStart);
    webapp::webapp_entry("applemusic").ready.set(false);
    // With the host gone there is nothing to wait for: run() gets the error without moving the
    // clock, and the sentence names the service.
    EXPECT_EQ(
        run(plugin("applemusic").playlists()),
        std::unexpected(SourceError{Unreachable, "The web engine could not start, so Apple Music cannot open here."}));

    // A sign-in whose window went with the engine is no cancelled sign-in.
    EXPECT_EQ(
        sign_in_whose_window_closes("spotify"),
        std::unexpected(SourceError{Unreachable, "The web engine could not start, so Spotify cannot open here."}));
    EXPECT_TRUE(page.expressions.empty());
}

// The known cause extends the usual sentence with what the user can do. The page call and the
// sign-in must give the same text, although the second ends through a closed window.
TEST_F(WebCatalogue, a_web_engine_that_does_not_run_for_root_says_to_start_as_the_normal_user) {
    webapp::report_web_host(webapp::WebHostState::CouldNotStart, webapp::HostFailure::RunsAsRoot);
    webapp::webapp_entry("applemusic").ready.set(false);
    const std::string told =
        "The web engine could not start, so Apple Music cannot open here: it does not run for "
        "the root user. Start Tolvex as your normal user.";
    EXPECT_EQ(run(plugin("applemusic").playlists()), std::unexpected(SourceError{Unreachable, told}));
    EXPECT_EQ(sign_in_whose_window_closes("applemusic"), std::unexpected(SourceError{Unreachable, told}))
        << "the sign-in's toast says it too";
    webapp::report_web_host(webapp::WebHostState::Ended);
    EXPECT_EQ(webapp::web_host_failure(), webapp::HostFailure::NotKnown) << "the cause goes with the failed start";
}

// An edit is checked against the service's abilities before the page is asked, so refused edits
// leave no expression. Playback requests turn into page calls, and each answer is read as a page
// state.
TEST_F(WebCatalogue, edits_follow_the_capabilities_and_playback_requests_become_page_calls) {
    const Track track{"youtube:v1", "youtube", "Hit", "Band", "", std::nullopt, std::nullopt, "v1", NOW, std::nullopt};
    EXPECT_EQ(run(plugin("applemusic").rename("p", "New")), std::unexpected(playlists_unsupported_error()));
    EXPECT_EQ(run(plugin("soundcloud").follow("p", true)), std::unexpected(playlists_unsupported_error()));
    EXPECT_TRUE(page.expressions.empty()) << "a refused edit asks nothing";
    // No answers are scripted yet, so the page answers null, which an edit takes as success.
    EXPECT_TRUE(run(plugin("spotify").addTo("p", {track})).has_value());
    EXPECT_TRUE(run(plugin("spotify").removeFrom("p", {track})).has_value());
    EXPECT_TRUE(run(plugin("spotify").follow("p", false)).has_value());

    // Scripted only now, because the three edits above would have used up the first three answers.
    page.answers = {Value(nullptr), Value{{"position_ms", 10}, {"playing", true}},
                    std::unexpected(SourceError{Refused, "This video is unavailable"}), Value("odd")};
    // The rate 100 is sent as 8.0, the upper limit. The null answer gives a success without a
    // state.
    EXPECT_EQ(run(plugin("youtube").request(PlaybackRequest::rate(100.0f))), StateReply(std::nullopt));
    EXPECT_EQ(run(plugin("youtube").request(PlaybackRequest::state())),
              StateReply(PageState{std::nullopt, 10, true, false}));
    // The argument carries the bare id "v1", the locator, the title and the artist; the empty
    // album and the unset fields are left out. The page's own error text reaches the caller.
    EXPECT_EQ(run(plugin("youtube").request(PlaybackRequest::load(track))),
              std::unexpected(SourceError{Refused, "This video is unavailable"}));
    // The answer "odd" is no state, so the request fails although the page did answer.
    EXPECT_FALSE(run(plugin("youtube").request(PlaybackRequest::seek(1500))).has_value());
    // The first three expressions belong to the Spotify edits.
    EXPECT_EQ(std::vector<std::string>(page.expressions.begin() + 3, page.expressions.end()),
              (std::vector<std::string>{
                  "window.__tolvex.rate(8.0)",
                  "window.__tolvex.state()",
                  R"(window.__tolvex.load({"artist":"Band","id":"v1","locator":"v1","title":"Hit"}))",
                  "window.__tolvex.seek(1500)",
              }));
    // Out-of-range numbers go to the nearest limit: volume -1 to 0.0, rate -20 to -8.0. A rate
    // that is not a number needs its own case, since it fails every comparison with a limit; it
    // becomes the normal rate 1.0.
    EXPECT_EQ(playback_expression(PlaybackRequest::volume(-1.0f)), "window.__tolvex.volume(0.0)");
    EXPECT_EQ(playback_expression(PlaybackRequest::rate(-20.0f)), "window.__tolvex.rate(-8.0)");
    EXPECT_EQ(playback_expression(PlaybackRequest::rate(std::nanf(""))), "window.__tolvex.rate(1.0)");
    EXPECT_EQ(playback_expression(PlaybackRequest::pause()), "window.__tolvex.pause()");
}

// A promise answer takes two steps: the evaluation replies with an "rpc" id, and a message with
// that id brings the value. They can arrive in either order, and the callback must run only when
// both are there.
TEST_F(WebCatalogue, a_promise_answer_that_comes_before_its_evaluation_reply_is_kept) {
    webapp::ViewHandle view;
    std::vector<webapp::ReplyCallback> evaluations;
    // The callbacks are kept instead of answered, so the test chooses the order of replies and
    // messages.
    view.attach([&](const std::string&, webapp::ReplyCallback done) { evaluations.push_back(std::move(done)); });
    std::optional<webapp::Reply> first;
    std::optional<webapp::Reply> second;
    const auto first_id = view.call("a()", [&](webapp::Reply reply) { first = std::move(reply); });
    const auto second_id = view.call("b()", [&](webapp::Reply reply) { second = std::move(reply); });
    // The first message is held because its evaluation is still open. The second has the same id
    // and must not replace it, and the third has an id that no call was given, so it must be
    // ignored.
    view.receive_message(Value{{"rpc", first_id}, {"ok", 5}});
    view.receive_message(Value{{"rpc", first_id}, {"ok", 6}});
    view.receive_message(Value{{"rpc", second_id + 7}, {"ok", 1}});
    EXPECT_FALSE(first.has_value()) << "not before the evaluation has answered";
    // This reply releases the held answer at once, with 5 and not 6.
    evaluations[0](Value{{"rpc", first_id}});
    EXPECT_EQ(first, std::optional<webapp::Reply>(Value(5))) << "the first answer counts";
    // The usual order for the second call: the reply alone delivers nothing, then the message
    // does. An "err" message ends the call as Refused with the text it carries.
    evaluations[1](Value{{"rpc", second_id}});
    EXPECT_FALSE(second.has_value());
    view.receive_message(Value{{"rpc", second_id}, {"err", "late"}});
    EXPECT_EQ(second, std::optional<webapp::Reply>(std::unexpected(SourceError{Refused, "late"})));
    // Neither the repeated message nor the one with the unknown id leaves anything waiting.
    EXPECT_EQ(view.pending_calls(), 0u);
}

}  // namespace web_catalogue_test
}  // namespace tolvex::plugins
