#pragma once
// FakeDesktopBackend: a desktop for tests. It records every request (pickers, clipboard writes,
// opened addresses, login-item changes) and answers from what the test set: scripted picker
// answers (or a picker left open until the test answers it), a clipboard in memory, failures to
// inject, and environment values whose change it reports like a real desktop.
// Engine thread (the test's thread).

#include "framework/desktop/desktop_backend.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace framework::desktop {

class FakeDesktopBackend final : public DesktopBackend {
public:
    FakeDesktopBackend();

    // -- What the test sets.
    void set_capabilities(DesktopCapabilities capabilities) { m_capabilities = capabilities; }
    // The next pick answers this at once; without a scripted answer a pick stays open.
    void script_pick_answer(PickAnswer answer) { m_scripted_picks.push_back(std::move(answer)); }
    // Answers the oldest open pick; false when none is open.
    bool answer_open_pick(PickAnswer answer);
    void set_clipboard_refuses(bool refuses) { m_clipboard_refuses = refuses; }
    void set_open_address_error(std::optional<DesktopError> error) { m_open_error = std::move(error); }
    void set_login_item_error(std::optional<DesktopError> error) { m_login_error = std::move(error); }
    // Changes the environment and tells the listener, as a desktop does.
    void set_environment(EnvironmentValues values);

    // -- What the program did.
    const std::vector<PickRequest>& pick_requests() const { return m_pick_requests; }
    std::size_t open_pick_count() const { return m_open_picks.size(); }
    const std::vector<std::string>& clipboard_writes() const { return m_clipboard_writes; }
    const std::vector<std::string>& opened_addresses() const { return m_opened_addresses; }
    bool login_item() const { return m_login_item; }
    const std::vector<bool>& login_item_changes() const { return m_login_item_changes; }

    // -- DesktopBackend.
    DesktopCapabilities capabilities() const override { return m_capabilities; }
    void pick(const PickRequest& request, std::function<void(PickAnswer)> answer) override;
    std::string clipboard_text() override { return m_clipboard; }
    [[nodiscard]] bool set_clipboard_text(const std::string& text) override;
    [[nodiscard]] std::expected<void, DesktopError> open_address(const std::string& address) override;
    [[nodiscard]] std::expected<bool, DesktopError> is_login_item() override;
    [[nodiscard]] std::expected<void, DesktopError> set_login_item(bool enabled) override;
    EnvironmentValues environment() const override { return m_environment; }
    void set_environment_listener(std::function<void()> listener) override { m_listener = std::move(listener); }

private:
    DesktopCapabilities m_capabilities;
    std::deque<PickAnswer> m_scripted_picks;
    std::deque<std::function<void(PickAnswer)>> m_open_picks;
    std::vector<PickRequest> m_pick_requests;
    std::string m_clipboard;
    bool m_clipboard_refuses = false;
    std::vector<std::string> m_clipboard_writes;
    std::optional<DesktopError> m_open_error;
    std::vector<std::string> m_opened_addresses;
    bool m_login_item = false;
    std::optional<DesktopError> m_login_error;
    std::vector<bool> m_login_item_changes;
    EnvironmentValues m_environment;
    std::function<void()> m_listener;
};

}  // namespace framework::desktop
