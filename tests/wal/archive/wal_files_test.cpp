// The skin archive and its includes: normalised paths, re-rooting, the newest of case twins, the entry caps, the
// include rules (relative first, depth, self-inclusion, missing files) and the caps a fan-out of includes runs into.

#include "wal/archive/wal_files.h"

#include "framework/log/log.h"
#include "support/zip_fixture.h"
#include "wal/archive/skin_includes.h"
#include "wal/model/skin_paths.h"

#include <gtest/gtest.h>

#include <ranges>

namespace tolvex::wal::archive {
namespace {

using model::normalize_skin_path;
using testing::make_zip;
using testing::ZipCompression;
using testing::ZipEntrySpec;

// The expected lists in these tests are in ascending key order, not archive order, so comparing
// whole vectors relies on the table iterating by key.
std::vector<std::string> table_keys(const SkinFileTable& table) {
    auto keys = table | std::views::keys;
    return {keys.begin(), keys.end()};
}

// Keys go in exactly as written, without normalisation, so a caller must spell them lower-case
// with forward slashes or lookups by normalised path will not find them.
SkinFileTable files_of(std::initializer_list<std::pair<const char*, std::string>> files) {
    SkinFileTable table;
    for (const auto& [key, bytes] : files)
        table.emplace(key, std::make_shared<const std::string>(bytes));
    return table;
}

// "skin.xml" expanded from the root, as the loader starts it.
std::expected<std::vector<xml::XmlElement>, LoadError> expand_skin(const SkinFileTable& table,
                                                                   xml::XmlBudget budget = {}) {
    // The chain holds the files that are open at the moment. It must be empty again after every
    // expansion, including one that ends in an error, which is why the check sits here and not in
    // the tests. The budget is a by-value parameter, so each call works on its own copy.
    IncludeChain chain;
    auto out = expand_include(table, "skin.xml", "", chain, 0, budget);
    EXPECT_TRUE(chain.empty());
    return out;
}

// Lists one level only; children of the given elements are not visited, so tests look at nested
// levels separately.
std::vector<std::string> element_names(const std::vector<xml::XmlElement>& elements) {
    std::vector<std::string> names;
    for (const xml::XmlElement& element : elements)
        names.push_back(element.name);
    return names;
}

TEST(WalPaths, ReferencesNormalise) {
    // The first row traces the general rule: backslashes become slashes, "scripts" is dropped by
    // the "..", "." vanishes and the rest is lower-cased, giving "img/play.png". A ".." at the
    // root is ignored, so "../../x" is "x". @SKINSPATH@ also swallows the folder name after it,
    // while @SKINPATH@ removes only itself. Without a slash after that folder name, or in the
    // middle of a path, the variable stays as literal text.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Scripts\\..\\Img/./Play.PNG", "img/play.png"},
        {"/a//b/", "a/b"},
        {"../../x", "x"},
        {"", ""},
        {"A\\B\\c.Maki", "a/b/c.maki"},
        {"./..", ""},
        // The skin's own folder through a skin variable is the root.
        {"@SKINSPATH@Komodo\\engine\\load.xml", "engine/load.xml"},
        {"@skinspath@Other/x.png", "x.png"},
        {"@SKINPATH@scripts/a.maki", "scripts/a.maki"},
        {"@SKINSPATH@alone", "@skinspath@alone"},
        {"img/@SKINPATH@x", "img/@skinpath@x"},
    };
    for (const auto& [reference, key] : cases)
        EXPECT_EQ(normalize_skin_path(reference), key) << reference;
}

TEST(WalFiles, ANestedSkinIsReRooted) {
    // The only skin.xml lies in "MySkin/", so that folder becomes the root: its prefix is cut from
    // the keys, "Other/readme.txt" falls outside and is dropped, and the folder entry itself
    // yields no key.
    const std::string bytes =
        make_zip({ZipEntrySpec{.name = "MySkin/", .is_folder = true}, ZipEntrySpec{"MySkin/Skin.XML", "<a/>"},
                  ZipEntrySpec{"MySkin/img/a.png", "png"}, ZipEntrySpec{"Other/readme.txt", "x"}});
    const auto table = open_wal_files(bytes);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table_keys(*table), (std::vector<std::string>{"img/a.png", "skin.xml"}));
    EXPECT_TRUE(is_modern_skin_archive(bytes));
}

