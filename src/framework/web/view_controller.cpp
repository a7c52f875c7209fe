/*
 * Keeps one shared State behind all copies of a controller and forwards calls to the attached
 * view, if there is one. Loads, evaluations and messages go down to the WebView; load states and
 * page messages come back up through set_state and receive_message, which queue the handlers with
 * dispatch.
 */
#include "framework/web/view_controller.h"

#include "framework/web/main_thread.h"
#include "framework/web/web_view.h"

#include <QObject>
#include <QUrl>

namespace framework::web {

struct ViewController::State {
    // Context of queued handler calls: they are dropped when the last copy of the controller goes.
    QObject context;
    // Not owned: the WebView sets it through attach() and clears it through detach() when it goes.
    WebView* view = nullptr;
    std::string address;
    LoadState load_state = LoadState::Detached;
    StateHandler on_state;
    MessageHandler on_message;
};

namespace {

std::expected<void, WebError> check_address(std::string_view address) {
    if (address == "about:blank")
        return {};
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::unexpected(WebError{WebErrorKind::InvalidArgument, "not a web address: " + std::string(address)});
    return {};
}

}  // namespace

ViewController::ViewController() : m_state(std::make_shared<State>()) {}

bool ViewController::is_attached() const {
    return m_state->view != nullptr;
}

LoadState ViewController::state() const {
    return m_state->load_state;
}

const std::string& ViewController::address() const {
    return m_state->address;
}

std::string ViewController::current_address() const {
    return m_state->view ? m_state->view->current_address() : std::string();
}

std::expected<void, WebError> ViewController::load(std::string_view address) {
    require_main_thread();
    if (auto checked = check_address(address); !checked)
        return checked;
    // Stored even without a view, since a WebView loads it on attaching. A refused address returns
    // before this and leaves the earlier one in place.
    m_state->address = std::string(address);
    if (m_state->view)
        m_state->view->load(m_state->address);
    return {};
}

void ViewController::evaluate(std::string_view expression, EvaluationCallback done, std::chrono::milliseconds timeout) {
    require_main_thread();
    if (!m_state->view) {
        // Posted rather than sent through dispatch(), which would drop the answer if the last
        // controller copy went first.
        post_to_main_thread([done = std::move(done)] {
            done(std::unexpected(WebError{WebErrorKind::NotAttached, "web view not attached"}));
        });
        return;
    }
    m_state->view->evaluate(std::string(expression), std::move(done), timeout);
}

std::expected<void, WebError> ViewController::post_message(const nlohmann::json& value) {
    require_main_thread();
    if (!m_state->view)
        return std::unexpected(WebError{WebErrorKind::NotAttached, "web view not attached"});
    return m_state->view->post_message(value);
}

void ViewController::set_state_handler(StateHandler handler) {
    m_state->on_state = std::move(handler);
}

void ViewController::set_message_handler(MessageHandler handler) {
    m_state->on_message = std::move(handler);
}

void ViewController::attach(WebView* view) {
    m_state->view = view;
    set_state(LoadState::Idle);
}

void ViewController::detach() {
    m_state->view = nullptr;
    set_state(LoadState::Detached);
}

WebView* ViewController::view() const {
    return m_state->view;
}

void ViewController::set_state(LoadState load_state) {
    if (m_state->load_state == load_state)
        return;
    // The new state is readable at once, while the handler hears of it later with the value
    // captured here. If Loading and Ready are set before the event loop runs, the handler gets
    // both in that order, though state() already says Ready during the first.
    m_state->load_state = load_state;
    dispatch([state = m_state.get(), load_state] {
        // A copy, so that a handler may replace itself.
        if (StateHandler handler = state->on_state)
            handler(load_state);
    });
}

// The handler is looked up when the queued call runs, so one set in the meantime gets the message;
// with none set, the message is dropped.
void ViewController::receive_message(nlohmann::json message) {
    dispatch([state = m_state.get(), message = std::move(message)] {
        if (MessageHandler handler = state->on_message)
            handler(message);
    });
}

// The queued calls hold a plain State pointer. That works because the context is part of State and
// its destruction discards them; a shared pointer in the call would keep State alive instead.
void ViewController::dispatch(std::function<void()> call) const {
    QMetaObject::invokeMethod(&m_state->context, std::move(call), Qt::QueuedConnection);
}

}  // namespace framework::web
