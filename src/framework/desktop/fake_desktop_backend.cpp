/*
 * Stores what callers ask for and replies from fields the test has filled. A pick takes the oldest
 * scripted answer, or else its callback waits in a queue until answer_open_pick calls it.
 * Clipboard writes, opened addresses and login-item changes are recorded before the injected
 * failure is checked, so refused attempts show up too.
 */
#include "framework/desktop/fake_desktop_backend.h"

namespace framework::desktop {

// These flags are only reported through capabilities(); the methods here do not check them before
// acting.
FakeDesktopBackend::FakeDesktopBackend() {
    m_capabilities.has_pickers = true;
    m_capabilities.has_clipboard = true;
    m_capabilities.can_open_addresses = true;
    m_capabilities.has_login_item = true;
    m_capabilities.watches_environment = true;
}

bool FakeDesktopBackend::answer_open_pick(PickAnswer answer) {
    if (m_open_picks.empty())
        return false;
    // Taken off the queue before the call, so a callback that opens or answers another pick finds
    // the queue already without this one.
    auto callback = std::move(m_open_picks.front());
    m_open_picks.pop_front();
    callback(std::move(answer));
    return true;
}

void FakeDesktopBackend::set_environment(EnvironmentValues values) {
    // Stored before the listener runs, so a listener that reads environment() gets the new values.
    // Equal values are reported as well.
    m_environment = std::move(values);
    if (m_listener)
        m_listener();
}

void FakeDesktopBackend::pick(const PickRequest& request, std::function<void(PickAnswer)> answer) {
    m_pick_requests.push_back(request);
    if (m_scripted_picks.empty()) {
        m_open_picks.push_back(std::move(answer));
        return;
    }
    PickAnswer scripted = std::move(m_scripted_picks.front());
    m_scripted_picks.pop_front();
    answer(std::move(scripted));
}

bool FakeDesktopBackend::set_clipboard_text(const std::string& text) {
    m_clipboard_writes.push_back(text);
    if (m_clipboard_refuses)
        return false;
    m_clipboard = text;
    return true;
}

std::expected<void, DesktopError> FakeDesktopBackend::open_address(const std::string& address) {
    m_opened_addresses.push_back(address);
    if (m_open_error)
        return std::unexpected(*m_open_error);
    return {};
}

std::expected<bool, DesktopError> FakeDesktopBackend::is_login_item() {
    if (m_login_error)
        return std::unexpected(*m_login_error);
    return m_login_item;
}

std::expected<void, DesktopError> FakeDesktopBackend::set_login_item(bool enabled) {
    m_login_item_changes.push_back(enabled);
    if (m_login_error)
        return std::unexpected(*m_login_error);
    m_login_item = enabled;
    return {};
}

}  // namespace framework::desktop
