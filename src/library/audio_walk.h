#pragma once
// The walk over chosen files and folders that finds the music and video files to read: folders are
// listed (following links), files kept by extension, and the kept paths sorted in path order. A folder
// reached a second time (a link back to a parent, or two links to one folder) is not listed again, so a
// link cycle ends; names that are not UTF-8 text and entries that cannot be read are skipped.
// Any thread (it runs on the blocking executor).

#include <cstddef>
#include <string>
#include <vector>

namespace tolvex::library {

// Caps on a walk over folders the user chose: deeper nesting than this is not a music collection, and
// the kept paths are bounded so one mistaken choice (a whole disk) cannot exhaust memory.
inline constexpr std::size_t MAX_WALK_DEPTH = 64;
inline constexpr std::size_t MAX_WALK_FILES = 200'000;

struct WalkResult {
    std::vector<std::string> paths;  // accepted files in path order; a file reached twice is kept twice
    bool reached_cap = false;        // MAX_WALK_FILES was reached and the walk stopped there
};

// Walks `roots` in the given order as a stack (the last pushed first); each folder's entries are pushed
// in the listing's order. A root or entry that is not a folder is kept when is_accepted_path holds.
[[nodiscard]] WalkResult walk_audio_paths(const std::vector<std::string>& roots);

}  // namespace tolvex::library
