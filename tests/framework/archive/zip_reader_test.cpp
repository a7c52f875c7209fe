// The bounded ZIP reader: the file table in central-directory order over bytes and over a file, with each
// entry's recorded change time; archives that are not archives; every cap at its limit and one past it
// (archive size, entry count, entry size, total inflated); encrypted, damaged and lying entries beside
// good ones; and the fuzz entry on inputs made from real archives.

#include "framework/archive/zip_reader.h"

#include "support/temp_folder.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The fuzz target's entry point, declared here with the C linkage libFuzzer expects, so that the
// last test can call it as a plain function with inputs of its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using namespace framework::archive;
using tolvex::testing::make_zip;
using tolvex::testing::TempFolder;
using tolvex::testing::ZipCompression;
using tolvex::testing::ZipEntrySpec;

constexpr std::uint64_t MIB = 1024 * 1024;
// The caps a skin is read under.
constexpr ArchiveLimits SKIN_LIKE{
    .max_archive_bytes = 64 * MIB, .max_entries = 4096, .max_entry_bytes = 8 * MIB, .max_total_bytes = 64 * MIB};

enum class Source { Bytes, File };

// Runs each of its tests twice, once per Source, so that opening from memory and opening from a
// file must give the same results.
class ZipSource : public testing::TestWithParam<Source> {
protected:
    std::expected<ZipReader, ArchiveError> open(const std::string& bytes, const ArchiveLimits& limits) {
        // The tests pass temporaries such as make_zip(...), which are gone after the call. The
        // copy in the fixture lasts until the next open() or the end of the test, so a reader may
        // refer to it.
        m_bytes = bytes;
        if (GetParam() == Source::Bytes)
            return ZipReader::open_bytes(m_bytes, limits);
        // A test that opens several archives uses the same path each time, so a reader from an
        // earlier call should not be used after the next one.
        const auto path = m_folder / "archive.zip";
        tolvex::testing::write_file(path, m_bytes);
        return ZipReader::open_file(path, limits);
    }

private:
    // Fixture members outlive the locals of a test body, so the folder is still there when a
    // test's reader is destroyed.
    TempFolder m_folder;
    std::string m_bytes;
};

TEST_P(ZipSource, lists_every_entry_in_directory_order_and_reads_each_whole) {
    auto reader = open(
        make_zip({ZipEntrySpec{"Skin/Main.BMP", "main bytes"}, ZipEntrySpec{"skin/", "", ZipCompression::Deflate, true},
                  ZipEntrySpec{"a\\b\\TEXT.BMP", std::string(5000, 'x'), ZipCompression::Store},
                  ZipEntrySpec{"empty.txt", ""}}),
        SKIN_LIKE);
    ASSERT_TRUE(reader) << reader.error().message;
    const auto& entries = reader->entries();
    ASSERT_EQ(entries.size(), 4u);
    // Names are expected exactly as the archive has them: case is kept, and backslashes are not
    // turned into slashes.
    EXPECT_EQ(entries[0].name, "Skin/Main.BMP");
    EXPECT_EQ(entries[1].name, "skin/");
    EXPECT_EQ(entries[1].kind, EntryKind::Folder);
    EXPECT_EQ(entries[2].name, "a\\b\\TEXT.BMP");
    EXPECT_EQ(entries[2].kind, EntryKind::File);
    EXPECT_EQ(entries[2].declared_size, 5000u);
    // The index is the entry's position in the directory and is what read() takes, so the two must
    // agree.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].index, i);

    EXPECT_EQ(reader->read(0), std::string("main bytes"));
    // A folder has no content to read and gives an error, while the empty file at index 3 gives an
    // empty string. Index 4 is one past the last entry.
    EXPECT_EQ(reader->read(1).error().kind, EntryErrorKind::IsFolder);
    EXPECT_EQ(reader->read(2), std::string(5000, 'x'));
    EXPECT_EQ(reader->read(3), std::string());
    EXPECT_EQ(reader->read(4).error().kind, EntryErrorKind::NoSuchEntry);
    // Each read counts the bytes it inflated; the end check found nothing more.
    EXPECT_EQ(reader->inflated_bytes(), 10u + 5000u);
}

