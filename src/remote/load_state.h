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
    enum class Kind : std::uint8_t { Idle, Loading, Loaded, Failed };

    Kind kind = Kind::Idle;
    std::optional<T> value;  // only when loaded
    std::string message;     // only when failed

    static LoadState idle() { return {}; }
    static LoadState loading() { return {Kind::Loading, std::nullopt, {}}; }
    static LoadState loaded(T value) { return {Kind::Loaded, std::move(value), {}}; }
    static LoadState failed(std::string message) { return {Kind::Failed, std::nullopt, std::move(message)}; }

    bool is_idle() const { return kind == Kind::Idle; }
    bool is_loading() const { return kind == Kind::Loading; }
    bool is_loaded() const { return kind == Kind::Loaded; }
    bool is_failed() const { return kind == Kind::Failed; }

    bool operator==(const LoadState&) const = default;
};

}  // namespace tolvex::remote
