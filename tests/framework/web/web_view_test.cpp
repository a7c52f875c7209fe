// Web views against pages served on 127.0.0.1: injected scripts, evaluation, hidden views that run
// as visible pages, the controller that outlives its views, a shown view drawing its page, and a top
// frame that a page cannot take to another origin (where neither evaluations nor the host's top-frame
// scripts would run).

#include "framework/log/log.h"
#include "framework/web/test_http_server.h"
#include "framework/web/web_test_support.h"

#include <QDesktopServices>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace framework::web;
using tolvex::testing::evaluate_and_wait;
using tolvex::testing::load_and_wait;
using tolvex::testing::make_view;
using tolvex::testing::TestHttpServer;
using tolvex::testing::wait_until;

constexpr const char* PLAIN_PAGE = "<!doctype html><title>plain</title><p>plain page</p>";

TEST(ShownView, draws_its_page) {
    // A sign-in window shows its page: the launcher no longer asks for shared OpenGL contexts itself
    // (Qt WebEngine's library does when it is loaded before the application).
    TestHttpServer server;
    server.serve("/", "<!doctype html><style>html, body { margin: 0; height: 100%; background: #ff0000; }</style>");
    auto view = make_view("drawing", server.origin(), {}, ViewKind::Shown);
    QWidget* widget = view->view->widget();
    widget->resize(320, 240);
    widget->show();
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);

    const auto centre_is_red = [&] {
        const QImage frame = widget->grab().toImage();
        return !frame.isNull() && frame.pixelColor(frame.width() / 2, frame.height() / 2) == QColor(255, 0, 0);
    };
    EXPECT_TRUE(wait_until(centre_is_red));
}

TEST(InjectedScript, runs_before_the_pages_own_scripts) {
    TestHttpServer server;
    server.serve("/", R"(<!doctype html><script>
        window.pageSawMark = window.injectedMark === "set";
        window.pageSawBridge = typeof window.hostBridge;
    </script>)");
    auto view = make_view("scripts", server.origin(), {{"window.injectedMark = 'set';"}});
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);

    auto answer = evaluate_and_wait(view->controller, "[window.pageSawMark, window.pageSawBridge]");
    ASSERT_TRUE(answer.has_value()) << answer.error().text;
    EXPECT_EQ(*answer, nlohmann::json::parse(R"([true, "object"])"));
}

struct EvaluationCase {
    const char* name;
    const char* expression;
    const char* expected_json;    // the value, when the evaluation succeeds
    WebErrorKind expected_error;  // otherwise
    const char* error_contains;
};

constexpr EvaluationCase EVALUATION_CASES[] = {
    {"a_number", "1 + 2", "3", {}, nullptr},
    {"an_object_keeps_its_structure",
     "({a: [1, 'x', null, true], b: {c: 1.5}})",
     R"({"a":[1,"x",null,true],"b":{"c":1.5}})",
     {},
     nullptr},
    {"undefined_reads_as_null", "undefined", "null", {}, nullptr},
    {"a_value_of_the_page", "document.title", R"("plain")", {}, nullptr},
    {"a_hidden_view_is_visible_to_its_page",
     "[document.visibilityState, document.hidden]",
     R"(["visible",false])",
     {},
     nullptr},
    {"a_throw_gives_its_text", "(() => { throw new Error('boom'); })()", nullptr, WebErrorKind::ScriptError,
     "Error: boom"},
    {"a_syntax_error_does_not_run", "1 +", nullptr, WebErrorKind::ScriptError, "did not run"},
    {"a_value_json_cannot_hold_is_an_error", "({n: 10n})", nullptr, WebErrorKind::ScriptError, "BigInt"},
};

TEST(Evaluation, answers_json_values_and_error_texts) {
    TestHttpServer server;
    server.serve("/", PLAIN_PAGE);
    auto view = make_view("evaluation", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);

    for (const EvaluationCase& row : EVALUATION_CASES) {
        SCOPED_TRACE(row.name);
        auto answer = evaluate_and_wait(view->controller, row.expression);
        if (row.expected_json) {
            ASSERT_TRUE(answer.has_value()) << answer.error().text;
            EXPECT_EQ(*answer, nlohmann::json::parse(row.expected_json));
        } else {
            ASSERT_FALSE(answer.has_value()) << answer->dump();
            EXPECT_EQ(answer.error().kind, row.expected_error);
            EXPECT_NE(answer.error().text.find(row.error_contains), std::string::npos) << answer.error().text;
        }
    }
}

TEST(Evaluation, ends_with_a_time_out_when_the_page_does_not_answer_in_time) {
    TestHttpServer server;
    server.serve("/", PLAIN_PAGE);
    auto view = make_view("evaluation", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);

    int answers = 0;
    std::optional<EvaluationResult> answer;
    // The page is kept busy far longer than the time-out, so the order of the two cannot flip.
    view->controller.evaluate(
        "(() => { const end = Date.now() + 3000; while (Date.now() < end) {} return 'late'; })()",
        [&](EvaluationResult result) {
            ++answers;
            answer = std::move(result);
        },
        std::chrono::milliseconds(100));
    ASSERT_TRUE(wait_until([&] { return answer.has_value(); }));
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, WebErrorKind::TimedOut);
    EXPECT_EQ(answer->error().text, "evaluation timed out after 100 ms");

    // The late reply is dropped: the callback ran once, and the page answers the next evaluation.
    auto next = evaluate_and_wait(view->controller, "'next'");
    ASSERT_TRUE(next.has_value()) << next.error().text;
    EXPECT_EQ(*next, "next");
    EXPECT_EQ(answers, 1);
}

