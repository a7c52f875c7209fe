#pragma once
// Writer: builds compact JSON text (no spaces, no line breaks) with members in the order they are written.
// Texts and numbers take the program-wide forms of string_text.h and number_text.h. A float that is NaN or
// infinite has no JSON form: the writer records an error naming where it stood and finish() returns it, so a
// record that cannot be read back is never produced. `write_value(writer, value)` overloads cover the usual
// types; records and enumerations add their own, found by argument-dependent lookup.
// Any thread; one writer per text.

#include "framework/json/error.h"
#include "framework/json/integer.h"

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace framework::json {

class Writer {
public:
    Writer& begin_object();
    Writer& end_object();
    Writer& begin_array();
    Writer& end_array();
    // The next member's name; the value follows.
    Writer& key(std::string_view name);

    Writer& null();
    Writer& boolean(bool value);
    Writer& string(std::string_view text);
    Writer& f32(float value);
    Writer& f64(double value);
    Writer& u64(std::uint64_t value);
    Writer& i64(std::int64_t value);

    // key(name) followed by the value in its usual form.
    template <class T>
    Writer& member(std::string_view name, const T& value) {
        key(name);
        write_value(*this, value);
        return *this;
    }
    template <class T>
    Writer& value(const T& value) {
        write_value(*this, value);
        return *this;
    }

    bool failed() const { return m_error.has_value(); }

    // The text, or the first error. Stops the program when arrays or objects are left open (a bug).
    [[nodiscard]] std::expected<std::string, Error> finish();

private:
    struct Frame {
        bool is_object = false;
        bool has_items = false;
        bool awaits_value = false;  // an object's key was written and its value not yet
        std::string key;            // the last key (objects), for error texts
        std::size_t count = 0;      // values written (arrays), for error texts
    };

    void before_value();
    void fail_not_finite(double value);
    std::string path() const;

    std::string m_out;
    std::vector<Frame> m_frames;
    bool m_has_root = false;
    std::optional<Error> m_error;
};

inline void write_value(Writer& writer, bool value) {
    writer.boolean(value);
}
inline void write_value(Writer& writer, std::string_view text) {
    writer.string(text);
}
inline void write_value(Writer& writer, const std::string& text) {
    writer.string(text);
}
inline void write_value(Writer& writer, const char* text) {
    writer.string(text);
}
inline void write_value(Writer& writer, float value) {
    writer.f32(value);
}
inline void write_value(Writer& writer, double value) {
    writer.f64(value);
}
inline void write_value(Writer& writer, std::nullptr_t) {
    writer.null();
}

template <Integer T>
void write_value(Writer& writer, T value) {
    if constexpr (std::is_unsigned_v<T>)
        writer.u64(value);
    else
        writer.i64(value);
}
// Nothing is written as null. A record that leaves an absent member out skips the member instead.
template <class T>
void write_value(Writer& writer, const std::optional<T>& value);
template <class T, class A>
void write_value(Writer& writer, const std::vector<T, A>& values);
template <class T, std::size_t N>
void write_value(Writer& writer, const std::array<T, N>& values);
// Members in the map's order, which for text keys is byte order.
template <class T, class C, class A>
void write_value(Writer& writer, const std::map<std::string, T, C, A>& values);
template <class A, class B>
void write_value(Writer& writer, const std::pair<A, B>& values);
template <class... T>
void write_value(Writer& writer, const std::tuple<T...>& values);

// The whole text of one value, or the writer's error.
template <class T>
[[nodiscard]] std::expected<std::string, Error> write_text(const T& value);

// ---- definitions ----

template <class T>
void write_value(Writer& writer, const std::optional<T>& value) {
    if (value)
        write_value(writer, *value);
    else
        writer.null();
}

template <class T, class A>
void write_value(Writer& writer, const std::vector<T, A>& values) {
    writer.begin_array();
    for (const auto& value : values)
        write_value(writer, value);
    writer.end_array();
}

template <class T, std::size_t N>
void write_value(Writer& writer, const std::array<T, N>& values) {
    writer.begin_array();
    for (const auto& value : values)
        write_value(writer, value);
    writer.end_array();
}

template <class T, class C, class A>
void write_value(Writer& writer, const std::map<std::string, T, C, A>& values) {
    writer.begin_object();
    for (const auto& [key, value] : values)
        writer.member(key, value);
    writer.end_object();
}

template <class A, class B>
void write_value(Writer& writer, const std::pair<A, B>& values) {
    writer.begin_array();
    write_value(writer, values.first);
    write_value(writer, values.second);
    writer.end_array();
}

template <class... T>
void write_value(Writer& writer, const std::tuple<T...>& values) {
    writer.begin_array();
    std::apply([&](const auto&... value) { (write_value(writer, value), ...); }, values);
    writer.end_array();
}

template <class T>
std::expected<std::string, Error> write_text(const T& value) {
    Writer writer;
    write_value(writer, value);
    return writer.finish();
}

}  // namespace framework::json
