/*
 * Checks the reader that turns the bytes of a compiled script into its tables and code, or into an
 * error with a kind and a message. Most inputs are assembled from text, where directives such as
 * truncate, count and padto spoil an otherwise regular file; one is written by hand. The valid
 * files pin where the tables lie and what the fields hold. The broken ones pin which check reports
 * the fault, so reordering the checks can change the expected message.
 */
#include "wal/maki/script_file.h"

#include "support/wal/maki_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::wal::maki {
namespace {

using testing::assemble_maki_or_fail;

std::expected<ScriptFile, ScriptFileError> read(const std::vector<std::uint8_t>& bytes) {
    return read_script_file(bytes);
}

struct FailureCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string_view name;
    std::string_view source;
    ScriptFileErrorKind kind;
    std::string_view message;
};

// Table sizes are checked against the file before rows are read. A million classes at 16 bytes a
// GUID need 16,000,000 bytes, far more than 1000, so the result is Malformed, not Truncated. An
// index equal to its table's count is already out of range: with one method, event method #1 is
// refused.
const FailureCase FAILURE_CASES[] = {
    {"one_byte", "truncate 1", ScriptFileErrorKind::Truncated, "truncated script"},
    {"seven_bytes_after_the_magic", "truncate 7", ScriptFileErrorKind::Truncated, "truncated script"},
    {"eight_bytes_of_version_22_cut_in_the_class_table", "version 22\ntruncate 8", ScriptFileErrorKind::Truncated,
     "truncated script"},
    {"other_magic", "magic XY", ScriptFileErrorKind::NotAScript, "not a MAKI script"},
    {"version_24", "version 24", ScriptFileErrorKind::UnsupportedVersion, "unsupported MAKI version 0x18"},
    {"version_0x1234abcd", "version 0x1234ABCD", ScriptFileErrorKind::UnsupportedVersion,
     "unsupported MAKI version 0x1234abcd"},
    {"a_million_classes_in_1000_bytes", "count classes 1000000\npadto 1000", ScriptFileErrorKind::Malformed,
     "bad table size"},
    {"a_count_whose_rows_overflow_32_bits", "count variables 0xFFFFFFFF", ScriptFileErrorKind::Malformed,
     "bad table size"},
    {"a_count_that_fits_but_is_cut", "class System\ncount classes 2", ScriptFileErrorKind::Truncated,
     "truncated script"},
    {"string_for_a_missing_variable", "var a int\nstring #1 \"x\"", ScriptFileErrorKind::Malformed,
     "string for a missing variable"},
    {"event_for_a_missing_variable", "class System\nvar s System\nevent #5 System.onScriptLoaded #0",
     ScriptFileErrorKind::Malformed, "bad event binding"},
    {"event_for_a_method_equal_to_the_count", "class System\nvar s System\nmethod System.getId\nevent s #1 #0",
     ScriptFileErrorKind::Malformed, "bad event binding"},
};

class ScriptFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScriptFileFailure, gives_its_message) {
    const auto bytes = assemble_maki_or_fail(GetParam().source);
    const auto file = read(bytes);
    // error() may be called only on a failed result, so the test has to stop here if the read
    // succeeded.
    ASSERT_FALSE(file) << "read a file that should fail";
    EXPECT_EQ(file.error().kind, GetParam().kind);
    EXPECT_EQ(file.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Maki, ScriptFileFailure, ::testing::ValuesIn(FAILURE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptFile, refuses_an_empty_method_name) {
    // A method row whose name has length 0, written by hand after the header.
    std::vector<std::uint8_t> bytes = {'F', 'G', 0, 0, 22, 0, 0, 0, 0, 0, 0, 0,  // version 22, no classes
                                       1,   0,   0, 0,                           // one method
                                       0,   1,   0, 0, 0,  0};                   // class 256, empty name
    // The extra zero bytes leave room after the row, so the empty name is what fails and not the
    // end of the file.
    bytes.resize(bytes.size() + 40, 0);
    const auto file = read(bytes);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(), (ScriptFileError{ScriptFileErrorKind::Malformed, "empty method name"}));
}

TEST(ScriptFile, version_21_has_no_class_table_and_its_methods_start_at_offset_8) {
    const auto bytes = assemble_maki_or_fail("version 21\nmethod #8.getId\nvar a int 7");
    // Guards the two direct indexings below, which would otherwise read past a file that came out
    // too short.
    ASSERT_GE(bytes.size(), 14u);
    // With no class table, the method count follows the 8-byte header at once; in later versions
    // the class count stands here.
    EXPECT_EQ(bytes[8], 1);   // the method count
    EXPECT_EQ(bytes[12], 8);  // its class reference
    const auto file = read(bytes);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->version, 21u);
    EXPECT_TRUE(file->class_guids.empty());
    ASSERT_EQ(file->methods.size(), 1u);
    EXPECT_EQ(file->methods[0].name, "getId");
    EXPECT_EQ(file->methods[0].class_ref, 8u);
    ASSERT_EQ(file->variables.size(), 1u);
    EXPECT_FALSE(file->variables[0].flag2);
}

