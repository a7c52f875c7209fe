// Record fields: a record listed once is written in its list's order and read back equal; each kind of
// member keeps its own rule on both sides (an absent optional written as null or left out, a flag
// written only when set, a member the array form must hold), and the reader keeps Fields' errors.

#include "framework/json/record_fields.h"

#include "framework/json/read_value.h"
#include "framework/json/writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sample_records {

namespace json = framework::json;

struct Entry {
    std::string id;
    std::uint32_t rows = 4;
    std::optional<std::string> note;    // written as null when absent
    std::optional<std::uint64_t> mark;  // the array form must hold it
    bool hidden = false;                // written only when set
    std::optional<std::string> origin;  // left out when absent

    bool operator==(const Entry&) const = default;
};

template <class Visitor, json::RecordOf<Entry> T>
void fields(Visitor& v, T& entry) {
    v.required("id", entry.id)
        .with_default("rows", entry.rows)
        .optional("note", entry.note, json::Absent::WrittenAsNull)
        .optional_in_object("mark", entry.mark)
        .flag("hidden", entry.hidden)
        .optional("origin", entry.origin, json::Absent::LeftOut);
}

[[nodiscard]] json::Result read_value(const json::Value& value, Entry& out) {
    return json::read_record(value, "struct Entry", out);
}

void write_value(json::Writer& writer, const Entry& entry) {
    json::write_record(writer, entry);
}

}  // namespace sample_records

namespace framework::json {
namespace {

using sample_records::Entry;

std::string text_of(const Entry& entry) {
    return write_text(entry).value();
}

TEST(RecordFields, the_writer_follows_the_list_and_each_member_rule) {
    EXPECT_EQ(text_of(Entry{.id = "a"}), R"({"id":"a","rows":4,"note":null,"mark":null})");
    EXPECT_EQ(text_of(Entry{.id = "b", .rows = 1, .note = "n", .mark = 7, .hidden = true, .origin = "o"}),
              R"({"id":"b","rows":1,"note":"n","mark":7,"hidden":true,"origin":"o"})");
}

TEST(RecordFields, what_the_writer_gives_the_reader_takes_back_whole) {
    for (const Entry& entry :
         {Entry{.id = "a"}, Entry{.id = "b", .rows = 0, .note = "", .mark = 0, .hidden = true, .origin = "youtube"}}) {
        const auto read = read_strict<Entry>(text_of(entry));
        ASSERT_TRUE(read.has_value()) << read.error().text;
        EXPECT_EQ(*read, entry) << text_of(entry);
    }
}

struct ReadCase {
    std::string_view name;
    std::string_view text;
    std::string_view error;  // empty when readable
};

const ReadCase READ_CASES[] = {
    {"object_with_the_required_member_only", R"({"id":"a"})", ""},
    {"optional_members_as_null", R"({"id":"a","note":null,"mark":null,"origin":null})", ""},
    {"array_form_holding_the_mark", R"(["a",4,null,null])", ""},
    {"array_form_without_the_mark", R"(["a",4,null])", "invalid length 3, expected struct Entry with 6 elements"},
    {"missing_required_member", R"({"rows":1})", "missing field `id`"},
    {"flag_of_the_wrong_type", R"({"id":"a","hidden":1})", "invalid type: integer `1`, expected a boolean"},
};

class RecordFieldsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordFieldsRead, keeps_the_rules_and_the_error_texts_of_fields) {
    const auto read = read_strict<Entry>(GetParam().text);
    if (GetParam().error.empty())
        EXPECT_TRUE(read.has_value()) << read.error().text;
    else
        EXPECT_EQ(read ? std::string("(read)") : read.error().text, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Json, RecordFieldsRead, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::json
