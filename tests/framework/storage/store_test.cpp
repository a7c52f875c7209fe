/*
 * Pins down what the in-memory store accepts and how its contents turn into the JSON image and
 * back. The first tests drive a MemoryStorage through set, get and remove, using the write counter
 * to tell a real change from a call that did nothing, and then compare its image byte for byte.
 * The later ones need no store: they hand literal images to decode_store and check what is taken
 * or refused, then encode values and decode the result. A decoded entry holds either its text or a
 * reference, a file name with a byte count, and the tests tell the two apart by whether the text
 * is null.
 */
#include "framework/core/engine_thread.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/store_file.h"

#include <gtest/gtest.h>

namespace framework::storage {
namespace {

class MemoryStore : public ::testing::Test {
protected:
    // The mark is set before the test body makes its store. TearDown runs even when an ASSERT ends
    // the body early, so the mark does not carry over into the next test.
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override { core::mark_engine_thread(false); }
};

// The key counts towards the cap along with the value: "k" is 1 byte, so QUOTA_BYTES - 1 bytes of
// value land exactly on the cap.
TEST_F(MemoryStore, a_value_exactly_at_the_cap_is_taken_and_one_byte_more_is_refused) {
    MemoryStorage store;
    ASSERT_TRUE(store.set("k", std::string(QUOTA_BYTES - 1, 'x')).has_value());
    // The cap is on one value: a second value as large as the first is taken too.
    ASSERT_TRUE(store.set("j", std::string(QUOTA_BYTES - 1, 'x')).has_value());
    // One more byte of key is enough to go over: 2 + (QUOTA_BYTES - 1) = QUOTA_BYTES + 1, the
    // total the error reports.
    auto refused = store.set("k2", std::string(QUOTA_BYTES - 1, 'x'));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, SetError::Kind::Full);
    EXPECT_EQ(refused.error().total, QUOTA_BYTES + 1);
    EXPECT_EQ(refused.error().text, "storage is full: 67108865 bytes would exceed the quota of 67108864");
    EXPECT_FALSE(store.get("k2").has_value());
    // A refused overwrite must leave the old value in place, which is why the first byte is still
    // 'x' and not 'z'.
    EXPECT_FALSE(store.set("k", std::string(QUOTA_BYTES, 'z')).has_value());
    EXPECT_EQ(store.get("k")->front(), 'x');
}

TEST_F(MemoryStore, a_byte_identical_set_and_removing_an_absent_key_change_nothing) {
    MemoryStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    store.remove("tolvex.player.queue");
    // One write after three calls: the repeated set and the removal of an absent key are not
    // counted, while removing a present key below is.
    EXPECT_EQ(store.writes(), 1u);
    store.remove("tolvex.settings");
    EXPECT_EQ(store.writes(), 2u);
    EXPECT_FALSE(store.get("tolvex.settings").has_value());
}

TEST_F(MemoryStore, text_that_is_not_utf8_is_refused_because_the_file_could_not_hold_it) {
    MemoryStorage store;
    // 0xE9 opens a three-byte sequence that never comes, and 0xFF occurs nowhere in UTF-8. The
    // check covers keys as well as values.
    EXPECT_EQ(store.set("k", "caf\xe9").error().kind, SetError::Kind::NotUtf8);
    EXPECT_EQ(store.set("\xff", "x").error().kind, SetError::Kind::NotUtf8);
    // The explicit length keeps the text from ending at the NUL: 10 bytes up to the "é", which
    // takes 2. The two refused sets before it leave the write count at 1.
    EXPECT_TRUE(store.set("k", std::string("nul \0 and é", 12)).has_value());
    EXPECT_EQ(store.writes(), 1u);
}

// Keys are set out of order on purpose. The image sorts them by their bytes: B (0x42), Z (0x5A), t
// (0x74), then é (first byte 0xC3). Values are JSON texts stored as strings, so the two
// backslashes in the path become four.
TEST_F(MemoryStore, the_file_image_is_compact_in_byte_order_with_texts_escaped) {
    MemoryStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", R"({"language":"pt-BR","path":"C:\\x"})").has_value());
    ASSERT_TRUE(store.set("Z", "\n").has_value());
    ASSERT_TRUE(store.set("é", "[]").has_value());
    ASSERT_TRUE(store.set("B", "1").has_value());
    EXPECT_EQ(store.file_image(),
              R"({"B":"1","Z":"\n","tolvex.settings":"{\"language\":\"pt-BR\",\"path\":\"C:\\\\x\"}","é":"[]"})");
}

struct DecodeCase {
    std::string_view name;
    std::string_view image;
    bool readable;
};

// A value is either a string or a reference with exactly the members "file" and "bytes", in either
// order. The name in a reference must not lead out of the folder or start with a dot. These cases
// check acceptance alone; which duplicate wins is checked in decodes_what_it_encodes.
const DecodeCase DECODE_CASES[] = {
    {"empty_object", "{}", true},
    {"whitespace_around", " \n{\"a\":\"1\"}\r\n\t", true},
    {"a_key_given_twice_keeps_the_last", R"({"a":"1","a":"2"})", true},
    {"empty_file", "", false},
    {"not_json", "{not json", false},
    {"a_number_where_a_string_must_stand", R"({"tolvex.settings":1})", false},
    {"an_empty_object_as_a_value", R"({"a":{}})", false},
    {"a_reference_to_a_file_of_the_store", R"({"a":{"file":"a.1","bytes":3},"b":"2"})", true},
    {"a_reference_with_its_members_the_other_way_round", R"({"a":{"bytes":3,"file":"a.1"}})", true},
    {"a_reference_leading_out_of_the_folder", R"({"a":{"file":"../a.1","bytes":3}})", false},
    {"a_reference_to_a_hidden_name", R"({"a":{"file":".a","bytes":3}})", false},
    {"a_reference_without_its_size", R"({"a":{"file":"a.1"}})", false},
    {"a_reference_with_a_member_more", R"({"a":{"file":"a.1","bytes":3,"x":1}})", false},
    {"a_reference_with_a_negative_size", R"({"a":{"file":"a.1","bytes":-3}})", false},
    {"an_array", "[]", false},
    {"garbage_after_the_object", R"({"a":"1"} x)", false},
    {"truncated", R"({"a":"1)", false},
};

class DecodeStore : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeStore, takes_only_one_object_of_strings) {
    // The error is read only when there is one, since a successful result has none to give.
    auto entries = decode_store(GetParam().image);
    EXPECT_EQ(entries.has_value(), GetParam().readable) << (entries ? "" : entries.error());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Storage, DecodeStore, ::testing::ValuesIn(DECODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Images edited by hand may use every escape JSON has; each reads as JSON says, and what JSON refuses
// is refused.
TEST(StoreFile, reads_every_json_escape_and_refuses_what_json_refuses) {
    // A case without a text expects refusal. The surrogate pair d83c, dfb5 must join into one
    // character: 0x10000 + 0x3C * 0x400 + 0x3B5 = 0x1F3B5.
    const struct {
        std::string_view image;
        std::optional<std::string> text;
    } cases[] = {
        {R"({"k":"caf\u00e9 \u00E9"})", "caf\u00e9 \u00e9"},
        {R"({"k":"\ud83c\udfb5"})", "\U0001F3B5"},
        {R"({"k":"\/\b\f\n\r\t\"\\"})", "/\b\f\n\r\t\"\\"},
        {R"({"k":"nul \u0000 inside"})", std::string("nul \0 inside", 12)},
        {"{\"k\":\"\xc3\xa9 raw\"}", "\u00e9 raw"},
        {R"({"k":"\udc00"})", std::nullopt},      // a low surrogate alone
        {R"({"k":"\ud83c x"})", std::nullopt},    // a high surrogate without its low half
        {R"({"k":"\u12"})", std::nullopt},        // too few hex digits
        {R"({"k":"\x41"})", std::nullopt},        // no such escape
        {"{\"k\":\"tab\there\"}", std::nullopt},  // a raw control character
        {"{\"k\":\"\xff\"}", std::nullopt},       // a byte that is not UTF-8
        {R"({"k":"1",})", std::nullopt},          // a comma before the end
        {R"({"k" "1"})", std::nullopt},           // no colon
    };
    for (const auto& c : cases) {
        auto entries = decode_store(c.image);
        if (!c.text) {
            EXPECT_FALSE(entries.has_value()) << c.image;
            continue;
        }
        // Must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(entries.has_value()) << c.image << ": " << entries.error();
        EXPECT_EQ(*entries->at("k").text, *c.text) << c.image;
    }
}

