// Profiles and host blocking with real views: cookies stay inside their profile (a sign-in window on
// the same profile sees them), and a blocked host fails to load, page or image, in every view.

#include "framework/core/data_folder.h"
#include "framework/web/host_block_list.h"
#include "framework/web/sealed_cookies.h"
#include "framework/web/test_http_server.h"
#include "framework/web/web_test_support.h"
#include "support/temp_folder.h"

#include <QWebEngineProfile>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace framework::web;
using tolvex::testing::evaluate_and_wait;
using tolvex::testing::load_and_wait;
using tolvex::testing::make_view;
using tolvex::testing::TestHttpServer;

// An empty result means the page sees no cookies. A failed evaluation, or an answer that is not
// text, gives "?" instead, so it cannot pass for an empty cookie list.
std::string cookies_of(tolvex::testing::TestView& view) {
    auto answer = evaluate_and_wait(view.controller, "document.cookie");
    EXPECT_TRUE(answer.has_value()) << answer.error().text;
    return answer && answer->is_string() ? answer->get<std::string>() : std::string("?");
}

// Whether any file under `folder` holds `text`.
bool any_file_holds(const std::filesystem::path& folder, const std::string& text) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders come up in the walk as well and have no content to read; the iterator still goes
        // down into them.
        if (!entry.is_regular_file())
            continue;
        if (tolvex::testing::read_file(entry.path()).find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Three runs over one folder: write under the first key, read back under the same key, then try
// another key. Each run has its own block, so its view is destroyed before close_profiles, and the
// key changes only after the profiles are closed.
TEST(Profiles, with_a_key_cookies_are_kept_sealed_and_come_back_in_the_next_run) {
    TestHttpServer server;
    server.serve("/", "<!doctype html><p>cookies</p>");
    const std::string page = server.origin() + "/";
    const std::string token = "SECRET-TOKEN-4711";
    set_cookie_sealing_key(std::string(COOKIE_KEY_BYTES, 'k'));
    const std::filesystem::path folder = profile_folder("sealed-cookies");
    {
        auto view = make_view("sealed-cookies", server.origin());
        ASSERT_EQ(load_and_wait(*view, page), LoadState::Ready);
        // Without max-age this would be a session cookie, which is not meant to outlive the run.
        ASSERT_TRUE(evaluate_and_wait(view->controller, "document.cookie = 'session=" + token + "; max-age=86400'")
                        .has_value());
        // The sealed file is written some time after the page sets the cookie. The checks below
        // need it on disk first, or a search that finds no token would prove nothing.
        ASSERT_TRUE(tolvex::testing::wait_until([&] { return std::filesystem::exists(folder / SEALED_COOKIES_FILE); }));
        EXPECT_FALSE(any_file_holds(folder, token)) << "the session token is on disk in the clear";
        // Chromium keeps its own cookie database under this name, so its absence shows that the
        // sealed file is the store in use.
        EXPECT_FALSE(std::filesystem::exists(folder / "Cookies"));
        // The mask drops bits such as set-user-id and leaves the nine access bits, which must be
        // exactly 0600: read and write for the owner, nothing for others.
        EXPECT_EQ(std::filesystem::status(folder / SEALED_COOKIES_FILE).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // The next run: a new profile over the same folder finds the session again.
    close_profiles();
    {
        auto view = make_view("sealed-cookies", server.origin());
        ASSERT_EQ(load_and_wait(*view, page), LoadState::Ready);
        EXPECT_EQ(cookies_of(*view), "session=" + token);
    }
    close_profiles();
    // With another key the sealed file does not open: the session is gone, not read.
    set_cookie_sealing_key(std::string(COOKIE_KEY_BYTES, 'o'));
    {
        auto view = make_view("sealed-cookies", server.origin());
        ASSERT_EQ(load_and_wait(*view, page), LoadState::Ready);
        EXPECT_EQ(cookies_of(*view), "");
    }
    close_profiles();
    // The key holds for the whole process, so it is taken away again for the tests that run after
    // this one.
    set_cookie_sealing_key(std::nullopt);
}

TEST(Profiles, keep_cookies_apart_and_share_them_with_a_shown_view_of_the_same_profile) {
    TestHttpServer server;
    server.serve("/", "<!doctype html><p>cookies</p>");
    const std::string page = server.origin() + "/";

    auto first = make_view("cookies-a", server.origin());
    ASSERT_EQ(load_and_wait(*first, page), LoadState::Ready);
    ASSERT_TRUE(evaluate_and_wait(first->controller, "document.cookie = 'session=a; max-age=3600'").has_value());
    EXPECT_EQ(cookies_of(*first), "session=a");

    // Same server, same page and same origin as the first view: only the profile name differs, so
    // only the profile can keep the cookie away.
    auto other = make_view("cookies-b", server.origin());
    ASSERT_EQ(load_and_wait(*other, page), LoadState::Ready);
    EXPECT_EQ(cookies_of(*other), "");

    // A sign-in window: a shown view on the first profile.
    auto shown = make_view("cookies-a", server.origin(), {}, ViewKind::Shown);
    shown->view->widget()->resize(400, 300);
    shown->view->widget()->show();
    ASSERT_EQ(load_and_wait(*shown, page), LoadState::Ready);
    EXPECT_EQ(cookies_of(*shown), "session=a");

    const auto folder = framework::core::data_folder() / "WebProfiles" / "cookies-a";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(first->view->profile().qt_profile()->persistentStoragePath().toStdString(), folder.string());
    // The same pointer means that both views work on one QWebEngineProfile, and so on one cookie
    // store.
    EXPECT_EQ(first->view->profile().qt_profile(), shown->view->profile().qt_profile());
}

TEST(Profiles, are_made_once_with_their_user_agent_and_refuse_unsafe_names) {
    auto made = ensure_profile("agent", {.user_agent = "TestAgent/1.0"});
    ASSERT_TRUE(made.has_value()) << made.error().text;
    // The second call passes no options and still gets the first call's profile, user agent
    // included: options given when the profile is made are not reset by a later call.
    auto again = ensure_profile("agent");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(made->qt_profile(), again->qt_profile());
    EXPECT_EQ(again->qt_profile()->httpUserAgent(), "TestAgent/1.0");

    TestHttpServer server;
    server.serve("/", "<!doctype html><p>agent</p>");
    auto view = make_view("agent", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);
    // The setting is also checked from the page's side, since the profile's getter alone would not
    // show what scripts see.
    auto agent = evaluate_and_wait(view->controller, "navigator.userAgent");
    ASSERT_TRUE(agent.has_value());
    EXPECT_EQ(*agent, "TestAgent/1.0");

    // These names would leave the profiles' parent folder, nest inside it or break the naming
    // rules, so no profile is made and the caller gets InvalidArgument.
    for (const char* name : {"", "../up", "a/b", "Upper", ".hidden"}) {
        SCOPED_TRACE(name);
        auto refused = ensure_profile(name);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, WebErrorKind::InvalidArgument);
    }
}

TEST(HostBlocking, a_blocked_host_and_its_subdomains_fail_to_load_while_others_load) {
    TestHttpServer server;
    server.serve("/", "<!doctype html><p>page</p>");
    // The body need not be an image: the test counts requests for this path and never looks at the
    // picture.
    server.serve("/pixel.png", "not really a picture", "image/png");
    server.serve("/with-image", "<!doctype html><img src=\"" + server.address("ads.blocked.test", "/pixel.png") +
                                    "\"><img src=\"" + server.address("allowed.test", "/pixel.png") + "\">");
    const std::vector<std::string> blocked = {"blocked.test"};
    set_blocked_hosts(blocked);

    // The view expects the origin its evaluation below runs at.
    std::string allowed_origin = server.address("allowed.test", "/");
    allowed_origin.pop_back();
    auto view = make_view("blocking", allowed_origin);
    // The resolver rules send every "*.test" name to this server, so only the block stops these.
    EXPECT_EQ(load_and_wait(*view, server.address("allowed.test", "/")), LoadState::Ready);
    EXPECT_EQ(load_and_wait(*view, server.address("blocked.test", "/")), LoadState::Failed);
    EXPECT_EQ(load_and_wait(*view, server.address("www.blocked.test", "/")), LoadState::Failed);
    // This name ends with the blocked text but is another host, so a match must start at a dot or
    // at the beginning of the name.
    EXPECT_EQ(load_and_wait(*view, server.address("notblocked.test", "/")), LoadState::Ready);
    // The two requests are those of allowed.test and notblocked.test; the two blocked loads never
    // reached the server.
    EXPECT_EQ(server.requests("/"), 2);

    // A page's own requests are checked too: its image from the blocked host never leaves.
    ASSERT_EQ(load_and_wait(*view, server.address("allowed.test", "/with-image")), LoadState::Ready);
    ASSERT_TRUE(tolvex::testing::wait_until([&] { return server.requests("/pixel.png") >= 1; }));
    auto images = evaluate_and_wait(view->controller, "[...document.images].map(image => image.complete)");
    ASSERT_TRUE(images.has_value());
    // The server counts by path and not by host, so a request for the blocked image would have
    // made this 2.
    EXPECT_EQ(server.requests("/pixel.png"), 1);

    // Every view of every profile is covered, and a new list replaces the old one.
    auto elsewhere = make_view("blocking-other", server.origin());
    EXPECT_EQ(load_and_wait(*elsewhere, server.address("blocked.test", "/")), LoadState::Failed);
    // An empty list lifts the block for a view that already exists, and it leaves nothing blocked
    // for later tests.
    set_blocked_hosts({});
    EXPECT_EQ(load_and_wait(*elsewhere, server.address("blocked.test", "/")), LoadState::Ready);
}

}  // namespace