TEST_P(ZipSource, gives_each_entry_the_change_time_the_archive_records) {
    // Whole days: DOS times count in steps of two seconds.
    const std::int64_t JUNE_2001 = tolvex::testing::noon_of(2001, 6, 1);
    const std::int64_t MARCH_2003 = tolvex::testing::noon_of(2003, 3, 14);
    // Two different times show that each entry gets its own and not one time for the whole
    // archive.
    auto reader = open(make_zip({ZipEntrySpec{.name = "old/main.bmp", .bytes = "o", .modified = JUNE_2001},
                                 ZipEntrySpec{.name = "new/main.bmp", .bytes = "n", .modified = MARCH_2003}}),
                       SKIN_LIKE);
    ASSERT_TRUE(reader) << reader.error().message;
    ASSERT_EQ(reader->entries().size(), 2u);
    EXPECT_EQ(reader->entries()[0].modified, JUNE_2001);
    EXPECT_EQ(reader->entries()[1].modified, MARCH_2003);
}

TEST_P(ZipSource, refuses_what_is_no_archive_with_libzips_text) {
    const std::string archive = make_zip({{"main.bmp", std::string(3000, 'm')}, {"b.txt", "b"}});
    // A ZIP file has its directory and end record at the tail, so the first half of a real archive
    // has neither, though its start looks right.
    for (const std::string& bytes : {std::string("this is not a zip archive"), std::string(),
                                     archive.substr(0, archive.size() / 2), std::string(4096, '\0')}) {
        auto reader = open(bytes, SKIN_LIKE);
        ASSERT_FALSE(reader) << bytes.size();
        EXPECT_EQ(reader.error().kind, ArchiveErrorKind::NotAnArchive);
        EXPECT_FALSE(reader.error().message.empty());
    }
    // Beginning with the letters PK is not enough. The exact text is compared here, so a change in
    // libzip's wording would show up as a failure.
    EXPECT_EQ(open("PK not really", SKIN_LIKE).error().message, "Not a zip archive");
}

TEST_P(ZipSource, an_archive_of_exactly_the_size_cap_opens_and_one_byte_more_does_not) {
    const std::string archive = make_zip({{"main.bmp", "m"}});
    ArchiveLimits limits = SKIN_LIKE;
    // The cap is inclusive: an archive of exactly max_archive_bytes opens. The same archive is
    // then tried with the cap one byte lower, so nothing but the cap differs.
    limits.max_archive_bytes = archive.size();
    EXPECT_TRUE(open(archive, limits));
    limits.max_archive_bytes = archive.size() - 1;
    const auto refused = open(archive, limits);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ArchiveErrorKind::TooLarge);
    // The message names the cap and not the size of the archive.
    EXPECT_EQ(refused.error().message, "the file is larger than " + byte_count_text(archive.size() - 1));
}

// The last argument names the runs, so a failure reads as Archive/ZipSource with the test's name
// and "bytes" or "file" at the end.
INSTANTIATE_TEST_SUITE_P(Archive, ZipSource, testing::Values(Source::Bytes, Source::File),
                         [](const auto& info) { return info.param == Source::Bytes ? "bytes" : "file"; });

// Stored, empty entries with names of their own (e0, e1 and so on), so the number of entries is
// the only cap such an archive can come near.
std::vector<ZipEntrySpec> numbered_entries(std::size_t count) {
    std::vector<ZipEntrySpec> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(ZipEntrySpec{"e" + std::to_string(i), "", ZipCompression::Store});
    return entries;
}

