// The README's commands as a newcomer copies them: every program it names by a path of the repository
// or of the build tree (build/ standing for this build's tree) is there and can be run, every such path
// it names is there, and the skin tool's line runs as written on a generated skin. Test thread only.

#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
    return fs::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
}

fs::path build_dir() {
    return fs::path(std::getenv("TOLVEX_TEST_BINARY_DIR"));
}

// The README's code: its `spans` and its indented lines, outside fenced blocks (the signing recipe has a
// test of its own).
std::vector<std::string> readme_code() {
    const std::string text = read_file(source_dir() / "README.md");
    std::vector<std::string> code;
    bool fenced = false;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.starts_with("```")) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        if (line.starts_with("    ") && line.find_first_not_of(' ') != std::string::npos && line[4] != '-') {
            code.push_back(line.substr(line.find_first_not_of(' ')));
            continue;
        }
        static const std::regex span("`([^`]+)`");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), span); it != std::sregex_iterator(); ++it)
            code.push_back((*it)[1].str());
    }
    return code;
}

std::vector<std::string> words_of(const std::string& command) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = command.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = command.find(' ', at);
        words.push_back(command.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return words;
}

// Where a path the README names stands: build/... in this build's tree, the rest in the repository;
// nothing for a word that names no path of either.
std::optional<fs::path> named_path(const std::string& word) {
    for (const char* top : {"scripts/", "tools/", ".ci/", "src/", "assets/", "tests/", "docs/", "bench/"})
        if (word.starts_with(top))
            return source_dir() / word;
    if (word.starts_with("build/"))
        return build_dir() / word.substr(6);
    return std::nullopt;
}

// A path with <placeholders> ("build/tests/<area>/<name>") names every file that fits it.
std::vector<fs::path> fitting(const fs::path& pattern) {
    std::vector<fs::path> found{fs::path()};
    for (const fs::path& part : pattern) {
        const std::string name = part.string();
        std::vector<fs::path> next;
        for (const fs::path& base : found) {
            if (name.starts_with("<") && name.ends_with(">")) {
                std::error_code error;
                for (const auto& entry : fs::directory_iterator(base, error))
                    next.push_back(entry.path());
            } else {
                next.push_back(base / part);
            }
        }
        found = std::move(next);
    }
    std::erase_if(found, [](const fs::path& p) { return !fs::exists(p); });
    return found;
}

bool is_runnable(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

TEST(ReadmeCommands, every_program_and_path_the_readme_names_is_there) {
    const std::vector<std::string> code = readme_code();
    ASSERT_GT(code.size(), 20u) << "the README's code was not found";
    int programs = 0;
    for (const std::string& command : code) {
        std::vector<std::string> words = words_of(command);
        // Variables set for the run ("TOLVEX_APPEARANCE=dark scripts/run.sh") come before the program.
        static const std::regex assignment("[A-Z_][A-Z0-9_]*=.*");
        std::erase_if(words, [first = true](const std::string& w) mutable {
            first = first && std::regex_match(w, assignment);
            return first;
        });
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto path = named_path(words[i]);
            if (!path)
                continue;
            const std::vector<fs::path> files = fitting(*path);
            EXPECT_FALSE(files.empty()) << "`" << command << "` names " << words[i] << ", which is not there";
            // A span that starts with a file of scripts/, tools/, .ci/ or build/ runs it; the others name
            // files and folders ("src/blocker/host_block_list.txt", "build/").
            const bool runs = i == 0 && !words[i].ends_with('/') &&
                              (words[i].starts_with("scripts/") || words[i].starts_with("tools/") ||
                               words[i].starts_with(".ci/") || words[i].starts_with("build/"));
            if (!runs || files.empty())
                continue;
            ++programs;
            EXPECT_TRUE(std::any_of(files.begin(), files.end(), is_runnable))
                << "`" << command << "` runs " << words[i] << ", which cannot be run";
        }
    }
    EXPECT_GE(programs, 8) << "the README's programs were not found";
}

// The skin tool's line, as the README gives it: FILE, then --render OUT.png.
TEST(ReadmeCommands, the_skin_tool_runs_as_written) {
    std::string line;
    for (const std::string& command : readme_code())
        if (command.find("tolvex-skin") != std::string::npos && command.find("FILE") != std::string::npos)
            line = command;
    ASSERT_FALSE(line.empty()) << "the README gives no line for the skin tool";
    const std::string program = words_of(line).front();
    const auto tool = named_path(program);
    ASSERT_TRUE(tool && is_runnable(*tool)) << program;

    const TempFolder folder("tolvex-readme");
    write_file(folder / "Fixture.wsz", presentable_skin(120, "Fixture"));
    const fs::path picture = folder / "out.png";
    const std::string run = "cd '" + folder.path().string() + "' && '" + tool->string() +
                            "' Fixture.wsz > report.txt 2>&1 && '" + tool->string() +
                            "' Fixture.wsz --render out.png >> report.txt 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << read_file(folder / "report.txt");
    EXPECT_TRUE(fs::exists(picture)) << read_file(folder / "report.txt");
}

}  // namespace
}  // namespace tolvex::testing