TEST(Evaluation, answers_an_error_without_a_view_and_when_the_view_closes) {
    ViewController empty;
    auto detached = evaluate_and_wait(empty, "1");
    ASSERT_FALSE(detached.has_value());
    EXPECT_EQ(detached.error().kind, WebErrorKind::NotAttached);

    TestHttpServer server;
    server.serve("/", PLAIN_PAGE);
    auto view = make_view("evaluation", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);
    std::optional<EvaluationResult> answer;
    view->controller.evaluate("(() => { const end = Date.now() + 2000; while (Date.now() < end) {} return 1; })()",
                              [&](EvaluationResult result) { answer = std::move(result); });
    // The owner's handle goes first, then the view with the last copy: the answer still comes.
    std::unique_ptr<WebView> last_holder = std::move(view->view);
    view.reset();
    last_holder.reset();
    ASSERT_TRUE(wait_until([&] { return answer.has_value(); }));
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, WebErrorKind::ViewClosed);
}

TEST(ViewController, is_made_empty_and_loads_its_address_in_each_view_attached_to_it) {
    TestHttpServer server;
    server.serve("/", PLAIN_PAGE);
    ViewController controller;
    EXPECT_FALSE(controller.is_attached());
    EXPECT_EQ(controller.state(), LoadState::Detached);
    ASSERT_TRUE(controller.load(server.origin() + "/").has_value());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<LoadState> states;
        controller.set_state_handler([&](LoadState state) { states.push_back(state); });
        ViewOptions options;
        options.profile = *ensure_profile("controller");
        options.expected_origin = server.origin();
        auto view = WebView::create(options, controller);
        ASSERT_TRUE(view.has_value()) << view.error().text;
        EXPECT_TRUE(controller.is_attached());
        ASSERT_TRUE(wait_until([&] { return controller.is_ready(); }));
        EXPECT_EQ(controller.current_address(), server.origin() + "/");

        // A second view cannot take a controller that has one.
        auto second = WebView::create(options, controller);
        ASSERT_FALSE(second.has_value());
        EXPECT_EQ(second.error().kind, WebErrorKind::InvalidArgument);

        view->reset();
        EXPECT_FALSE(controller.is_attached());
        ASSERT_TRUE(wait_until([&] { return !states.empty() && states.back() == LoadState::Detached; }));
    }
    EXPECT_EQ(server.requests("/"), 2);
}

TEST(ViewController, refuses_addresses_that_are_not_web_addresses) {
    ViewController controller;
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "spotify:track:1", "http://", "not an address"}) {
        SCOPED_TRACE(address);
        auto loaded = controller.load(address);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error().kind, WebErrorKind::InvalidArgument);
    }
    EXPECT_EQ(controller.address(), "");
    EXPECT_TRUE(controller.load("about:blank").has_value());
}

class DesktopHandler : public QObject {
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void open(const QUrl&) { ++opened; }
};

TEST(HiddenPage, refuses_desktop_schemes_permissions_and_dialogs) {
    TestHttpServer server;
    server.serve("/", PLAIN_PAGE);
    auto view = make_view("hidden-page", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);

    // A dialog nobody could see answers at once instead of waiting for a click.
    auto confirmed = evaluate_and_wait(view->controller, "[confirm('sure?'), prompt('name?', 'x'), alert('hi')]");
    ASSERT_TRUE(confirmed.has_value()) << confirmed.error().text;
    EXPECT_EQ(*confirmed, nlohmann::json::parse("[false, null, null]"));

    // An address of another scheme would reach a desktop handler: the page stays where it is.
    // An address of a scheme no page may open would reach the desktop's handler for it: here a
    // recording one. The page stays where it is, and still counts as loaded.
    DesktopHandler handler;
    QDesktopServices::setUrlHandler("tolvex-test", &handler, "open");
    const std::size_t states_before = view->states.size();
    ASSERT_TRUE(evaluate_and_wait(view->controller, "location.href = 'tolvex-test:open'").has_value());
    ASSERT_TRUE(wait_until([&] { return view->states.size() >= states_before + 2; }));
    EXPECT_EQ(view->states.back(), LoadState::Ready);
    EXPECT_EQ(view->controller.current_address(), server.origin() + "/");
    QDesktopServices::unsetUrlHandler("tolvex-test");
    EXPECT_EQ(handler.opened, 0);

    ASSERT_TRUE(evaluate_and_wait(view->controller,
                                  "Notification.requestPermission().then(p => hostBridge.postMessage({permission: p}))")
                    .has_value());
    ASSERT_TRUE(wait_until([&] { return !view->messages.empty(); }));
    EXPECT_EQ(view->messages[0], nlohmann::json::parse(R"({"permission":"denied"})"));
}

