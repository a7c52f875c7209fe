/*
 * Reads a record's members one call at a time from an object or an array. next() finds each value,
 * take() and note_missing() record what went wrong, and finish() reports it. In the array form the
 * order of the calls decides which element each field gets.
 */
#include "framework/json/fields.h"

namespace framework::json {

Fields::Fields(const Value& value, std::string_view record_name, Form form)
    : m_value(value), m_record_name(record_name) {
    if (value.is_object())
        return;
    if (form == Form::ObjectOrArray && value.is_array()) {
        m_is_array = true;
        return;
    }
    m_error = invalid_type(value, m_record_name);
}

const Value* Fields::next(std::string_view key) {
    if (m_error)
        return nullptr;
    // Absent fields count too, which keeps later positions right: the third field asked for is
    // always element 2.
    std::size_t position = m_fields_asked++;
    if (m_is_array)
        return position < m_value.size() ? &m_value[position] : nullptr;
    auto found = m_value.find(key);
    return found == m_value.end() ? nullptr : &*found;
}

void Fields::note_missing(std::string_view key) {
    // In the array form the length error needs the number of fields, which is known only at the end.
    if (m_is_array)
        m_is_short = true;
    else
        m_error = missing_field(key);
}

void Fields::take(Result result) {
    if (!result)
        m_error = std::move(result.error());
}

std::string Fields::length_expectation() const {
    return m_record_name + " with " + std::to_string(m_fields_asked) + " elements";
}

Result Fields::finish() {
    if (m_error)
        return std::unexpected(*m_error);
    // An array that ends early passes if only fields with defaults are left out; an extra element
    // never does.
    if (m_is_array && (m_is_short || m_value.size() > m_fields_asked))
        return std::unexpected(invalid_length(m_value.size(), length_expectation()));
    return {};
}

}  // namespace framework::json
