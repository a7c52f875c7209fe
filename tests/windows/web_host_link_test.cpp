// The web host process with the real engine, driven through the web source host's signals as the
// program drives it: a source's hidden view loads its loopback page, a page promise's answer comes back
// matched to its call, and a sign-in window whose pop-up reports to its opener ends the sign-in with the
// account text, and one that closes ends it as cancelled.

#include "windows/web_host_link.h"

#include "../framework/web/test_http_server.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/real_clock.h"
#include "framework/tasks/spawn.h"
#include "plugins/webapp/webapp_host.h"
#include "support/scoped_variable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
        server.serve("/soundcloud/", PAGE);
        server.serve("/soundcloud/sign-in", CLOSING_SIGN_IN_PAGE);
        server.serve("/spotify/", BARE_PAGE);
        server.serve("/track/abc", BARE_PAGE);
        server.serve("/applemusic/", BARE_PAGE);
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
        return reply.value_or(std::unexpected(std::string("no answer")));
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
    std::optional<webapp::Reply> reply;
    framework::reactive::with_owner(owner, [&] {
        (void)framework::tasks::spawn_local(
            [&reply]() -> framework::tasks::Task<> {
                auto call = webapp::webapp_call("youtube", "window.__tolvex.signedIn()");
                reply = co_await std::move(call);
            },
            owner);
    });
    ASSERT_TRUE(wait_for([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->has_value()) << reply->error();
    EXPECT_EQ(**reply, framework::json::Value(true));
    EXPECT_TRUE(webapp::webapp_entry("youtube").ready.get_untracked());

    std::optional<std::optional<std::string>> account;
    framework::reactive::with_owner(owner, [&] {
        (void)framework::tasks::spawn_local(
            [&account]() -> framework::tasks::Task<> {
                auto waiting = webapp::await_sign_in("youtube");
                account = co_await std::move(waiting);
            },
            owner);
    });
    ASSERT_TRUE(wait_for([&] { return account.has_value(); }));
    EXPECT_EQ(*account, std::optional<std::string>("Ann A."));
    EXPECT_EQ(server.requests("/youtube/provider"), 1) << "the report came through the pop-up";
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::nullopt);

    std::optional<std::optional<std::string>> closed;
    framework::reactive::with_owner(owner, [&] {
        (void)framework::tasks::spawn_local(
            [&closed]() -> framework::tasks::Task<> {
                auto waiting = webapp::await_sign_in("soundcloud");
                closed = co_await std::move(waiting);
            },
            owner);
    });
    ASSERT_TRUE(wait_for([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, std::nullopt) << "a closed sign-in window cancels the sign-in";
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
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.search('x')"),
              webapp::Reply(std::unexpected(std::string("not supported"))));
    EXPECT_EQ(call(owner, "spotify", "window.__tolvex.signedIn()"), webapp::Reply(Value(false)));
    EXPECT_EQ(call(owner, "spotify", R"(window.__tolvex.load({"id":"abc","locator":"spotify:track:abc"}))"),
              webapp::Reply(Value(nullptr)));
    EXPECT_TRUE(wait_for([&] { return server.requests("/track/abc") == 1; })) << "load opens the track's page";

    std::optional<std::optional<std::string>> account;
    framework::reactive::with_owner(owner, [&] {
        (void)framework::tasks::spawn_local(
            [&account]() -> framework::tasks::Task<> {
                auto waiting = webapp::await_sign_in("applemusic");
                account = co_await std::move(waiting);
            },
            owner);
    });
    ASSERT_TRUE(wait_for([&] { return account.has_value(); }));
    EXPECT_EQ(*account, std::optional<std::string>("")) << "the page script saw the authorised instance";
    owner.dispose();
}

}  // namespace
}  // namespace tolvex::windows
