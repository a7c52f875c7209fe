// The web host process with the real engine, driven through the web source host's signals as the
// program drives it: a source's hidden view loads its loopback page, a page promise's answer comes back
// matched to its call, and a sign-in window whose pop-up reports to its opener ends the sign-in with the
// account text, and one that closes ends it as cancelled. A cookie key the keyring does not give now
// (locked, or not answering) leaves the sealed cookies and the kept key as they are and puts none in the
// clear. The services' catalogue calls answer from
// stand-ins of their documented web APIs on the same loopback server.

#include "windows/web_host_link.h"

#include "../framework/web/test_http_server.h"
#include "framework/core/data_folder.h"
#include "framework/json/parse.h"
#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/secrets/fake_secret_backend.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/real_clock.h"
#include "framework/tasks/spawn.h"
#include "plugins/webapp/webapp_host.h"
#include "secrets/secrets.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"
#include "windows/cookie_key.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <unistd.h>

namespace tolvex::windows {
namespace {

namespace webapp = plugins::webapp;

// A guard against a hang, far above what a step takes; never a measure of speed.
bool wait_for(const std::function<bool()>& condition) {
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > 60'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

const char* const PAGE = R"(<!doctype html><title>player</title><script>
window.__tolvex = {
  signedIn: () => new Promise((resolve) => setTimeout(() => resolve(true), 10)),
  state: () => ({ playing: false }),
};
</script>)";

// The sign-in page opens a pop-up (a third-party sign-in), which reports back to its opener.
const char* const SIGN_IN_PAGE = R"(<!doctype html><title>sign in</title><script>
window.addEventListener("message", (event) => {
  if (event.data === "done") window.hostBridge.postMessage({ signedIn: true, account: "Ann\u0007 A." });
});
setTimeout(() => window.open("/youtube/provider", "provider"), 50);
</script>)";

const char* const PROVIDER_PAGE = R"(<!doctype html><title>provider</title><script>
setTimeout(() => { window.opener.postMessage("done", "*"); window.close(); }, 50);
</script>)";

// A sign-in page that goes away before any report, as a window the user closes.
const char* const CLOSING_SIGN_IN_PAGE = R"(<!doctype html><title>sign in</title><script>
setTimeout(() => window.close(), 50);
</script>)";

// A service page that defines nothing of its own: the injected page script gives window.__tolvex,
// playing through the page's media element.
const char* const BARE_PAGE = R"(<!doctype html><title>service</title><audio></audio>)";

// A sign-in page whose MusicKit instance says the user is authorised.
const char* const AUTHORISED_PAGE = R"(<!doctype html><title>sign in</title><script>
window.MusicKit = { getInstance: () => ({ isAuthorized: true }) };
</script>)";

// A stand-in of MusicKit JS: its instance asks the loopback server for the API's documents.
const char* const MUSICKIT_PAGE = R"(<!doctype html><title>music</title><script>
window.MusicKit = { getInstance: () => ({
  isAuthorized: true,
  storefrontId: "gb",
  api: { music: (path, query) => fetch("/api/applemusic" + path + "?" + new URLSearchParams(query))
    .then((reply) => reply.json()).then((data) => ({ data })) },
}) };
</script>)";

// A signed-in SoundCloud page: its token in the cookie the API takes.
const char* const SOUNDCLOUD_PAGE = R"(<!doctype html><title>sound</title><script>
document.cookie = "oauth_token=tok-2; path=/";
</script>)";

// A signed-in Spotify page: the account's user widget is shown.
const char* const SPOTIFY_SIGNED_IN_PAGE = R"(<!doctype html><title>sign in</title>
<a data-testid="user-widget-link" href="/user">Ann</a>)";

