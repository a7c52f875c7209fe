// The window of a shown view says where its page is: the words for a page's place, and a sign-in
// window whose page goes on to another host, which the title and the bar above the page then name.

#include "framework/web/shown_window.h"

#include "framework/ipc/json_channel.h"
#include "framework/web/remote_host.h"
#include "framework/web/test_http_server.h"
#include "framework/web/web_test_support.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace framework::web;
using tolvex::testing::make_view;
using tolvex::testing::TestHttpServer;
using tolvex::testing::wait_until;

TEST(PagePlace, is_the_origin_or_the_scheme_of_an_address_without_one) {
    const struct {
        const char* address;
        const char* place;
    } cases[] = {
        {"https://accounts.example.com/signin?continue=x#y", "https://accounts.example.com"},
        {"https://accounts.example.com:8443/", "https://accounts.example.com:8443"},
        {"http://login.example.net/", "http://login.example.net"},
        {"https://b\xc3\xbc" "cher.example/", "https://xn--bcher-kva.example"},
        {"http://[2606:4700::1111]:8080/", "http://[2606:4700::1111]:8080"},
        {"about:blank", "about:"},
        {"data:text/html,<title>Sign in to YouTube</title>", "data:"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(page_place(QUrl(QString::fromUtf8(c.address))), c.place);
    }
}

// The window the web host opened for a shown view, once there is one.
QWidget* shown_window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->findChild<QLabel*>())
            return widget;
    return nullptr;
}

// A sign-in passes through other hosts, so the view may leave the service; the window the web host opens
// says where the page is, and the end of a long host name (whose name it is) stays in view in a narrow
// window.
TEST(ShownWindow, names_the_host_its_page_is_at_once_the_page_leaves_the_service) {
    TestHttpServer server;
    const std::string service = server.address("service.test", "");
    const std::string foreign_host = "a-long-name-that-looks-like-the-service.accounts.elsewhere.test";
    server.serve("/sign-in", "<!doctype html><title>Sign in</title><script>setTimeout(() => location.href = '" +
                                 server.address(foreign_host, "/login") + "', 50);</script>");
    server.serve("/login", "<!doctype html><title>Sign in to Service</title><p>a look-alike</p>");
    auto pair = framework::ipc::make_socket_pair();
    ASSERT_TRUE(pair.has_value());
    auto ours = framework::ipc::JsonChannel::adopt(pair->first);
    auto theirs = framework::ipc::JsonChannel::adopt(pair->second);
    ASSERT_TRUE(ours && theirs);
    RemoteHost host(std::move(*theirs));
    (*ours)->send({{"op", "open"},
                   {"view", "sign-in"},
                   {"profile", "shown-window"},
                   {"origin", service},
                   {"url", service + "/sign-in"},
                   {"shown", true},
                   {"title", "Sign in to Service"}});
    ASSERT_TRUE(wait_until([] { return shown_window() != nullptr; }));
    QWidget* window = shown_window();
    EXPECT_TRUE(window->windowTitle().startsWith("Sign in to Service"));

    const std::string foreign = "http://" + foreign_host + ":" + std::to_string(server.port());
    ASSERT_TRUE(wait_until([&] { return window->windowTitle().contains("elsewhere"); }))
        << window->windowTitle().toStdString();
    EXPECT_EQ(server.requests("/login"), 1);
    EXPECT_EQ(window->windowTitle().toStdString(), "Sign in to Service \u2014 " + foreign);
    window->resize(240, 320);
    tolvex::testing::settle();
    const auto* bar = window->findChild<QLabel*>();
    EXPECT_TRUE(bar->text().startsWith(QChar(0x2026))) << bar->text().toStdString();
    EXPECT_TRUE(bar->text().endsWith(".elsewhere.test:" + QString::number(server.port())))
        << bar->text().toStdString();
    EXPECT_EQ(bar->toolTip().toStdString(), foreign);
}

TEST(ShownWindow, tells_its_closing_once) {
    auto view = make_view("shown-window-close", "http://service.test", {}, ViewKind::Shown);
    int closed = 0;
    ShownWindow window(view->view->widget(), "Sign in", [&] { ++closed; });
    window.show();
    window.close();
    window.show();
    window.close();
    EXPECT_EQ(closed, 1);
}

}  // namespace
