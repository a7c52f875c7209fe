#pragma once
// LoadState<T>: the state of data fetched from the network: idle (never asked, or a key not in a map),
// loading, loaded with the value, or failed with the source's message. Pages show a spinner, the value,
// or the message with a retry (which loads again with force).
// Plain value; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tolvex::remote {

template <class T>
struct LoadState {
    enum class Kind : std::uint8_t { idle, loading, loaded, failed };

    Kind kind = Kind::idle;
    std::optional<T> value;  // only when loaded
    std::string message;     // only when failed

    static LoadState idle() { return {}; }
    static LoadState loading() { return {Kind::loading, std::nullopt, {}}; }
    static LoadState loaded(T value) { return {Kind::loaded, std::move(value), {}}; }
    static LoadState failed(std::string message) { return {Kind::failed, std::nullopt, std::move(message)}; }

    bool is_idle() const { return kind == Kind::idle; }
    bool is_loading() const { return kind == Kind::loading; }
    bool is_loaded() const { return kind == Kind::loaded; }
    bool is_failed() const { return kind == Kind::failed; }

    bool operator==(const LoadState&) const = default;
};

}  // namespace tolvex::remote
