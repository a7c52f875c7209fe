#pragma once
// Fields: reads the members of one record from an object (or, where a record allows it, from an array that
// holds its values in declaration order). Members the record does not ask for are skipped; the first error
// sticks and later calls do nothing, so a record reader is a list of calls followed by one check:
//
//     Eq eq;
//     json::Fields fields(value, "struct Eq", json::Fields::Form::ObjectOrArray);
//     fields.with_default("enabled", eq.enabled).with_default("bands", eq.bands);
//     return fields.finish_into(out, std::move(eq));
//
// Any thread; a Fields lives for one read and refers to the value it reads.

#include "framework/json/read_value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace framework::json {

class Fields {
public:
    enum class Form {
        Object,         // only an object
        ObjectOrArray,  // also an array of the values in the order the fields are asked for
    };

    // `record_name` names the record in error texts ("struct Settings").
    Fields(const Value& value, std::string_view record_name, Form form = Form::Object);

    // A member that must be there: absent gives "missing field `key`".
    template <class T>
    Fields& required(std::string_view key, T& out) {
        return required(key, out, [](const Value& value, T& target) { return read_value(value, target); });
    }
    // A member that may be absent: `out` then keeps the value it had (the record's default).
    template <class T>
    Fields& with_default(std::string_view key, T& out) {
        return with_default(key, out, [](const Value& value, T& target) { return read_value(value, target); });
    }
    // A member that may be absent or null, both read as nothing.
    template <class T>
    Fields& optional(std::string_view key, std::optional<T>& out) {
        out.reset();
        return with_default(key, out);
    }

    // The same with a reader of the caller's, for a member whose form is not its type's usual one.
    template <class T, class Reader>
    Fields& required(std::string_view key, T& out, Reader&& reader) {
        const Value* value = next(key);
        if (m_error)
            return *this;
        if (!value) {
            note_missing(key);
            return *this;
        }
        take(reader(*value, out));
        return *this;
    }
    template <class T, class Reader>
    Fields& with_default(std::string_view key, T& out, Reader&& reader) {
        const Value* value = next(key);
        if (!m_error && value)
            take(reader(*value, out));
        return *this;
    }

    // Success, or the first error: also an array form with more values than fields, or with too few to
    // reach a required field.
    [[nodiscard]] Result finish();
    // finish(), and on success the record read goes to `out`; on an error `out` keeps what it held.
    template <class T>
    [[nodiscard]] Result finish_into(T& out, T&& read) {
        auto result = finish();
        if (result)
            out = std::move(read);
        return result;
    }

    bool ok() const { return !m_error; }
    // True when the record is read from the array of its values.
    bool is_array_form() const { return m_is_array; }

private:
    // The value of the next field (by key, or by position in the array form); null when it is absent.
    const Value* next(std::string_view key);
    void note_missing(std::string_view key);
    void take(Result result);
    std::string length_expectation() const;

    const Value& m_value;
    std::string m_record_name;
    bool m_is_array = false;
    std::size_t m_fields_asked = 0;
    bool m_is_short = false;  // array form: a required field had no value
    std::optional<Error> m_error;
};

}  // namespace framework::json
