#pragma once
// ViewController: the handle through which the program drives one web view. It is made empty, before
// the view exists, and a WebView attaches to it when the view is made (and detaches when it goes), so
// owners can keep the handle for the whole run while the view comes and goes. It remembers the
// address the view follows and the handlers, which outlive any one view.
//
// Every handler and callback runs on the main thread from the event loop, never inside the call that
// caused it, so a handler may safely close the view. Copies share one controller.
// Main thread only.

#include "framework/web/evaluation.h"
#include "framework/web/web_error.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace framework::web {

class WebView;

enum class LoadState {
    Detached,  // no view is attached
    Idle,      // a view is attached and has nothing to load
    Loading,   // the top-level page is loading
    Ready,     // the top-level page has loaded
    Failed,    // the last load failed (a blocked host, an unreachable server, a crashed page)
};

using StateHandler = std::function<void(LoadState state)>;
using MessageHandler = std::function<void(const nlohmann::json& message)>;

class ViewController {
public:
    // A new controller with no view.
    ViewController();

    bool is_attached() const;
    LoadState state() const;
    bool is_ready() const { return state() == LoadState::Ready; }

    // The address the view follows: the last one given to load(), loaded again by each new view.
    const std::string& address() const;
    // The address the page shows now (after redirects); empty without a view.
    std::string current_address() const;

    // Sets the address the view follows and loads it when a view is attached. Only http and https
    // addresses (and "about:blank") are taken.
    [[nodiscard]] std::expected<void, WebError> load(std::string_view address);

    // Evaluates a JavaScript expression in the page's main world and answers its JSON value, or an
    // error (the page threw, a time-out, no view, the view closed). Always answers exactly once.
    void evaluate(std::string_view expression, EvaluationCallback done,
                  std::chrono::milliseconds timeout = DEFAULT_EVALUATION_TIMEOUT);

    // Delivers a JSON value to the page's "message" listeners of `hostBridge`. Refused without a
    // view, when the page is not at the view's expected origin, or past MESSAGE_SIZE_CAP. A page whose
    // bridge is not yet connected does not receive it.
    [[nodiscard]] std::expected<void, WebError> post_message(const nlohmann::json& value);

    // Called with each new load state.
    void set_state_handler(StateHandler handler);
    // Called with each message the page's top-level frame posted from the expected origin.
    void set_message_handler(MessageHandler handler);

    bool operator==(const ViewController& other) const { return m_state == other.m_state; }

    struct State;

private:
    friend class WebView;

    void attach(WebView* view);
    void detach();
    WebView* view() const;
    void set_state(LoadState state);
    void receive_message(nlohmann::json message);
    // Runs a call later on the event loop, unless every copy of the controller is gone by then.
    void dispatch(std::function<void()> call) const;

    std::shared_ptr<State> m_state;
};

}  // namespace framework::web
