/*
 * Compares a text with a stored file byte for byte, or writes the file when the environment asks
 * for it. The update switch is checked first, so an update run never reads the old file. Only when
 * the contents differ does first_difference split both into lines to word the error.
 */
#include "framework/testing/expected_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace framework::testing {

namespace {

// Only the exact value 1 turns writing on; unset, empty or "true" still compares.
bool update_requested() {
    const char* value = std::getenv("TOLVEX_UPDATE_EXPECTED");
    return value && std::string(value) == "1";
}

std::string first_difference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string left, right;
    for (int line = 1;; ++line) {
        const bool has_left = bool(std::getline(a, left));
        const bool has_right = bool(std::getline(b, right));
        if (!has_left && !has_right)
            return "the texts differ only in their line ends";
        if (!has_left || !has_right || left != right)
            return "line " + std::to_string(line) + ": expected \"" + (has_left ? left : "<end>") + "\", got \"" +
                   (has_right ? right : "<end>") + "\"";
    }
}

}  // namespace

std::expected<void, std::string> compare_with_expected(const std::string& actual,
                                                       const std::filesystem::path& expected_file) {
    if (update_requested()) {
        std::filesystem::create_directories(expected_file.parent_path());
        // Binary mode here and on reading keeps line ends untranslated, so the comparison sees the
        // same bytes on every platform.
        std::ofstream out(expected_file, std::ios::binary);
        out << actual;
        if (!out)
            return std::unexpected("cannot write " + expected_file.string());
        return {};
    }
    std::ifstream in(expected_file, std::ios::binary);
    if (!in)
        return std::unexpected(expected_file.string() + " is missing: run with TOLVEX_UPDATE_EXPECTED=1 to write it");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string expected = buffer.str();
    if (expected == actual)
        return {};
    return std::unexpected(expected_file.filename().string() + " differs, " + first_difference(expected, actual));
}

}  // namespace framework::testing