TEST(ZipReader, refuses_more_entries_than_the_cap_also_in_a_zip64_archive) {
    const std::string at_cap = make_zip(numbered_entries(4096));
    const auto opened = ZipReader::open_bytes(at_cap, SKIN_LIKE);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->entries().size(), 4096u);

    const std::string over = make_zip(numbered_entries(4097));
    // Checks the archive itself first: if the fixture wrote another count, the refusal below would
    // prove nothing about the cap.
    EXPECT_EQ(declared_entry_count(over), 4097u);
    EXPECT_EQ(ZipReader::open_bytes(over, SKIN_LIKE).error(),
              (ArchiveError{ArchiveErrorKind::TooManyEntries, "the archive holds 4097 entries, more than 4096"}));

    // More than 65,535 entries need the ZIP64 end record, whose count is read before libzip lists them.
    const std::string huge = make_zip(numbered_entries(100'000));
    // The count in the plain end record is a 16-bit field and ends at 65,535, so an answer of
    // 100,000 can only come from the ZIP64 record.
    EXPECT_EQ(declared_entry_count(huge), 100'000u);
    EXPECT_EQ(ZipReader::open_bytes(huge, SKIN_LIKE).error().kind, ArchiveErrorKind::TooManyEntries);
}

// One size to try against a cap of 100 bytes. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores and must differ from the others.
struct EntrySizeCase {
    const char* name;
    std::size_t size;
    bool is_read;
};

constexpr EntrySizeCase ENTRY_SIZE_CASES[] = {
    {"an_entry_of_the_cap_is_read", 100, true},
    {"an_entry_one_byte_over_the_cap_is_refused", 101, false},
    {"a_far_larger_entry_is_refused", 100'000, false},
};

class EntrySize : public testing::TestWithParam<EntrySizeCase> {};

TEST_P(EntrySize, decides_by_the_declared_size) {
    ArchiveLimits limits = SKIN_LIKE;
    limits.max_entry_bytes = 100;
    // The repeated letter deflates to very little, so even the 100,000-byte case is a small
    // archive. What decides is the declared size, not the packed one.
    const std::string archive = make_zip({{"x.bmp", std::string(GetParam().size, 'x')}, {"y.txt", "y"}});
    auto reader = ZipReader::open_bytes(archive, limits);
    ASSERT_TRUE(reader);
    const auto x = reader->read(0);
    EXPECT_EQ(x.has_value(), GetParam().is_read);
    if (!GetParam().is_read) {
        EXPECT_EQ(x.error(), (EntryError{EntryErrorKind::TooLarge, "the entry is larger than 100 bytes"}));
        EXPECT_EQ(reader->inflated_bytes(), 0u);  // nothing of it was inflated
    }
    // Refusing one entry must leave the reader usable for the next.
    EXPECT_EQ(reader->read(1), std::string("y"));
}

INSTANTIATE_TEST_SUITE_P(Archive, EntrySize, testing::ValuesIn(ENTRY_SIZE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZipReader, a_zip_bomb_inflates_no_more_than_the_total_cap) {
    // Twelve entries of 8 MiB of zeros: about 100 KiB of archive that would inflate to 96 MiB.
    const std::string zeros(8 * MIB, '\0');
    // Each entry is exactly as large as the entry cap allows, and twelve are far below the cap of
    // 4096, so neither of those limits can refuse them. Only the total is left to do it.
    std::vector<ZipEntrySpec> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back(ZipEntrySpec{"bomb" + std::to_string(i) + ".bmp", zeros});
    const std::string bomb = make_zip(entries);
    // Makes sure that the zeros really were packed small; otherwise the archive would not be a
    // bomb at all.
    ASSERT_LT(bomb.size(), 1 * MIB);
    auto reader = ZipReader::open_bytes(bomb, SKIN_LIKE);
    ASSERT_TRUE(reader);
    std::size_t read = 0;
    // Goes on after the first refusal, so the eighth entry and the four after it must all give
    // OverTotal.
    for (const auto& entry : reader->entries()) {
        const auto bytes = reader->read(entry.index);
        if (bytes) {
            ++read;
            continue;
        }
        EXPECT_EQ(bytes.error().kind, EntryErrorKind::OverTotal);
    }
    // Seven fit into 64 MiB; the eighth would leave no room for the byte of its end check.
    EXPECT_EQ(read, 7u);
    EXPECT_LE(reader->inflated_bytes(), SKIN_LIKE.max_total_bytes);
    // Seven times 8 MiB is 56 MiB. The refused entries add nothing to the count, so they were
    // turned down before anything was inflated.
    EXPECT_EQ(reader->inflated_bytes(), 7 * 8 * MIB);
}

TEST(ZipReader, reports_encrypted_and_damaged_entries_and_reads_the_others) {
    // Not const, because the damage is done to these bytes in place. The entry to damage is
    // stored, not deflated, so its text stands in the archive as it is and can be found there.
    std::string archive = make_zip({ZipEntrySpec{"good1.txt", "first"},
                                    ZipEntrySpec{"secret.bmp", "hidden", ZipCompression::Deflate, false, true},
                                    ZipEntrySpec{"broken.bmp", "STORED-DATA-TO-DAMAGE", ZipCompression::Store},
                                    ZipEntrySpec{"good2.txt", "second"}});
    tolvex::testing::damage_first(archive, "STORED-DATA-TO-DAMAGE");
    auto reader = ZipReader::open_bytes(archive, SKIN_LIKE);
    ASSERT_TRUE(reader);
    // Encryption is known from the listing, before anything is read.
    EXPECT_TRUE(reader->entries()[1].is_encrypted);
    EXPECT_EQ(reader->read(0), std::string("first"));
    EXPECT_EQ(reader->read(1).error().kind, EntryErrorKind::Encrypted);
    const auto broken = reader->read(2);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind, EntryErrorKind::Damaged);
    // Stored data has no compressed stream that could break, so the changed content shows only in
    // the checksum.
    EXPECT_EQ(broken.error().message, "CRC error");
    EXPECT_EQ(reader->read(3), std::string("second"));
}

TEST(ZipReader, an_entry_that_lies_about_its_size_is_damaged_and_inflated_only_to_its_word) {
    // Two lies in opposite directions: the first entry holds 1 MiB but will declare 10 bytes, the
    // second holds 100 bytes but will declare 1000.
    std::string archive = make_zip({{"liar.bmp", std::string(1 * MIB, 'a')}, {"short.bmp", std::string(100, 'b')}});
    tolvex::testing::set_declared_size(archive, "liar.bmp", 10);
    tolvex::testing::set_declared_size(archive, "short.bmp", 1000);
    auto reader = ZipReader::open_bytes(archive, SKIN_LIKE);
    ASSERT_TRUE(reader);
    // The listing repeats what the archive says, true or not; the lie comes out only when the
    // entry is read.
    EXPECT_EQ(reader->entries()[0].declared_size, 10u);
    const auto liar = reader->read(0);
    ASSERT_FALSE(liar);
    EXPECT_EQ(liar.error().kind, EntryErrorKind::Damaged);
    EXPECT_EQ(reader->inflated_bytes(), 11u);  // ten declared bytes and the byte that gave it away
    const auto short_entry = reader->read(1);
    // Here the data ends after 100 bytes with 900 still promised, which must be an error and not a
    // shorter result.
    ASSERT_FALSE(short_entry);
    EXPECT_EQ(short_entry.error().kind, EntryErrorKind::Damaged);
}

TEST(ByteCountText, names_caps_in_the_largest_whole_unit) {
    // A unit is used only when it divides the count evenly: 512 * 1024 is no whole number of MiB
    // and becomes KiB, and one byte over 8 MiB falls all the way back to bytes.
    EXPECT_EQ(byte_count_text(64 * MIB), "64 MiB");
    EXPECT_EQ(byte_count_text(512 * 1024), "512 KiB");
    EXPECT_EQ(byte_count_text(1000), "1000 bytes");
    EXPECT_EQ(byte_count_text(8 * MIB + 1), "8388609 bytes");
}

TEST(ArchiveFuzzEntry, survives_cut_and_flipped_archives) {
    const std::string archive =
        make_zip({ZipEntrySpec{"main.bmp", std::string(2000, 'm')}, ZipEntrySpec{"folder/", "", {}, true},
                  ZipEntrySpec{"region.txt", "[normal]\nnumpoints=4\n", ZipCompression::Store},
                  ZipEntrySpec{"x.bin", std::string(70'000, 'z')}});
    std::vector<std::string> inputs = {archive, "", "PK", std::string(22, '\0')};
    // Cuts the archive at about sixteen evenly spaced lengths, beginning with a single byte, so
    // that the end falls into different parts of its structure.
    for (std::size_t cut = 1; cut < archive.size(); cut += archive.size() / 16)
        inputs.push_back(archive.substr(0, cut));
    // The seed is fixed and the standard defines the generator's sequence, so each run tries the
    // same inputs and a failure can be repeated.
    std::mt19937 random(23);
    for (int i = 0; i < 200; ++i) {
        std::string flipped = archive;
        // Overwrites up to four bytes at random places; fewer change when a place is drawn twice
        // or the new value equals the old one.
        for (int j = 0; j < 4; ++j)
            flipped[random() % flipped.size()] = char(random());
        inputs.push_back(std::move(flipped));
    }
    // Returning 0 is the small part of this check. The larger one is that no input makes the
    // reader crash, which would end the whole test program.
    for (const std::string& input : inputs)
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
}

}  // namespace
