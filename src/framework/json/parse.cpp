#include "framework/json/parse.h"

#include <algorithm>
#include <string>
#include <vector>

namespace framework::json {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// " at line L column C" for a byte offset, both counted from 1 as editors show them.
std::string position_text(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    auto before = text.substr(0, offset);
    auto line = 1 + std::count(before.begin(), before.end(), '\n');
    auto last_newline = before.rfind('\n');
    auto column = last_newline == std::string_view::npos ? offset : offset - last_newline - 1;
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// nlohmann's texts start "[json.exception.parse_error.101] parse error at line 1, column 4: "; keep the part
// that says what went wrong, since the position is added in one form for every error.
std::string library_detail(const std::string& what) {
    std::string_view detail = what;
    if (auto bracket = detail.find("] "); detail.starts_with("[json.exception.") && bracket != std::string_view::npos)
        detail.remove_prefix(bracket + 2);
    if (detail.starts_with("parse error")) {
        if (auto colon = detail.find(": "); colon != std::string_view::npos)
            detail.remove_prefix(colon + 2);
    }
    return std::string(detail);
}

// Builds the Value from nlohmann's SAX events, refusing duplicates and deep nesting as they are met.
class DomBuilder {
public:
    DomBuilder(std::string_view text, const ParseOptions& options) : m_text(text), m_options(options) {}

    bool null() { return put(Value(nullptr)); }
    bool boolean(bool value) { return put(Value(value)); }
    bool number_integer(std::int64_t value) { return put(Value(value)); }
    bool number_unsigned(std::uint64_t value) { return put(Value(value)); }
    bool number_float(double value, const std::string&) { return put(Value(value)); }
    bool string(std::string& value) { return put(Value(std::move(value))); }
    bool binary(Value::binary_t&) { return false; }  // JSON text has no binary values

    bool start_object(std::size_t) { return open(Value::object()); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        auto& members = m_stack.back()->get_ref<Value::object_t&>();
        // One look-up: the member is made here, or found when it is given again.
        auto [member, made] = members.try_emplace(std::move(name));
        if (!made && m_options.reject_duplicates) {
            m_error = duplicate_field(member->first);
            return false;
        }
        m_slot = &member->second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& error) {
        if (m_is_complete)
            m_error = Error{ErrorKind::Trailing, "trailing characters" + position_text(m_text, position)};
        else
            m_error = Error{ErrorKind::Syntax, library_detail(error.what()) + position_text(m_text, position)};
        return false;
    }

    Value take_root() { return std::move(m_root); }
    const std::optional<Error>& error() const { return m_error; }

private:
    Value* insert(Value value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        auto& top = *m_stack.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    bool put(Value value) {
        insert(std::move(value));
        if (m_stack.empty())
            m_is_complete = true;
        return true;
    }

    bool open(Value container) {
        if (m_stack.size() + 1 > m_options.max_depth) {
            m_error = Error{ErrorKind::Depth, "recursion limit exceeded: arrays and objects nest more than " +
                                                  std::to_string(m_options.max_depth) + " levels"};
            return false;
        }
        m_stack.push_back(insert(std::move(container)));
        return true;
    }

    bool close() {
        m_stack.pop_back();
        if (m_stack.empty())
            m_is_complete = true;
        return true;
    }

    std::string_view m_text;
    const ParseOptions& m_options;
    Value m_root;
    std::vector<Value*> m_stack;  // the open arrays and objects, outermost first
    Value* m_slot = nullptr;      // where the value of the last key goes
    bool m_is_complete = false;   // the top-level value has been read
    std::optional<Error> m_error;
};

}  // namespace

std::expected<Value, Error> parse(std::string_view text, const ParseOptions& options) {
    if (text.size() > options.max_bytes)
        return std::unexpected(Error{ErrorKind::TooLarge, "the text is too large: " + std::to_string(text.size()) +
                                                              " bytes, the limit is " +
                                                              std::to_string(options.max_bytes)});
    if (text.starts_with(BYTE_ORDER_MARK)) {
        if (!options.allow_byte_order_mark)
            return std::unexpected(Error{ErrorKind::Syntax, "expected value" + position_text(text, 1)});
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    // The library takes a NUL byte for the end of the input. No JSON text holds one outside a string, and a
    // raw NUL inside a string is refused anyway, so whatever stands from there on is trailing garbage.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        auto before = parse(text.substr(0, nul), options);
        if (!before)
            return before;
        return std::unexpected(Error{ErrorKind::Trailing, "trailing characters" + position_text(text, nul + 1)});
    }
    DomBuilder builder(text, options);
    bool ok = false;
    try {
        ok = Value::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(Error{ErrorKind::Syntax, library_detail(error.what())});
    }
    if (builder.error())
        return std::unexpected(*builder.error());
    if (!ok)
        return std::unexpected(Error{ErrorKind::Syntax, "the text could not be read"});
    return builder.take_root();
}

std::expected<Value, Error> parse_strict(std::string_view text) {
    return parse(text, ParseOptions{});
}

std::expected<Value, Error> parse_lenient(std::string_view text, std::size_t max_bytes) {
    ParseOptions options;
    options.reject_duplicates = false;
    options.max_bytes = max_bytes;
    options.allow_byte_order_mark = true;
    return parse(text, options);
}

}  // namespace framework::json
