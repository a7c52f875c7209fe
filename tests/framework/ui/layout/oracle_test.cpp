// The engine against Chromium: every case of every fixture, laid out from its JSON tree, must land within
// half a pixel of the box Chromium gave each element. The tables come from scripts/gen_layout_tests; the
// second group of tests checks that they still belong to the fixtures they name.

#include "framework/ui/layout/layout_document.h"
#include "framework/ui/layout/layout_tree.h"
#include "framework/ui/layout/square_text_measurer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui::layout {
namespace {

struct ExpectedBox {
    float x;
    float y;
    float width;
    float height;
};

struct OracleCase {
    std::string_view topic;
    std::string_view id;
    std::string_view skip_reason;
    std::string_view tree;
    std::vector<ExpectedBox> boxes;
};

const std::vector<OracleCase>& oracle_cases() {
    static const std::vector<OracleCase> cases = {
#include "oracle_case_index.inc"
    };
    return cases;
}

// The box every case root is laid out in, as the generator's page gives it.
constexpr float VIEWPORT_WIDTH = 1200;
constexpr float VIEWPORT_HEIGHT = 800;
constexpr float TOLERANCE = 0.5f;

std::filesystem::path source_dir() {
    if (const auto* dir = std::getenv("TOLVEX_TEST_SOURCE_DIR"))
        return dir;
    return TOLVEX_LAYOUT_SOURCE_DIR;
}

std::string describe(const ExpectedBox& box) {
    std::ostringstream text;
    text << box.x << " " << box.y << " " << box.width << " " << box.height;
    return text.str();
}

class OracleTest : public ::testing::TestWithParam<const OracleCase*> {};

TEST_P(OracleTest, matches_chromium) {
    const auto& oracle = *GetParam();
    if (!oracle.skip_reason.empty())
        GTEST_SKIP() << oracle.skip_reason;

    LayoutTree tree;
    const auto document = read_layout_document(oracle.tree, tree);
    ASSERT_TRUE(document) << document.error().message;
    for (const auto& element : document->elements) {
        if (element.text_node.is_valid())
            tree.set_measure(element.text_node, tolvex::testing::square_text_measurer(element.text, element.font_size));
    }
    tree.compute_layout(document->root, VIEWPORT_WIDTH, VIEWPORT_HEIGHT);

    ASSERT_EQ(document->elements.size(), oracle.boxes.size());
    std::ostringstream report;
    bool matches = true;
    for (std::size_t index = 0; index < oracle.boxes.size(); ++index) {
        const auto& actual = tree.box(document->elements[index].node);
        const ExpectedBox got{actual.x, actual.y, actual.width, actual.height};
        const auto& expected = oracle.boxes[index];
        const bool close = std::abs(got.x - expected.x) <= TOLERANCE && std::abs(got.y - expected.y) <= TOLERANCE &&
                           std::abs(got.width - expected.width) <= TOLERANCE &&
                           std::abs(got.height - expected.height) <= TOLERANCE;
        matches = matches && close;
        report << (close ? "   " : "!! ") << "element " << index << ": chromium " << describe(expected) << ", engine "
               << describe(got) << "\n";
    }
    EXPECT_TRUE(matches) << "boxes relative to the parent (x y width height):\n" << report.str();
}

std::vector<const OracleCase*> case_pointers() {
    std::vector<const OracleCase*> pointers;
    for (const auto& oracle : oracle_cases())
        pointers.push_back(&oracle);
    return pointers;
}

INSTANTIATE_TEST_SUITE_P(Chromium, OracleTest, ::testing::ValuesIn(case_pointers()), [](const auto& info) {
    return std::string(info.param->topic) + "_" + std::string(info.param->id);
});

// Where the engine differs from Chromium (deliberately, or by its float widths against Chromium's 1/64 px
// units), the fixture's row is skipped with the reason, and this
// table holds the engine's own box for the element that differs: the table of the fixture keeps Chromium's,
// so both stand side by side. A row fails when the engine starts agreeing (then the skip should go).
struct BrowserDifference {
    std::string_view topic;
    std::string_view id;
    std::size_t element;
    ExpectedBox engine;
};

constexpr BrowserDifference BROWSER_DIFFERENCES[] = {
    // Percentage margins resolve once, against the container's final width; Chromium stretched the item with
    // margins resolved at the width its container had while being measured (0 px, so no margins).
    {"flex_wrap", "stretched_item_keeps_percent_margins_of_its_final_container_width", 4, {120, 120, 0, 0}},
    {"flex_wrap", "stretched_text_keeps_percent_margins_of_its_final_container_width", 2, {0, 0, 10, 0}},
    // The same below a row item that shrank: Chromium stretched with margins of its width before shrinking.
    {"flex_wrap", "stretched_text_keeps_percent_margins_of_its_shrunk_container_width", 7, {4.54f, 4.54f, 60, 42.92f}},
    // Chromium breaks text at widths rounded to 1/64 px; the engine's line-fit allowance covers widths rounded
    // up (a percentage margin taken away), so at a percentage width rounded down it keeps a word Chromium wraps.
    {"text", "text_at_a_line_width_chromium_rounded_down_wraps", 3, {1.5f, 1.5f, 211.2f, 20}},
};

TEST(BrowserDifferences, engine_keeps_its_own_box_where_chromium_differs) {
    for (const auto& difference : BROWSER_DIFFERENCES) {
        const auto found = std::ranges::find_if(oracle_cases(), [&](const OracleCase& oracle) {
            return oracle.topic == difference.topic && oracle.id == difference.id;
        });
        ASSERT_NE(found, oracle_cases().end()) << difference.id;
        EXPECT_FALSE(found->skip_reason.empty()) << difference.id << " should be skipped with the reason";
        LayoutTree tree;
        const auto document = read_layout_document(found->tree, tree);
        ASSERT_TRUE(document) << document.error().message;
        for (const auto& element : document->elements) {
            if (element.text_node.is_valid())
                tree.set_measure(element.text_node,
                                 tolvex::testing::square_text_measurer(element.text, element.font_size));
        }
        tree.compute_layout(document->root, VIEWPORT_WIDTH, VIEWPORT_HEIGHT);
        const auto& actual = tree.box(document->elements.at(difference.element).node);
        const ExpectedBox got{actual.x, actual.y, actual.width, actual.height};
        const auto close = [](const ExpectedBox& a, const ExpectedBox& b) {
            return std::abs(a.x - b.x) <= TOLERANCE && std::abs(a.y - b.y) <= TOLERANCE &&
                   std::abs(a.width - b.width) <= TOLERANCE && std::abs(a.height - b.height) <= TOLERANCE;
        };
        const auto& chromium = found->boxes.at(difference.element);
        EXPECT_TRUE(close(got, difference.engine)) << difference.id << ": engine " << describe(got);
        EXPECT_FALSE(close(got, chromium)) << difference.id << ": the engine now agrees with chromium";
    }
}

// The same cases through the tolvex-layout tool, which measures text with Qt in the square test font and
// prints boxes relative to the root. Skipped where the tool is not built (the sanitizer build has no tools).
class ToolTest : public ::testing::TestWithParam<const OracleCase*> {};

const std::filesystem::path& square_font_file() {
    static tolvex::testing::TempFolder const folder("tolvex-layout-font");
    static std::filesystem::path const font = [] {
        auto const path = folder / "square.ttf";
        auto const command = "python3 '" + (source_dir() / "scripts/gen_layout_tests").string() + "' --write-font '" +
                             path.string() + "'";
        return std::system(command.c_str()) == 0 ? path : std::filesystem::path{};
    }();
    return font;
}

TEST_P(ToolTest, matches_chromium) {
    const auto& oracle = *GetParam();
    if (!oracle.skip_reason.empty())
        GTEST_SKIP() << oracle.skip_reason;
    const auto* binary_dir = std::getenv("TOLVEX_TEST_BINARY_DIR");
    const auto tool =
        binary_dir ? std::filesystem::path(binary_dir) / "tools/tolvex-layout/tolvex-layout" : std::filesystem::path{};
    if (tool.empty() || !std::filesystem::exists(tool))
        GTEST_SKIP() << "tolvex-layout is not built in this tree";
    ASSERT_FALSE(square_font_file().empty()) << "could not write the square test font";

    // Expected boxes relative to the root, from the table's boxes relative to each parent.
    LayoutTree tree;
    const auto document = read_layout_document(oracle.tree, tree);
    ASSERT_TRUE(document) << document.error().message;
    ASSERT_EQ(document->elements.size(), oracle.boxes.size());
    std::vector<ExpectedBox> expected(oracle.boxes.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        expected[index] = oracle.boxes[index];
        if (index == 0) {
            expected[index].x = expected[index].y = 0;
            continue;
        }
        const auto parent = tree.parent(document->elements[index].node);
        for (std::size_t before = 0; before < index; ++before) {
            if (document->elements[before].node == parent) {
                expected[index].x += expected[before].x;
                expected[index].y += expected[before].y;
            }
        }
    }

    tolvex::testing::TempFolder folder("tolvex-layout-case");
    tolvex::testing::write_file(folder / "tree.json", oracle.tree);
    const auto command = "'" + tool.string() + "' --font '" + square_font_file().string() + "' < '" +
                         (folder / "tree.json").string() + "' > '" + (folder / "boxes.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::istringstream lines(tolvex::testing::read_file(folder / "boxes.txt"));
    std::ostringstream report;
    bool matches = true;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        ExpectedBox got{};
        ASSERT_TRUE(lines >> got.x >> got.y >> got.width >> got.height) << "too few lines from the tool";
        const bool hidden =
            oracle.boxes[index].width == 0 && oracle.boxes[index].height == 0 && got.width == 0 && got.height == 0;
        const bool close = hidden || (std::abs(got.x - expected[index].x) <= TOLERANCE &&
                                      std::abs(got.y - expected[index].y) <= TOLERANCE &&
                                      std::abs(got.width - expected[index].width) <= TOLERANCE &&
                                      std::abs(got.height - expected[index].height) <= TOLERANCE);
        matches = matches && close;
        report << (close ? "   " : "!! ") << "element " << index << ": chromium " << describe(expected[index])
               << ", tolvex-layout " << describe(got) << "\n";
    }
    EXPECT_TRUE(matches) << "boxes relative to the root (x y width height):\n" << report.str();
}

INSTANTIATE_TEST_SUITE_P(Chromium, ToolTest, ::testing::ValuesIn(case_pointers()), [](const auto& info) {
    return std::string(info.param->topic) + "_" + std::string(info.param->id);
});

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int index = 0; index < length; ++index) {
        static constexpr char DIGITS[] = "0123456789abcdef";
        hex.push_back(DIGITS[digest[index] >> 4]);
        hex.push_back(DIGITS[digest[index] & 0xF]);
    }
    return hex;
}

