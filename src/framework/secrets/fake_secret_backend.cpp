/*
 * Answers secret operations from an in-memory map, or fails them on demand. Each operation takes
 * the mutex and first passes through enter, which logs the call and may return an error; the map
 * is touched only when it does not. A hanging operation gives up the mutex while it waits, so
 * set_mode and the inspecting methods still work meanwhile.
 */
#include "framework/secrets/fake_secret_backend.h"

namespace framework::secrets {

namespace {
// Names accepted by is_valid_secret_name hold no newline, so two different pairs of them cannot
// join to the same text.
std::string entry_key(const SecretKey& key) {
    return key.service + "\n" + key.name;
}
}  // namespace

void FakeSecretBackend::set_mode(Mode mode) {
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
    }
    m_changed.notify_all();
}

void FakeSecretBackend::fail_next(std::string operation, SecretErrorKind kind, std::string message) {
    std::lock_guard lock(m_mutex);
    if (message.empty())
        message = operation + " failed once (fake)";
    // Arming the same operation again replaces its earlier failure.
    m_fail_next.insert_or_assign(std::move(operation), SecretError{kind, std::move(message)});
}

std::vector<FakeSecretBackend::Call> FakeSecretBackend::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::map<std::string, std::string> FakeSecretBackend::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

// The caller must hold lock on m_mutex, and it is held again on return.
std::optional<SecretError> FakeSecretBackend::enter(std::unique_lock<std::mutex>& lock, const char* operation,
                                                    const SecretKey& key, std::stop_token stop) {
    m_calls.push_back(Call{operation, key});
    if (m_mode == Mode::Hanging) {
        m_changed.wait(lock, stop, [this] { return m_mode != Mode::Hanging; });
        // A stop wins even if the mode changed too; otherwise the new mode is applied below, so a
        // switch from Hanging to Unavailable ends as Unavailable.
        if (stop.stop_requested())
            return SecretError{SecretErrorKind::TimedOut, "cancelled"};
    }
    if (m_mode == Mode::Unavailable)
        return SecretError{SecretErrorKind::Unavailable, "no Secret Service answers on the session bus (fake)"};
    // Looked up after the mode checks, so a call refused or cancelled above leaves an armed
    // failure in place for a later one.
    if (auto failing = m_fail_next.find(operation); failing != m_fail_next.end()) {
        SecretError error = std::move(failing->second);
        m_fail_next.erase(failing);
        return error;
    }
    return std::nullopt;
}

std::expected<std::optional<std::string>, SecretError> FakeSecretBackend::get(const SecretKey& key,
                                                                              std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    if (auto error = enter(lock, "get", key, stop))
        return std::unexpected(*error);
    auto found = m_entries.find(entry_key(key));
    if (found == m_entries.end())
        return std::optional<std::string>();
    return std::optional<std::string>(found->second);
}

std::expected<void, SecretError> FakeSecretBackend::set(const SecretKey& key, const std::string& value,
                                                        std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    if (auto error = enter(lock, "set", key, stop))
        return std::unexpected(*error);
    m_entries[entry_key(key)] = value;
    return {};
}

std::expected<void, SecretError> FakeSecretBackend::remove(const SecretKey& key, std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    if (auto error = enter(lock, "remove", key, stop))
        return std::unexpected(*error);
    // Erasing a missing key does nothing, so that case succeeds too.
    m_entries.erase(entry_key(key));
    return {};
}

std::expected<void, SecretError> FakeSecretBackend::check(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    if (auto error = enter(lock, "check", SecretKey{}, stop))
        return std::unexpected(*error);
    return {};
}

}  // namespace framework::secrets
