#pragma once
// The mark of a skin at work. Before a skin is opened as the player's (activation), run for its preview,
// or built and started by the skinned player, its name is stored and the store is flushed to the disk, so
// that whatever ends the program from then on (a crash, an abort, a kill, memory running out, the quit's
// bound) leaves the mark behind. The mark covers the skin's own work, not a span of the program's life:
// it goes once a classic skin is decoded, a preview is made, or the skinned player has run the skin's
// first SKIN_FIRST_TICKS ticks; an activation whose skin the player does not run (the modern player is
// shown) ends its mark once the skin is loaded. At a quit the mark goes only when the skin's work is not
// what keeps it: a preview or decoding still running is waited for a while (SKIN_QUIT_WAIT) and keeps its
// mark if it does not end; a run that is still within its first ticks is merely cut short, unless those
// ticks have taken longer than SKIN_FIRST_TICKS_TIME. A mark found at the next start names the skin the
// program did not survive: that skin is held back, neither opened nor previewed by itself, until the user
// chooses it again. A record the store could not read this time is read again at each later use and on
// the waiting records' timer (persist/unread_records.h), and nothing in it is written over: once it reads,
// the last run's mark holds its skin back as at the start (unless this run marked that skin itself), the
// skins chosen meanwhile are released and the run's current mark is written.
// Engine thread only, but for the end of the blocking work (SkinWork::end, any thread); the flushes run
// on the blocking pool.

#include "framework/tasks/task.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

inline constexpr std::string_view SKIN_START_KEY = "tolvex.skins.start";
// The ticks of the skinned player a started skin must have run for its start to count as survived: its
// scripts have loaded, built their objects and answered their first timers by then.
inline constexpr std::uint32_t SKIN_FIRST_TICKS = 10;
// Past this, a run that has not ended its first ticks is overdue: a quit leaves its mark.
inline constexpr std::chrono::seconds SKIN_FIRST_TICKS_TIME{5};
// How long a quit waits for a preview or a decoding to end before it leaves the skin's mark.
inline constexpr std::chrono::milliseconds SKIN_QUIT_WAIT{1000};

enum class SkinStage : std::uint8_t { Start, Preview };

// Stores the mark of `file` at `stage` in place of any other and waits until the store wrote it (or gave
// up, which is logged). Gives the mark's number for clear_skin_mark (0, and nothing stored, once the quit
// has settled the marks).
[[nodiscard]] framework::tasks::Task<std::uint64_t> mark_skin_stage(std::string file, SkinStage stage);
// Removes the mark when it is still the one numbered `mark` (a later mark stays, and 0 names none), and
// has the removal written; once the quit has settled the marks, nothing changes.
void clear_skin_mark(std::uint64_t mark);

// The end of the blocking work under a mark (a decoding, a preview), which a quit waits for.
class SkinWork {
public:
    // Any thread: the work ended, however.
    void end();
    // Whether it ended within `wait`.
    [[nodiscard]] bool wait_for_end(std::chrono::milliseconds wait);

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_is_ended = false;  // guarded by m_mutex
};
using SkinWorkRef = std::shared_ptr<SkinWork>;

// The blocking work of the mark numbered `mark` begins: its end is to be told on the returned handle.
[[nodiscard]] SkinWorkRef begin_skin_work(std::uint64_t mark);

// The skinned player builds and starts `file`: a mark of that file (an activation's) is taken over, any
// other is replaced by one that is written before this returns. Gives the run's mark.
[[nodiscard]] std::uint64_t mark_skin_run(const std::string& file);
// The run's first ticks are done: its mark goes (logged once the disk has it).
void end_skin_run(std::uint64_t mark);

// Settles the mark when the program quits normally (a quit hook while the current owner lives), as the
// header says; `wait` is how long blocking work is waited for. Called once at start.
void settle_skin_mark_at_quit(std::chrono::milliseconds wait = SKIN_QUIT_WAIT);

// The skin of the mark the last run left, or none; it joins the held-back skins and the mark goes. Called
// once at start, before any skin is opened.
[[nodiscard]] std::optional<std::string> take_ended_skin();
[[nodiscard]] bool is_held_back(std::string_view file);
// The user chose the skin: it is opened and previewed by itself again.
void release_held_back(std::string_view file);
// Forgets the held-back skins that are no longer installed.
void keep_held_back_of(const std::vector<std::string>& installed);

}  // namespace tolvex::skins
