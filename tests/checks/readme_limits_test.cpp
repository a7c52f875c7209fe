// The README's list of what the program does not do yet: every thing the program keeps out is on it, in
// a line of its own, and no line tells how something was tested instead of what is left out. Test thread
// only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

// The list's items, each joined into one line.
std::vector<std::string> limits_list() {
    std::ifstream file(std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "README.md");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> items;
    bool inside = false;
    std::string line;
    while (std::getline(text, line)) {
        if (line.starts_with("## ")) {
            inside = line == "## What it does not do yet";
            continue;
        }
        if (!inside || line.empty())
            continue;
        if (line.starts_with("- "))
            items.push_back(line.substr(2));
        else if (!items.empty() && line.starts_with("  "))
            items.back() += " " + line.substr(2);
        else
            ADD_FAILURE() << "a line of the list that is no item: " << line;
    }
    return items;
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ReadmeLimits, every_thing_kept_out_has_its_line) {
    const std::vector<std::string> items = limits_list();
    ASSERT_GE(items.size(), 10u);
    // Each group of words names one thing left out; all of a group stand in one item.
    const std::vector<std::vector<std::string>> kept_out = {
        {"$solid", "$gradient", "$polygon", "$wallpaper"},
        {"script", "new Text"},
        {"`File`", "`XmlDoc`"},
        {"script", "player's own settings", "version"},
        {"radio station", "ICY"},
        {"colour themes", "not applied"},
        {"YouTube", "Search"},
        {"dropped onto the window"},
    };
    for (const auto& words : kept_out) {
        std::size_t lines = 0;
        for (const std::string& item : items) {
            bool all = true;
            for (const std::string& word : words)
                all = all && holds(item, word);
            lines += all ? 1 : 0;
        }
        EXPECT_EQ(lines, 1u) << words.front() << " ... " << words.back();
    }
}

TEST(ReadmeLimits, no_line_tells_how_something_was_tested) {
    for (const std::string& item : limits_list())
        for (const char* word : {"test", "loopback", "stand-in", "tried"})
            EXPECT_FALSE(holds(item, word)) << item;
}

}  // namespace
}  // namespace tolvex::testing
