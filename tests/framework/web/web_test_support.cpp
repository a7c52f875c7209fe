/*
 * Drives real web views from a test by turning the Qt event loop by hand until a condition holds
 * or the guard runs out. A view made here records its messages and load states through handlers on
 * its controller, and the load wait reads that record, so it needs a view whose handlers were set
 * that way. Failures are reported as non-fatal expectations, so callers still get a value back and
 * must check it.
 */
#include "framework/web/web_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace framework::web {

void PrintTo(LoadState state, std::ostream* out) {
    // Indexed by the enumerator's value, so the order must follow LoadState: a new state needs its
    // name at the same position, or the index names the wrong one or runs past the end.
    constexpr const char* NAMES[] = {"detached", "idle", "loading", "ready", "failed"};
    *out << NAMES[static_cast<int>(state)];
}

}  // namespace framework::web

namespace tolvex::testing {

using namespace framework::web;

bool wait_until(const std::function<bool()>& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // processing any event.
    while (!condition()) {
        if (elapsed.elapsed() > std::chrono::milliseconds(WEB_WAIT_GUARD).count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns as soon as nothing is pending; the sleep keeps the wait from
        // spinning a core.
        QThread::msleep(2);
    }
    return true;
}

void settle() {
    // Twenty turns with 5 ms of sleep each last at least about 100 ms, even when no event comes.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

std::unique_ptr<TestView> make_view(const std::string& profile_name, const std::string& expected_origin,
                                    std::vector<InjectedScript> scripts, ViewKind kind,
                                    TopNavigation top_navigation) {
    auto result = std::make_unique<TestView>();
    // The handlers keep this raw pointer; it stays valid when the unique_ptr is moved to the
    // caller, because the TestView itself does not move.
    TestView* raw = result.get();
    raw->controller.set_message_handler([raw](const nlohmann::json& message) { raw->messages.push_back(message); });
    raw->controller.set_state_handler([raw](LoadState state) { raw->states.push_back(state); });
    auto profile = ensure_profile(profile_name);
    EXPECT_TRUE(profile.has_value()) << (profile ? "" : profile.error().text);
    if (!profile)
        return result;
    ViewOptions options;
    options.kind = kind;
    options.profile = *profile;
    options.expected_origin = expected_origin;
    options.scripts = std::move(scripts);
    options.top_navigation = top_navigation;
    auto view = WebView::create(options, raw->controller);
    EXPECT_TRUE(view.has_value()) << (view ? "" : view.error().text);
    // On failure the result comes back with a null view, so a test that dereferences it must check
    // first.
    if (view)
        raw->view = std::move(*view);
    return result;
}

LoadState load_and_wait(TestView& view, const std::string& address) {
    // Cleared before the load starts: a Ready left from an earlier load would end the wait at
    // once.
    view.states.clear();
    auto loaded = view.controller.load(address);
    EXPECT_TRUE(loaded.has_value());
    const bool ended = wait_until([&] {
        return !view.states.empty() &&
               (view.states.back() == LoadState::Ready || view.states.back() == LoadState::Failed);
    });
    EXPECT_TRUE(ended) << "the load of " << address << " never ended";
    return view.controller.state();
}

EvaluationResult evaluate_and_wait(ViewController& controller, const std::string& expression,
                                   std::chrono::milliseconds timeout) {
    // Shared, so that an answer arriving after the guard gave up writes nowhere harmful.
    auto answer = std::make_shared<std::optional<EvaluationResult>>();
    controller.evaluate(
        expression, [answer](EvaluationResult result) { *answer = std::move(result); }, timeout);
    EXPECT_TRUE(wait_until([&] { return answer->has_value(); })) << "no answer to " << expression;
    // Reached only when the guard ran out; the text "test guard" tells this apart from a time-out
    // the controller answered itself.
    if (!answer->has_value())
        return std::unexpected(WebError{WebErrorKind::TimedOut, "test guard"});
    return std::move(**answer);
}

}  // namespace tolvex::testing
