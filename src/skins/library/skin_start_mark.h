#pragma once
// The mark of a skin being opened. Before a skin is opened as the player's (activation) or run for its
// preview, its name is stored and the store is flushed to the disk, so that whatever ends the program from
// then on (a crash, an abort, a kill, memory running out) leaves the mark behind; the mark goes once a
// classic skin is decoded, once a modern one's scripts have run for SKIN_SETTLE_TIME, once a preview is
// made, or when the program quits normally. A mark found at the next start names the skin the program did
// not survive: that skin is held back, neither opened nor previewed by itself, until the user chooses it
// again.
// Engine thread only; the flush waits on the blocking pool.

#include "framework/tasks/task.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

inline constexpr std::string_view SKIN_START_KEY = "tolvex.skins.start";
// How long an opened skin runs before its start counts as survived: its scripts have loaded and ticked
// hundreds of times by then.
inline constexpr std::chrono::seconds SKIN_SETTLE_TIME{20};

enum class SkinStage : std::uint8_t { Start, Preview };

// Stores the mark of `file` at `stage` in place of any other and waits until the store wrote it (or gave
// up, which is logged). Gives the mark's number for clear_skin_mark.
[[nodiscard]] framework::tasks::Task<std::uint64_t> mark_skin_stage(std::string file, SkinStage stage);
// Removes the mark when it is still the one numbered `mark`; a later mark stays, and 0 names none.
void clear_skin_mark(std::uint64_t mark);
// The same SKIN_SETTLE_TIME from now (a local task of the root owner's).
void clear_skin_mark_later(std::uint64_t mark);
// Removes any mark when the program quits normally (a quit hook while the current owner lives).
void clear_skin_mark_on_quit();

// The skin of the mark the last run left, or none; it joins the held-back skins and the mark goes. Called
// once at start, before any skin is opened.
[[nodiscard]] std::optional<std::string> take_ended_skin();
[[nodiscard]] bool is_held_back(std::string_view file);
// The user chose the skin: it is opened and previewed by itself again.
void release_held_back(std::string_view file);
// Forgets the held-back skins that are no longer installed.
void keep_held_back_of(const std::vector<std::string>& installed);

}  // namespace tolvex::skins