// Replies as the services document them, each with an entry that gives no record.
const std::pair<const char*, const char*> API_REPLIES[] = {
    {"/get_access_token", R"({"accessToken":"tok-1","accessTokenExpirationTimestampMs":4102444800000})"},
    {"/api/spotify/v1/me", R"({"id":"ann","display_name":"Ann"})"},
    {"/api/spotify/v1/search", R"({"tracks":{"items":[{"id":"t1","type":"track","name":"One","duration_ms":200000,
       "artists":[{"name":"A"},{"name":"B"}],"album":{"name":"Al","images":[{"url":"https://i.scdn.co/image/1"}]}},
       {"name":"no id"}]}})"},
    {"/api/spotify/v1/me/player/recently-played",
     R"({"items":[{"track":{"id":"e1","type":"episode","name":"Ep","show":{"name":"Show"}},
       "played_at":"2026-01-02T03:04:05.000Z"},{"track":{"id":"t2"},"played_at":"never"}]})"},
    {"/api/spotify/v1/me/playlists",
     R"({"items":[{"id":"pl1","name":"Mine","description":"d","owner":{"id":"ann","display_name":"Ann"},
       "tracks":{"total":3}},{"id":"pl2","name":"Shared","owner":{"id":"bob"},"tracks":{"total":-1},
       "collaborative":true},{"name":"no id"}]})"},
    {"/api/spotify/v1/playlists/pl1/followers", ""},
    {"/api/applemusic/v1/catalog/gb/search",
     R"({"results":{"songs":{"data":[{"id":"111","type":"songs","attributes":{"name":"S","artistName":"Ar",
       "albumName":"Alb","durationInMillis":123000,"artwork":{"url":"https://is1.mzstatic.com/{w}x{h}bb.jpg"}}}]}}})"},
    {"/api/applemusic/v1/me/library/songs",
     R"({"data":[{"id":"i.abc","attributes":{"name":"L","playParams":{"id":"i.abc","catalogId":"222"}}},
       {"id":"i.def","attributes":{"name":"Upload"}},{"attributes":{}}]})"},
    {"/api/applemusic/v1/me/library/playlists/p.1",
     R"({"data":[{"id":"p.1","attributes":{"name":"Mix","canEdit":true,"description":{"standard":"mine"}},
       "relationships":{"tracks":{"data":[{"id":"111","attributes":{"name":"S"}}]}}}]})"},
    {"/api/soundcloud/tracks", R"({"collection":[{"kind":"track","id":123,"title":"Wave","user":{"username":"dj"},
       "duration":61000,"artwork_url":"https://i1.sndcdn.com/a.jpg"},{"kind":"playlist","id":5}]})"},
    {"/api/soundcloud/tracks/123", R"({"id":123,"permalink_url":"https://soundcloud.com/dj/wave"})"},
    {"/api/soundcloud/me/playlists",
     R"([{"id":9,"title":"Set","user":{"username":"dj"},"track_count":4},{"id":"x9"}])"},
};

class WebHostLink : public ::testing::Test {
protected:
    WebHostLink()
        : m_base("TOLVEX_WEBAPP_BASE", server.origin()),
          m_host("TOLVEX_WEBHOST",
                 (std::filesystem::path(std::getenv("TOLVEX_TEST_BINARY_DIR")) / "app/tolvex-webhost").string()),
          m_sandbox("QTWEBENGINE_DISABLE_SANDBOX", "1"),
          m_flags("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox") {
        server.serve("/youtube/", PAGE);
        server.serve("/youtube/sign-in", SIGN_IN_PAGE);
        server.serve("/youtube/provider", PROVIDER_PAGE);
        server.serve("/soundcloud/", SOUNDCLOUD_PAGE);
        server.serve("/dj/wave", BARE_PAGE);
        server.serve("/spotify/sign-in", SPOTIFY_SIGNED_IN_PAGE);
        server.serve("/soundcloud/sign-in", CLOSING_SIGN_IN_PAGE);
        server.serve("/spotify/", BARE_PAGE);
        server.serve("/track/abc", BARE_PAGE);
        server.serve("/applemusic/", MUSICKIT_PAGE);
        for (const auto& [path, body] : API_REPLIES)
            server.serve(path, body, "application/json");
        server.serve("/applemusic/sign-in", AUTHORISED_PAGE);
    }

    // Runs `expression` in the source's hidden view and waits for its answer.
    webapp::Reply call(framework::reactive::Owner owner, const std::string& source, const std::string& expression) {
        std::optional<webapp::Reply> reply;
        framework::reactive::with_owner(owner, [&] {
            (void)framework::tasks::spawn_local(
                [&reply, source, expression]() -> framework::tasks::Task<> {
                    auto call = webapp::webapp_call(source, expression);
                    reply = co_await std::move(call);
                },
                owner);
        });
        EXPECT_TRUE(wait_for([&] { return reply.has_value(); }));
        return reply.value_or(
            std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Local, "the test saw no answer"}));
    }

    // Opens the source's sign-in and waits for how it ended: the account text, none when it was cancelled.
    std::optional<std::string> sign_in(framework::reactive::Owner owner, const std::string& source) {
        std::optional<std::optional<std::string>> account;
        framework::reactive::with_owner(owner, [&] {
            (void)framework::tasks::spawn_local(
                [&account, source]() -> framework::tasks::Task<> {
                    auto waiting = webapp::await_sign_in(source);
                    account = co_await std::move(waiting);
                },
                owner);
        });
        EXPECT_TRUE(wait_for([&] { return account.has_value(); }));
        return account.value_or(std::nullopt);
    }

    tolvex::testing::TestHttpServer server;
    tolvex::testing::ScopedVariable m_base;
    tolvex::testing::ScopedVariable m_host;
    tolvex::testing::ScopedVariable m_sandbox;
    tolvex::testing::ScopedVariable m_flags;
    framework::reactive::Runtime runtime;
    framework::tasks::RealClock clock;
    framework::tasks::Executor executor{clock};
};

