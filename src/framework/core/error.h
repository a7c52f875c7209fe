#pragma once
// Error<Kind>: a failure as a kind the caller decides on and a message a person reads. Each area names
// its failures in an enum of its own and returns `Error<ThatKind>`; code and tests branch on `kind`,
// never on `message`, which is worded for logs and toasts and may be translated. A caller that only
// shows or passes on the text reads the error as its message (it converts to a string or a string view,
// joins texts with `+` and is written to a stream as its text), so such a caller reads as it would with
// a text error. Comparing an error
// with a text does not compile: that is deciding on the message.
// Plain value; any thread.

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace framework::core {

template <typename Kind>
struct Error {
    Kind kind{};
    std::string message;

    bool operator==(const Error&) const = default;

    // The message, where the text is all that is wanted.
    operator const std::string&() const& noexcept { return message; }
    operator std::string() && noexcept { return std::move(message); }
    operator std::string_view() const noexcept { return message; }
};

template <typename Kind>
bool operator==(const Error<Kind>&, std::string_view) = delete;

template <typename Kind>
std::string operator+(std::string text, const Error<Kind>& error) {
    return std::move(text) + error.message;
}

template <typename Kind>
std::string operator+(const char* text, const Error<Kind>& error) {
    return text + error.message;
}

template <typename Kind>
std::string operator+(const Error<Kind>& error, std::string_view text) {
    std::string joined = error.message;
    joined += text;
    return joined;
}

template <typename Char, typename Traits, typename Kind>
std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& out, const Error<Kind>& error) {
    return out << error.message;
}

}  // namespace framework::core