TEST(StoreFile, decodes_what_it_encodes) {
    // The length 7 is needed because the text begins with a NUL. It mixes control characters, a
    // quote and a backslash with a slash and 0x7F, so the round trip covers characters that need
    // escaping and ones that may stand as they are.
    Entries entries{
        {"a", std::string("\0\x01\x1f\"\\/\x7f", 7)}, {"tolvex.library", "[{\"title\":\"“é”…\"}]"}, {"", ""}};
    auto back = decode_store(encode_texts(entries));
    ASSERT_TRUE(back.has_value()) << back.error();
    // Equal sizes together with the lookup of each key below rule out both lost and extra entries.
    ASSERT_EQ(back->size(), entries.size());
    for (const auto& [key, text] : entries)
        EXPECT_EQ(*back->at(key).text, text) << key;
    EXPECT_EQ(*decode_store(R"({"a":"1","a":"2"})")->at("a").text, "2");

    // A value in a file of its own stands as its reference and reads back as one, without a text.
    Values values{{"big", StoredValue{nullptr, "big.7", 5000}}, {"small", StoredValue{nullptr, {}, 0}}};
    // "small" gets a text and no file, the opposite of "big", so one image shows both forms side
    // by side. Its byte count is set by hand to match the text.
    values["small"].text = std::make_shared<const std::string>("1");
    values["small"].bytes = 1;
    const std::string image = encode_store(values);
    EXPECT_EQ(image, R"({"big":{"file":"big.7","bytes":5000},"small":"1"})");
    auto read = decode_store(image);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->at("big").file, "big.7");
    EXPECT_EQ(read->at("big").bytes, 5000u);
    // Decoding does not load the file a reference names, so the text pointer is null here and must
    // be checked before it is dereferenced.
    EXPECT_FALSE(read->at("big").text);
    EXPECT_EQ(*read->at("small").text, "1");
}

}  // namespace
}  // namespace framework::storage
