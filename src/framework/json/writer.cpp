/*
 * Builds one JSON text by appending to a single string, with a stack of frames for the objects and
 * arrays still open. Each value passes through before_value, which checks that a value may stand
 * here and writes an array's comma; in an object, key writes the comma and then awaits exactly one
 * value. Misuse ends the program, while a non-finite float is remembered and reported by finish,
 * the last call.
 */
#include "framework/json/writer.h"

#include "framework/core/fatal.h"
#include "framework/json/number_text.h"
#include "framework/json/string_text.h"

#include <cmath>

namespace framework::json {

// Misuse of the writer (a value without a key inside an object, a closing bracket that does not match) can
// only come from a bug in a record writer, never from data, so it stops the program.
void Writer::before_value() {
    if (m_frames.empty()) {
        // With no frame open the value is the root, and a text holds just one.
        if (m_has_root)
            core::fatal("json writer: a second value after the whole value");
        m_has_root = true;
        return;
    }
    Frame& top = m_frames.back();
    if (top.is_object) {
        if (!top.awaits_value)
            core::fatal("json writer: a value inside an object needs a key first");
        top.awaits_value = false;
        return;
    }
    if (top.has_items)
        m_out += ',';
    // Counts the element before it is written, so while it is being written its index is count -
    // 1.
    top.has_items = true;
    ++top.count;
}

Writer& Writer::begin_object() {
    before_value();
    m_out += '{';
    // Pushed only after before_value, which has to update the enclosing frame, not this new one.
    m_frames.push_back(Frame{.is_object = true});
    return *this;
}

Writer& Writer::end_object() {
    if (m_frames.empty() || !m_frames.back().is_object || m_frames.back().awaits_value)
        core::fatal("json writer: end_object without a matching begin_object");
    m_frames.pop_back();
    m_out += '}';
    return *this;
}

Writer& Writer::begin_array() {
    before_value();
    m_out += '[';
    m_frames.push_back(Frame{.is_object = false});
    return *this;
}

Writer& Writer::end_array() {
    if (m_frames.empty() || m_frames.back().is_object)
        core::fatal("json writer: end_array without a matching begin_array");
    m_frames.pop_back();
    m_out += ']';
    return *this;
}

Writer& Writer::key(std::string_view name) {
    if (m_frames.empty() || !m_frames.back().is_object || m_frames.back().awaits_value)
        core::fatal("json writer: a key outside an object or twice in a row");
    Frame& top = m_frames.back();
    if (top.has_items)
        m_out += ',';
    top.has_items = true;
    top.awaits_value = true;
    // Kept after the value starts, since path() needs the name while nested values are written.
    top.key.assign(name);
    append_quoted(m_out, name);
    m_out += ':';
    return *this;
}

Writer& Writer::null() {
    before_value();
    m_out += "null";
    return *this;
}

Writer& Writer::boolean(bool value) {
    before_value();
    m_out += value ? "true" : "false";
    return *this;
}

Writer& Writer::string(std::string_view text) {
    before_value();
    append_quoted(m_out, text);
    return *this;
}

Writer& Writer::f32(float value) {
    before_value();
    if (!append_f32(m_out, value))
        fail_not_finite(value);
    return *this;
}

Writer& Writer::f64(double value) {
    before_value();
    if (!append_f64(m_out, value))
        fail_not_finite(value);
    return *this;
}

Writer& Writer::u64(std::uint64_t value) {
    before_value();
    append_u64(m_out, value);
    return *this;
}

Writer& Writer::i64(std::int64_t value) {
    before_value();
    append_i64(m_out, value);
    return *this;
}

void Writer::fail_not_finite(double value) {
    // The text stays well-formed (null in the number's place) so later calls need no special case;
    // finish() returns the error instead of the text.
    m_out += "null";
    // The first non-finite number is the one reported; later ones still write null.
    if (m_error)
        return;
    std::string shown = std::isnan(value) ? "NaN" : (value > 0 ? "inf" : "-inf");
    std::string where = path();
    m_error = Error{ErrorKind::NotFinite, "the float " + shown + (where.empty() ? "" : " at `" + where + "`") +
                                              " is not finite and has no JSON form"};
}

// Where the writer stands, as "eq.bands[3]".
std::string Writer::path() const {
    std::string out;
    for (const Frame& frame : m_frames) {
        if (frame.is_object) {
            if (!out.empty())
                out += '.';
            out += frame.key;
        } else {
            // For {"bands":[1,NaN]} the object frame gives "bands" and the array frame, with count
            // 2, gives "[1]": together "bands[1]". The zero case keeps the unsigned-style
            // subtraction from going below the first index.
            out += '[' + std::to_string(frame.count == 0 ? 0 : frame.count - 1) + ']';
        }
    }
    return out;
}

std::expected<std::string, Error> Writer::finish() {
    // An empty stack alone is not enough: it is also empty before anything has been written.
    if (!m_frames.empty() || !m_has_root)
        core::fatal("json writer: finish before the value is complete");
    if (m_error)
        return std::unexpected(*m_error);
    // Gives the buffer away, so the writer is spent after this.
    return std::move(m_out);
}

}  // namespace framework::json
