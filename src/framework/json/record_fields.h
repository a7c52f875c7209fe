#pragma once
// Record fields: one list of a record's members serves both its reader and its writer, so the key
// order of the stored text, the value order of the array form and each member's rules cannot drift
// apart. A record lists its members once, in stored order, as a template over the visitor, found by
// argument-dependent lookup:
//
//     template <class Visitor, json::RecordOf<Eq> T>
//     void fields(Visitor& v, T& eq) {
//         v.with_default("enabled", eq.enabled).with_default("bands", eq.bands);
//     }
//     Result read_value(const Value& value, Eq& out) { return json::read_record(value, "struct Eq", out); }
//     void write_value(Writer& writer, const Eq& eq) { json::write_record(writer, eq); }
//
// RecordReader takes each member through Fields; RecordWriter writes each member in the list's order.
// Any thread; a visitor lives for one read or one write.

#include "framework/json/fields.h"
#include "framework/json/writer.h"

#include <concepts>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace framework::json {

// T is the record R, or R const (a writer visits a const record).
template <class T, class R>
concept RecordOf = std::same_as<std::remove_const_t<T>, R>;

// How an optional member is written when it holds nothing.
enum class Absent {
    WrittenAsNull,  // the key stays, with null
    LeftOut,        // no key at all
};

// Reads the members into a record through Fields (absent members keep the record's defaults).
class RecordReader {
public:
    explicit RecordReader(Fields& fields) : m_fields(fields) {}

    // Must be there; written always.
    template <class T>
    RecordReader& required(std::string_view key, T& out) {
        m_fields.required(key, out);
        return *this;
    }
    // May be absent (the record's default stays); written always.
    template <class T>
    RecordReader& with_default(std::string_view key, T& out) {
        m_fields.with_default(key, out);
        return *this;
    }
    // The same with a reader of the record's, for a member whose stored form is not its type's usual one.
    template <class T, class Reader>
    RecordReader& with_default(std::string_view key, T& out, Reader&& reader) {
        m_fields.with_default(key, out, std::forward<Reader>(reader));
        return *this;
    }
    // May be absent or null, both read as nothing; written as `absent` says when it holds nothing.
    template <class T>
    RecordReader& optional(std::string_view key, std::optional<T>& out, Absent) {
        m_fields.optional(key, out);
        return *this;
    }
    // May be absent from the object form only: the array form must hold it (a value or null). Written
    // always, as null when it holds nothing.
    template <class T>
    RecordReader& optional_in_object(std::string_view key, std::optional<T>& out) {
        if (m_fields.is_array_form())
            m_fields.required(key, out);
        else
            m_fields.optional(key, out);
        return *this;
    }
    // May be absent (false); written only when true.
    RecordReader& flag(std::string_view key, bool& out) {
        m_fields.with_default(key, out);
        return *this;
    }

private:
    Fields& m_fields;
};

// Writes the members of a record, in the order they are visited, into an object already begun.
class RecordWriter {
public:
    explicit RecordWriter(Writer& writer) : m_writer(writer) {}

    template <class T>
    RecordWriter& required(std::string_view key, const T& value) {
        m_writer.member(key, value);
        return *this;
    }
    template <class T>
    RecordWriter& with_default(std::string_view key, const T& value) {
        m_writer.member(key, value);
        return *this;
    }
    template <class T, class Reader>
    RecordWriter& with_default(std::string_view key, const T& value, Reader&&) {
        m_writer.member(key, value);
        return *this;
    }
    template <class T>
    RecordWriter& optional(std::string_view key, const std::optional<T>& value, Absent absent) {
        if (value)
            m_writer.member(key, *value);
        else if (absent == Absent::WrittenAsNull)
            m_writer.member(key, nullptr);
        return *this;
    }
    template <class T>
    RecordWriter& optional_in_object(std::string_view key, const std::optional<T>& value) {
        return optional(key, value, Absent::WrittenAsNull);
    }
    RecordWriter& flag(std::string_view key, bool value) {
        if (value)
            m_writer.member(key, true);
        return *this;
    }

private:
    Writer& m_writer;
};

// Reads a record listed by its `fields`: it starts from the record's defaults, and on an error `out`
// keeps what it held. `record_name` names the record in error texts ("struct Track").
template <class T>
[[nodiscard]] Result read_record(const Value& value, std::string_view record_name, T& out,
                                 Fields::Form form = Fields::Form::ObjectOrArray) {
    T record{};
    Fields members(value, record_name, form);
    RecordReader reader(members);
    fields(reader, record);
    return members.finish_into(out, std::move(record));
}

// Writes a record listed by its `fields` as one object.
template <class T>
void write_record(Writer& writer, const T& record) {
    writer.begin_object();
    RecordWriter members(writer);
    fields(members, record);
    writer.end_object();
}

}  // namespace framework::json