TEST(ScriptFile, reads_every_table_of_a_version_23_file_and_ignores_bytes_after_the_code) {
    const auto bytes = assemble_maki_or_fail(R"(
        class System
        var sys System listen
        var hi string "h\xFFi" create
        event sys onScriptLoaded start
        start: push hi; pop; ret
        trailer 01 02 03
    )");
    const auto file = read(bytes);
    ASSERT_TRUE(file) << file.error();
    ASSERT_EQ(file->class_guids.size(), 1u);
    EXPECT_EQ(file->class_guids[0], "{D6F50F64-93FA-49B7-93F1-BA66EFAE3E98}");
    ASSERT_EQ(file->variables.size(), 2u);
    // The word listen in the source sets flag1, and create sets flag2.
    EXPECT_TRUE(file->variables[0].flag1);
    EXPECT_TRUE(file->variables[1].flag2);
    ASSERT_EQ(file->strings.size(), 1u);
    EXPECT_EQ(file->strings[0].text, "h\xEF\xBF\xBDi");  // the malformed byte reads as U+FFFD
    ASSERT_EQ(file->events.size(), 1u);
    // The handler is given as an offset into the code, and start labels the first instruction.
    EXPECT_EQ(file->events[0].offset, 0u);
    // push takes an opcode and a 4-byte operand, pop and ret one byte each: 5 + 1 + 1 = 7. The
    // three trailer bytes are left out.
    EXPECT_EQ(file->code.size(), 7u);
}

TEST(ScriptFile, every_cut_of_a_valid_file_is_refused_without_a_crash) {
    const auto bytes = assemble_maki_or_fail(R"(
        class System
        class Timer
        var sys System listen
        var t Timer create
        var out string "out"
        event sys onScriptLoaded start
        start: push sys; push "hello"; push out; call System.setPublicString argc 2; pop; ret
    )");
    // The whole file has to be readable first; otherwise the refusals below would prove nothing
    // about cutting it.
    ASSERT_TRUE(read(bytes));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const auto file = read(cut);
        ASSERT_FALSE(file) << "a file cut at " << length << " bytes was read";
        // A count read from a shorter file may also fail the table-size check first.
        EXPECT_TRUE(file.error() == (ScriptFileError{ScriptFileErrorKind::Truncated, "truncated script"}) ||
                    file.error() == (ScriptFileError{ScriptFileErrorKind::Malformed, "bad table size"}))
            << length;
    }
}

TEST(ScriptFile, writes_guid_texts_in_upper_case_with_the_first_three_fields_little_endian) {
    const std::uint8_t raw[16] = {0x99, 0xE1, 0xE3, 0x4E, 0x36, 0xC6, 0xEC, 0x4B,
                                  0x97, 0xCD, 0x78, 0xBC, 0x9C, 0x86, 0x28, 0xB0};
    // 99 E1 E3 4E is read backwards as 4EE3E199, 36 C6 as C636 and EC 4B as 4BEC. The last eight
    // bytes keep their order.
    EXPECT_EQ(guid_text(std::span<const std::uint8_t, 16>(raw, 16)), "{4EE3E199-C636-4BEC-97CD-78BC9C8628B0}");
}

}  // namespace
}  // namespace tolvex::wal::maki