TEST(WalFiles, ARootSkinXmlKeepsNestedOnesAndCaseTwinsKeepTheNewestThenTheFirst) {
    const std::int64_t day = tolvex::testing::noon_of(2003, 3, 14);
    // The root skin.xml prevents re-rooting, so "deep/skin.xml" stays an ordinary file. Three
    // spellings share the key "img/a.png": the second is a day newer than the first and replaces
    // it, while the third has the same date and does not. Only a strictly newer twin wins, which
    // is also why "first" survives for "img/b.png".
    const std::string bytes = make_zip({ZipEntrySpec{"skin.xml", "<root/>"},
                                        ZipEntrySpec{"deep/skin.xml", "<d/>"},
                                        {.name = "Img/A.png", .bytes = "older", .modified = day - 86'400},
                                        {.name = "img/a.PNG", .bytes = "newer", .modified = day},
                                        {.name = "IMG/a.png", .bytes = "as new, later", .modified = day},
                                        {.name = "img/B.png", .bytes = "first", .modified = day},
                                        {.name = "img/b.png", .bytes = "second", .modified = day}});
    const auto table = open_wal_files(bytes);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table_keys(*table), (std::vector<std::string>{"deep/skin.xml", "img/a.png", "img/b.png", "skin.xml"}));
    EXPECT_EQ(*table->at("img/a.png"), "newer");
    EXPECT_EQ(*table->at("img/b.png"), "first");
}

TEST(WalFiles, AnEntryOver32MiBIsLeftOut) {
    // The limit is inclusive: an entry of exactly 33,554,432 bytes is kept and one byte more is
    // left out. The oversized entry costs only itself, and the archive still opens.
    constexpr std::size_t CAP = 32 * 1024 * 1024;
    const std::string bytes =
        make_zip({ZipEntrySpec{"skin.xml", "<a/>"}, ZipEntrySpec{"exact.bin", std::string(CAP, '\0')},
                  ZipEntrySpec{"over.bin", std::string(CAP + 1, '\0')}});
    const auto table = open_wal_files(bytes);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table_keys(*table), (std::vector<std::string>{"exact.bin", "skin.xml"}));
    EXPECT_EQ(table->at("exact.bin")->size(), CAP);
}

TEST(WalFiles, ManyEntriesOfZerosStopAtTheInflatedCap) {
    std::vector<ZipEntrySpec> entries{ZipEntrySpec{"skin.xml", "<a/>"}};
    for (int i = 0; i < 40; ++i)
        entries.push_back(ZipEntrySpec{"zeros" + std::to_string(i), std::string(1024 * 1024, '\0')});
    const std::string bytes = make_zip(entries);
    // Forty entries of 1 MiB meet a total cap of 16 MiB. Each is far below the 32 MiB entry cap,
    // 41 entries are far below 4096, and even stored uncompressed they fit in 64 MiB, so only the
    // total can trip. Unlike a single oversized entry, this fails the whole open.
    const auto table = open_wal_files(
        bytes,
        {.max_archive_bytes = 64 << 20, .max_entries = 4096, .max_entry_bytes = 32 << 20, .max_total_bytes = 16 << 20});
    ASSERT_FALSE(table.has_value());
    EXPECT_EQ(table.error(),
              (LoadError{LoadErrorKind::OverArchiveCap, "the archive's entries are larger than 16 MiB together"}));
}

