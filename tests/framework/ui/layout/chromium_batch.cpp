/*
 * Writes a batch of generated trees to a JSON file in a temporary folder, has the Python script
 * lay them out, and reads the boxes back from a second JSON file. Results carry no names: the
 * order of the trees is the only link between input and answer. The script's output goes to a log
 * file, which becomes the message when the run fails or finds no browser.
 */
#include "framework/ui/layout/chromium_batch.h"

#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace tolvex::testing {

namespace {

// What scripts/gen_layout_tests returns when it has no browser to run.
constexpr int SKIP_EXIT_CODE = 77;

// The environment variable wins, so a built test can be pointed at another source tree; otherwise
// the path fixed at compile time is used.
std::filesystem::path source_dir() {
    if (const auto* dir = std::getenv("TOLVEX_TEST_SOURCE_DIR"))
        return dir;
    return TOLVEX_LAYOUT_SOURCE_DIR;
}

}  // namespace

std::expected<std::vector<TreeBoxes>, ChromiumFailure> chromium_boxes(const std::vector<GeneratedTree>& trees) {
    TempFolder folder("tolvex-layout-trees");
    auto cases = nlohmann::json::array();
    for (const auto& tree : trees)
        cases.push_back({{"viewport", {tree.viewport_width, tree.viewport_height}}, {"tree", tree.tree}});
    write_file(folder / "trees.json", cases.dump());

    const auto command = "python3 '" + (source_dir() / "scripts/gen_layout_tests").string() + "' --trees '" +
                         (folder / "trees.json").string() + "' --boxes '" + (folder / "boxes.json").string() + "' > '" +
                         (folder / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // A run that did not exit normally has no exit code. It becomes -1, which falls under the
    // general failure below and not under the skip.
    const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exit_code == SKIP_EXIT_CODE)
        return std::unexpected(ChromiumFailure{ChromiumFailure::Kind::NotInstalled, read_file(folder / "log.txt")});
    if (exit_code != 0)
        return std::unexpected(ChromiumFailure{
            ChromiumFailure::Kind::Failed,
            "gen_layout_tests failed (exit " + std::to_string(exit_code) + "):\n" + read_file(folder / "log.txt")});

    // With exceptions turned off, a missing or broken answer gives a discarded value. That is not
    // an array, so the next check catches it.
    const auto answer = nlohmann::json::parse(read_file(folder / "boxes.json"), nullptr, false);
    if (!answer.is_array() || answer.size() != trees.size())
        return std::unexpected(ChromiumFailure{ChromiumFailure::Kind::Failed, "gen_layout_tests wrote no boxes"});
    std::vector<TreeBoxes> boxes;
    for (const auto& tree : answer) {
        auto& list = boxes.emplace_back();
        for (const auto& box : tree)
            list.push_back(
                ElementBox{box[0].get<float>(), box[1].get<float>(), box[2].get<float>(), box[3].get<float>()});
    }
    return boxes;
}

}  // namespace tolvex::testing