// A fixture edited without running the generator leaves its table describing the old fixture.
TEST(OracleTables, each_table_names_its_fixture_as_it_is_now) {
    const auto generated = source_dir() / "tests/framework/ui/layout/generated";
    std::regex const header(R"(^// Generated by scripts/gen_layout_tests from (\S+) \(sha256 ([0-9a-f]{64})\)\.)");
    std::size_t tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(generated)) {
        std::ifstream file(entry.path());
        std::string first_line;
        std::getline(file, first_line);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(first_line, match, header)) << entry.path() << " lacks the generator's header";
        const auto fixture = tolvex::testing::read_file(source_dir() / match[1].str());
        ASSERT_FALSE(fixture.empty()) << match[1].str() << " is missing";
        EXPECT_EQ(sha256_hex(fixture), match[2].str())
            << match[1].str() << " changed since its table was generated: run scripts/gen_layout_tests";
        ++tables;
    }
    EXPECT_GT(tables, 0u);
}

TEST(OracleTables, every_fixture_has_a_table) {
    std::set<std::string> tables;
    for (const auto& entry : std::filesystem::directory_iterator(source_dir() / "tests/framework/ui/layout/generated"))
        tables.insert(entry.path().filename().string());
    for (const auto& entry : std::filesystem::directory_iterator(source_dir() / "tests/framework/ui/layout/fixtures")) {
        const auto table = entry.path().stem().string() + "_cases.inc";
        EXPECT_TRUE(tables.contains(table)) << entry.path().filename() << " has no table: run scripts/gen_layout_tests";
    }
}

}  // namespace
}  // namespace framework::ui::layout