// -- The top frame stays at the expected origin.

struct LeavingCase {
    const char* name;
    const char* page;  // served at the expected origin; %OTHER% is the other origin
};

constexpr LeavingCase LEAVING_CASES[] = {
    {"by_a_script", "<!doctype html><script>location.href = '%OTHER%/landing';</script>"},
    {"by_a_form", R"(<!doctype html><form action="%OTHER%/landing" method="post"></form>
        <script>document.forms[0].submit();</script>)"},
    {"by_a_refresh", R"(<!doctype html><meta http-equiv="refresh" content="0; url=%OTHER%/landing">)"},
    {"by_a_link_in_a_frame_aimed_at_the_top", R"(<!doctype html><iframe srcdoc="<a id=a target=_top
        href='%OTHER%/landing'>x</a><script>document.getElementById('a').click()</script>"></iframe>)"},
};

class LeavingPage : public testing::TestWithParam<LeavingCase> {};

TEST_P(LeavingPage, cannot_take_the_top_frame_to_another_origin) {
    TestHttpServer expected;
    TestHttpServer other;
    other.serve("/landing", PLAIN_PAGE);
    std::string page = GetParam().page;
    page.replace(page.find("%OTHER%"), 7, other.origin());
    expected.serve("/", page);
    framework::log::Capture capture;
    auto view = make_view("top-frame", expected.origin());
    ASSERT_TRUE(view->controller.load(expected.origin() + "/").has_value());
    const std::string refused =
        "web views: top frame kept at " + expected.origin() + ", navigation to " + other.origin() + " refused";
    ASSERT_TRUE(wait_until([&] { return capture.contains(framework::log::Level::Debug, "framework::web", refused); }));
    tolvex::testing::settle();
    EXPECT_EQ(other.requests("/landing"), 0);
    EXPECT_EQ(view->controller.current_address(), expected.origin() + "/");
    // The page that stayed still answers as the view's own.
    const auto answer = evaluate_and_wait(view->controller, "location.origin");
    ASSERT_TRUE(answer.has_value()) << answer.error().text;
    EXPECT_EQ(*answer, expected.origin());
    // The load the refused navigation cut into still ends.
    ASSERT_TRUE(wait_until([&] { return view->controller.state() == LoadState::Ready; }));
}

INSTANTIATE_TEST_SUITE_P(TopFrame, LeavingPage, testing::ValuesIn(LEAVING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TopFrame, at_another_origin_the_host_sent_it_to_runs_no_evaluation_and_no_top_frame_script) {
    TestHttpServer expected;
    TestHttpServer other;
    // The page reports, by the address it fetches, whether the host's script ran before its own.
    const std::string reporting_page =
        "<!doctype html><script>window.secret = 'page value'; fetch('/injected-' + (window.injectedMark === 'set'));"
        "</script>";
    expected.serve("/", reporting_page);
    other.serve("/", reporting_page);
    auto view = make_view("top-frame-host", expected.origin(), {{"window.injectedMark = 'set';"}});

    ASSERT_EQ(load_and_wait(*view, expected.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return expected.requests("/injected-true") == 1; }));
    const auto at_home = evaluate_and_wait(view->controller, "window.secret");
    ASSERT_TRUE(at_home.has_value()) << at_home.error().text;
    EXPECT_EQ(*at_home, "page value");

    ASSERT_EQ(load_and_wait(*view, other.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return other.requests("/injected-false") == 1; }));
    EXPECT_EQ(other.requests("/injected-true"), 0);
    const auto abroad = evaluate_and_wait(view->controller, "window.secret");
    ASSERT_FALSE(abroad.has_value()) << abroad->dump();
    EXPECT_EQ(abroad.error().kind, WebErrorKind::WrongOrigin);
    EXPECT_EQ(abroad.error().text, "page is not at " + expected.origin());
}

TEST(TopFrame, an_evaluation_started_before_the_page_moved_does_not_run_in_the_next_one) {
    TestHttpServer expected;
    TestHttpServer other;
    expected.serve("/", PLAIN_PAGE);
    other.serve("/", "<!doctype html><script>window.secret = 'foreign value';</script>");
    auto view = make_view("top-frame-race", expected.origin());
    ASSERT_EQ(load_and_wait(*view, expected.origin() + "/"), LoadState::Ready);
    // The evaluation is asked for at home, then the host moves the page before it runs.
    std::optional<EvaluationResult> answer;
    view->controller.evaluate("window.secret", [&](EvaluationResult result) { answer = std::move(result); });
    ASSERT_TRUE(view->controller.load(other.origin() + "/").has_value());
    ASSERT_TRUE(wait_until([&] { return answer.has_value(); }));
    if (answer->has_value())  // ran before the new page came: the old page's value (none)
        EXPECT_EQ(**answer, nullptr);
    else
        EXPECT_EQ(answer->error().kind, WebErrorKind::WrongOrigin) << answer->error().text;
}

}  // namespace

#include "web_view_test.moc"