TEST_F(WebHostLink, a_hidden_view_answers_calls_and_a_sign_in_window_reports_the_account) {
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    const webapp::Reply reply = call(owner, "youtube", "window.__tolvex.signedIn()");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(*reply, framework::json::Value(true));
    EXPECT_TRUE(webapp::webapp_entry("youtube").ready.get_untracked());

    EXPECT_EQ(sign_in(owner, "youtube"), std::optional<std::string>("Ann A."));
    EXPECT_EQ(server.requests("/youtube/provider"), 1) << "the report came through the pop-up";
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::nullopt);

    EXPECT_EQ(sign_in(owner, "soundcloud"), std::nullopt) << "a closed sign-in window cancels the sign-in";
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::nullopt);
    owner.dispose();
}

TEST_F(WebHostLink, the_injected_page_script_plays_through_the_media_element_and_reports_a_sign_in) {
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    using framework::json::Value;
    const Value idle{{"duration_ms", nullptr}, {"position_ms", 0}, {"playing", false}, {"ended", false}};
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.state()"), webapp::Reply(idle));
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.rate(100)"), webapp::Reply(idle));
    EXPECT_EQ(call(owner, "spotify", "document.querySelector('audio').playbackRate"), webapp::Reply(Value(8)));
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.volume(-2)"), webapp::Reply(idle));
    EXPECT_EQ(call(owner, "spotify", "document.querySelector('audio').volume"), webapp::Reply(Value(0)));
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.rename('p', 'n')"),
              webapp::Reply(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "not supported"})))
        << "a call the service does not offer";
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.signedIn()"), webapp::Reply(Value(false)));
    EXPECT_EQ(call(owner, "spotify", R"(window.__tolvex.load({"id":"abc","locator":"spotify:track:abc"}))"),
              webapp::Reply(Value(nullptr)));
    EXPECT_TRUE(wait_for([&] { return server.requests("/track/abc") == 1; })) << "load opens the track's page";

    EXPECT_EQ(sign_in(owner, "applemusic"), std::optional<std::string>(""))
        << "the page script saw the authorised instance";
    owner.dispose();
}