TEST(WalFiles, LyingAndCutArchivesCostNoMoreThanTheyDeclare) {
    std::string lying = make_zip(
        {ZipEntrySpec{"skin.xml", "<a/>"}, ZipEntrySpec{"big.bin", std::string(4096, 'z'), ZipCompression::Deflate}});
    // The header now promises 16 bytes while the deflate stream yields 4096. An entry that
    // disagrees with its declared size is left out, and the rest of the archive is still read.
    testing::set_declared_size(lying, "big.bin", 16);
    const auto table = open_wal_files(lying);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table_keys(*table), (std::vector<std::string>{"skin.xml"}));

    const std::string whole =
        make_zip({ZipEntrySpec{"skin.xml", "<a/>"}, ZipEntrySpec{"img.png", std::string(5000, 'q')}});
    // A zip ends with a directory and an end record of at least 22 bytes, so each of these cuts
    // damages that record, even the one that removes just 10 bytes. Both outcomes are accepted: a
    // table with no more than the two original entries, or a NotAnArchive error with the usual
    // prefix.
    for (const std::size_t cut : {whole.size() / 2, whole.size() - 10, std::size_t(30)}) {
        const std::string part = whole.substr(0, cut);
        const auto opened = open_wal_files(part);
        if (opened)
            EXPECT_LE(opened->size(), 2u);
        else
            EXPECT_TRUE(opened.error().kind == LoadErrorKind::NotAnArchive &&
                        opened.error().message.starts_with("not a zip archive ("))
                << opened.error();
    }
}

TEST(WalFiles, WhatIsNoModernSkinSaysSo) {
    const auto not_zip = open_wal_files("plain text");
    ASSERT_FALSE(not_zip.has_value());
    EXPECT_EQ(not_zip.error().kind, LoadErrorKind::NotAnArchive);
    // Only the fixed prefix and the closing bracket are pinned; the detail between them is free to
    // change.
    EXPECT_TRUE(not_zip.error().message.starts_with("not a zip archive (")) << not_zip.error();
    EXPECT_TRUE(not_zip.error().message.ends_with(")"));
    EXPECT_FALSE(is_modern_skin_archive("plain text"));
    // Being a readable zip is not enough: without a skin.xml the archive does not count as a
    // modern skin.
    EXPECT_FALSE(is_modern_skin_archive(make_zip({ZipEntrySpec{"main.bmp", "BM"}, ZipEntrySpec{"region.txt", ""}})));
}

TEST(WalFiles, ReferencesResolveRelativeFirstThenFromTheRoot) {
    // "a.xml" exists both in "xml" and at the root, so it shows which place is tried first;
    // "b.xml" exists only at the root and shows the fallback. No match in either place gives
    // nullopt.
    const SkinFileTable table =
        files_of({{"img/x.png", "root img"}, {"xml/a.xml", "in xml"}, {"a.xml", "at root"}, {"b.xml", "only root"}});
    EXPECT_EQ(resolve_skin_file(table, "xml", "../img/x.png"), "img/x.png");
    EXPECT_EQ(resolve_skin_file(table, "xml", "A.XML"), "xml/a.xml");
    EXPECT_EQ(resolve_skin_file(table, "xml", "b.xml"), "b.xml");
    EXPECT_EQ(resolve_skin_file(table, "xml", "c.xml"), std::nullopt);
}

TEST(WalIncludes, IncludesExpandWithTheirFolderStamped) {
    // An include element disappears and the elements of its file take its place in order, so the
    // root's children are "part" and "own". "more.xml" is found beside "parts.xml" because a
    // nested include resolves from the folder of the file that contains it. The "_dir" written in
    // the markup is overwritten with the real folder, "xml".
    const SkinFileTable table = files_of({
        {"skin.xml", R"(<w><include file="xml/parts.xml"/><own/></w>)"},
        {"xml/parts.xml", R"(<part _dir="lie"><include file="more.xml"/></part>)"},
        {"xml/more.xml", "<more/>"},
    });
    const auto out = expand_skin(table);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->size(), 1u);
    const xml::XmlElement& root = (*out)[0];
    EXPECT_EQ(xml::xml_attribute_or_empty(root, "_dir"), "");
    EXPECT_EQ(element_names(root.children), (std::vector<std::string>{"part", "own"}));
    EXPECT_EQ(xml::xml_attribute_or_empty(root.children[0], "_dir"), "xml");
    EXPECT_EQ(xml::xml_attribute_or_empty(root.children[1], "_dir"), "");
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].name, "more");
    EXPECT_EQ(xml::xml_attribute_or_empty(root.children[0].children[0], "_dir"), "xml");
}