TEST_F(WebHostLink, the_catalogue_calls_answer_from_the_services_documented_apis) {
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    using framework::json::Value;
    struct Case {
        const char* source;
        const char* expression;
        const char* answer;  // JSON, or the rejection's text after "!"
    };
    const Case cases[] = {
        {"spotify", "search('one')",
         R"([{"id":"t1","title":"One","artist":"A, B","album":"Al","duration_ms":200000,
             "artwork":"https://i.scdn.co/image/1","kind":"track"}])"},
        {"spotify", "recent()",
         R"([{"track":{"id":"e1","title":"Ep","artist":"Show","album":"","duration_ms":null,"artwork":"",
             "kind":"episode"},"played_ms":1767323045000,"day_only":false}])"},
        {"spotify", "playlists()",
         R"([{"id":"pl1","name":"Mine","description":"d","owner":"Ann","cover":"","count":3,"owned":true,
              "editable":true,"saved":true,"fixed":false},
             {"id":"pl2","name":"Shared","description":"","owner":"bob","cover":"","count":null,"owned":false,
              "editable":true,"saved":true,"fixed":false}])"},
        {"spotify", "follow('pl1', true)", "null"},
        {"spotify", "liked()", "!the service answered 404"},
        {"applemusic", "search('s')",
         R"([{"id":"111","title":"S","artist":"Ar","album":"Alb","duration_ms":123000,
             "artwork":"https://is1.mzstatic.com/600x600bb.jpg","kind":"track"}])"},
        {"applemusic", "liked()",
         R"([{"id":"222","title":"L","artist":"","album":"","duration_ms":null,"artwork":"","kind":"track"},
             {"id":"i.def","title":"Upload","artist":"","album":"","duration_ms":null,"artwork":"","kind":"track"}])"},
        {"applemusic", "playlist('p.1')",
         R"({"meta":{"id":"p.1","name":"Mix","description":"mine","owner":"","cover":"","count":1,"owned":true,
                     "editable":true,"saved":true,"fixed":false},
             "tracks":[{"id":"111","title":"S","artist":"","album":"","duration_ms":null,"artwork":"",
                        "kind":"track"}]})"},
        {"applemusic", "addTo('p.1', [])", "!not supported"},
        {"soundcloud", "search('wave')",
         R"([{"id":"123","title":"Wave","artist":"dj","album":"","duration_ms":61000,
             "artwork":"https://i1.sndcdn.com/a.jpg","kind":"track"}])"},
        {"soundcloud", "playlists()",
         R"([{"id":"9","name":"Set","description":"","owner":"dj","cover":"","count":4,"owned":true,
              "editable":false,"saved":true,"fixed":false}])"},
        {"soundcloud", "history()", "!not supported"},
        {"soundcloud", "suggested()", "!not supported"},
    };
    // The reply as a text, so that a difference shows.
    const auto shown = [](const webapp::Reply& reply) { return reply ? reply->dump() : "!" + reply.error().message; };
    for (const Case& c : cases) {
        const std::string answer = c.answer;
        const auto reply = call(owner, c.source, std::string("window.__tolvex.") + c.expression);
        const webapp::Reply expected = answer.starts_with("!")
                                           ? webapp::Reply(std::unexpected(plugins::SourceError{
                                                 plugins::SourceErrorKind::Refused, answer.substr(1)}))
                                           : webapp::Reply(*framework::json::parse_strict(answer));
        EXPECT_EQ(reply, expected) << c.source << " " << c.expression << ": " << shown(reply);
    }
    EXPECT_EQ(server.requests("/get_access_token"), 1) << "the token is kept while it is valid";
    EXPECT_EQ(server.requests("/api/spotify/v1/playlists/pl1/followers"), 1);

    // A sign-in window names the account as the service's API tells it.
    EXPECT_EQ(sign_in(owner, "spotify"), std::optional<std::string>("Ann"));

    // SoundCloud opens a track at the page address its API gives for the number.
    EXPECT_EQ(call(owner, "soundcloud", R"(window.__tolvex.load({"id":"123","locator":"123"}))"),
              webapp::Reply(Value(nullptr)));
    EXPECT_TRUE(wait_for([&] { return server.requests("/dj/wave") == 1; })) << "load opens the track's page";
    owner.dispose();
}

TEST_F(WebHostLink, a_page_that_never_answers_fails_the_call_and_the_next_call_still_answers) {
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    EXPECT_EQ(call(owner, "youtube", "new Promise(() => {})"),
              webapp::Reply(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "no answer"})))
        << "a promise that never settles ends at the call's bound";
    EXPECT_EQ(call(owner, "youtube", "window.__tolvex.signedIn()"), webapp::Reply(framework::json::Value(true)));
    owner.dispose();
}

TEST_F(WebHostLink, a_page_that_cannot_load_fails_its_call_at_once_in_the_users_words) {
    // Nothing listens on the pages' origin: the load fails, as it does without a network.
    const tolvex::testing::ScopedVariable nowhere("TOLVEX_WEBAPP_BASE", "http://127.0.0.1:9");
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    EXPECT_EQ(call(owner, "soundcloud", "window.__tolvex.search('x')"),
              webapp::Reply(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable,
                                                                 webapp::page_failure_text("soundcloud")})));
    EXPECT_TRUE(webapp::webapp_entry("soundcloud").load_failed.get_untracked());
    EXPECT_EQ(webapp::web_host_state().get_untracked(), webapp::WebHostState::Running);
    owner.dispose();
}

TEST_F(WebHostLink, a_host_that_cannot_start_as_root_with_its_sandbox_on_is_told_so) {
    const tolvex::testing::ScopedVariable broken("TOLVEX_WEBHOST", "/bin/false");
    const tolvex::testing::ScopedVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX", std::nullopt);
    const tolvex::testing::ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", std::nullopt);
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    (void)call(owner, "youtube", "window.__tolvex.signedIn()");
    EXPECT_EQ(webapp::web_host_state().get_untracked(), webapp::WebHostState::CouldNotStart);
    EXPECT_EQ(webapp::web_host_failure(),
              ::geteuid() == 0 ? webapp::HostFailure::RunsAsRoot : webapp::HostFailure::NotKnown);
    owner.dispose();
}

// A keyring that cannot give the key now: locked at login with its prompt dismissed, or there but not
// answering (D-Bus gave up on the call, as the real backend words it).
struct UnreadKeyCase {
    const char* name;
    framework::secrets::SecretErrorKind kind;
    const char* message;
    const char* logged;  // what the log says of the keyring
};

void PrintTo(const UnreadKeyCase& row, std::ostream* out) {
    *out << row.name;
}

const UnreadKeyCase UNREAD_KEY_CASES[] = {
    {"a_locked_keyring", framework::secrets::SecretErrorKind::Locked, "the keyring is locked", "the keyring is locked"},
    {"a_keyring_that_does_not_answer", framework::secrets::SecretErrorKind::TimedOut,
     "the keyring did not answer in time (Timeout was reached)", "the keyring did not answer in time"},
};

class WebHostUnreadKey : public WebHostLink, public ::testing::WithParamInterface<UnreadKeyCase> {};

TEST_P(WebHostUnreadKey, leaves_the_sealed_cookies_as_they_are_and_writes_none_in_the_clear) {
    framework::log::Capture log;
    // A key from an earlier run, and the cookies sealed with it.
    auto backend = std::make_shared<framework::secrets::FakeSecretBackend>();
    secrets::install_secret_backend(backend, "tolvex-test");
    const std::string kept_key = QByteArray(32, 'k').toBase64().toStdString();
    const auto entries =
        std::map<std::string, std::string>{{"tolvex-test\n" + std::string(COOKIE_KEY_ENTRY), kept_key}};
    framework::tasks::spawn_local([kept_key]() -> framework::tasks::Task<> {
        auto storing = secrets::secret_set(std::string(COOKIE_KEY_ENTRY), kept_key);
        (void)co_await std::move(storing);
    });
    ASSERT_TRUE(wait_for([&] { return backend->entries() == entries; }));
    // What earlier tests' runs without a Secret Service left in the profile goes first.
    const auto profile = framework::core::data_folder() / "WebProfiles" / "youtube";
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile);
    for (const auto& folder : {profile.parent_path(), profile})
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const std::string sealed = "TVXC1 sealed with the kept key, not readable without it";
    { std::ofstream(profile / "cookies.sealed", std::ios::binary) << sealed; }
    std::filesystem::permissions(profile / "cookies.sealed",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The keyring fails the key's read once; the store answers again right after.
    backend->fail_next("get", GetParam().kind, GetParam().message);
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    ASSERT_TRUE(call(owner, "youtube", "document.cookie = 'session=signed-in; max-age=86400'").has_value());
    EXPECT_EQ(call(owner, "youtube", "document.cookie"), webapp::Reply(framework::json::Value("session=signed-in")))
        << "the run goes on with its cookies in memory";
    owner.dispose();

    EXPECT_EQ(backend->entries(), entries) << "no new key replaced the kept one";
    EXPECT_EQ(tolvex::testing::read_file(profile / "cookies.sealed"), sealed);
    EXPECT_FALSE(std::filesystem::exists(profile / "Cookies")) << "nor are the cookies put in the clear";
    bool told = false;
    for (const auto& record : log.records_of(webapp::LOG_TARGET))
        told = told || (record.message.find("in memory only") != std::string::npos &&
                        record.message.find(GetParam().logged) != std::string::npos);
    EXPECT_TRUE(told) << "the log says why the sign-ins are kept in memory";
    secrets::clear_secret_backend();
}

INSTANTIATE_TEST_SUITE_P(WebHostLink, WebHostUnreadKey, ::testing::ValuesIn(UNREAD_KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebHostLink, a_host_that_cannot_start_is_told_as_such_to_a_call_and_a_sign_in) {
    // A helper that ends before it says anything, as the web engine does when it cannot set up.
    const tolvex::testing::ScopedVariable broken("TOLVEX_WEBHOST", "/bin/false");
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [] {
        webapp::init();
        mount_web_host_link();
    });
    const webapp::Reply reply = call(owner, "youtube", "window.__tolvex.signedIn()");
    EXPECT_EQ(reply, webapp::Reply(std::unexpected(plugins::SourceError{
                         plugins::SourceErrorKind::Unreachable,
                         webapp::host_failure_text("youtube", webapp::WebHostState::CouldNotStart)})));
    EXPECT_EQ(webapp::web_host_state().get_untracked(), webapp::WebHostState::CouldNotStart);

    EXPECT_EQ(sign_in(owner, "spotify"), std::nullopt);
    EXPECT_EQ(webapp::web_host_state().get_untracked(), webapp::WebHostState::CouldNotStart)
        << "the sign-in ended because the host did";
    owner.dispose();
}

}  // namespace
}  // namespace tolvex::windows