TEST(WalIncludes, DepthSelfInclusionAndRepeats) {
    // f0 includes f1 ... each file is one element and the include of the next: skin.xml is depth 0.
    SkinFileTable chain;
    chain.emplace("skin.xml", std::make_shared<const std::string>(R"(<f0/><include file="f1.xml"/>)"));
    for (int i = 1; i <= 20; ++i) {
        chain.emplace("f" + std::to_string(i) + ".xml",
                      std::make_shared<const std::string>("<f" + std::to_string(i) + "/><include file=\"f" +
                                                          std::to_string(i + 1) + ".xml\"/>"));
    }
    // The capture starts before the first expansion, so the later check for an empty log covers
    // both the depth limit and self-inclusion.
    framework::log::Capture log;
    const auto deep = expand_skin(chain);
    ASSERT_TRUE(deep.has_value());
    // Elements f0 to f16 come from depths 0 to 16. The include of f17.xml would be depth 17 and is
    // dropped, yet the expansion still succeeds with what it has.
    ASSERT_EQ(deep->size(), 17u);  // skin.xml and 16 levels below it
    EXPECT_EQ(deep->back().name, "f16");

    // The include of me.xml inside itself is dropped because that file is still open. The second
    // include in skin.xml is expanded again because the first has finished by then, so repeats are
    // allowed and only cycles are cut.
    const SkinFileTable self = files_of({
        {"skin.xml", R"(<include file="me.xml"/><include file="me.xml"/>)"},
        {"me.xml", R"(<me/><include file="me.xml"/>)"},
    });
    const auto twice = expand_skin(self);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(element_names(*twice), (std::vector<std::string>{"me", "me"}));
    EXPECT_TRUE(log.records_of(ARCHIVE_LOG_TARGET).empty());

    // An include that cannot be resolved, or that names no file, is skipped with a warning and the
    // neighbouring elements are kept.
    const SkinFileTable missing = files_of({{"skin.xml", R"(<a/><include file="gone.xml"/><include/>)"}});
    const auto partial = expand_skin(missing);
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(element_names(*partial), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, ARCHIVE_LOG_TARGET, "wal: missing gone.xml"));
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, ARCHIVE_LOG_TARGET, "wal: missing "));
}

TEST(WalIncludes, ADoublingChainStopsAtACap) {
    // Each file includes the next twice: 2^16 copies of the last file's elements if nothing stopped it.
    SkinFileTable doubling;
    // d17.xml lies one level past the depth limit, so neither it nor the nonexistent d18.xml that
    // it names is ever opened.
    for (int i = 0; i <= 17; ++i) {
        const std::string name = i == 0 ? "skin.xml" : "d" + std::to_string(i) + ".xml";
        const std::string next = "d" + std::to_string(i + 1) + ".xml";
        doubling.emplace(name, std::make_shared<const std::string>("<n/><n/><include file=\"" + next +
                                                                   "\"/><include file=\"" + next + "\"/>"));
    }
    // Depth alone does not contain this: the levels 0 to 16 would yield 2 * (2^17 - 1) = 262,142
    // "n" elements, above the cap of 200,000. Running into the cap is an error, not a shortened
    // result.
    const auto out = expand_skin(doubling);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error(), (LoadError{LoadErrorKind::OverXmlCap, "the skin has more than 200000 XML elements"}));

    // The eighteen files hold 1026 bytes between them, so 4096 is exceeded only because a file's
    // bytes are charged again each time it is included.
    const auto bytes_cap = expand_skin(doubling, {.limits = {.max_total_bytes = 4096}});
    ASSERT_FALSE(bytes_cap.has_value());
    EXPECT_EQ(bytes_cap.error(),
              (LoadError{LoadErrorKind::OverXmlCap, "the skin's XML with its includes is larger than 4 KiB"}));
}

}  // namespace
}  // namespace tolvex::wal::archive
