#pragma once
// KeyStates: what the file store knows of each key's kept text, in one table, for the keys it does not
// simply know: a key is Known unless its row says otherwise, so a store read cleanly keeps no row and pays
// nothing per key. Each of the store's questions about a key (may it be set? does a read answer
// Unreadable? may flush() answer true?) is asked of this table.
// Engine thread (the store's); has_refused_change() any thread.

#include "framework/storage/store_lock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework::storage {

enum class KeyState {
    Known,  // its kept text was read, or found gone, or replaced by a change that went through
    Held,   // its last get or read answered Unreadable: the kept text was not seen
    // Changed while the small file was not read: a get sees the change, which waits to be laid over what
    // the small file holds once it is read (blind_change_wins()).
    Blind,
    Unreachable,  // a large value of a values folder that is not read this run: reads as Unreadable
    Damaged,      // its file is damaged and could not be set aside: reads as absent; the file stays named
};

// A change made while the small file could not be read: what could be seen of the small file then.
struct BlindChange {
    std::optional<SmallFileMark> seen;  // the small file's mark at the change; nothing when it could not be told
    std::int64_t made_at_ns = 0;        // the wall clock at the change, on the clock file times are taken from
};

// The moment of a blind change, now.
[[nodiscard]] BlindChange blind_change_now(const std::optional<SmallFileMark>& seen);

// Whether a change made blind replaces what the small file holds once it is read (`read` marks the file
// read): only when no copy of the program can have written the small file after the change was made. The
// file must be the one the change saw; where the change saw nothing, the file must be older than the
// change (a tie goes to the file). A value another copy wrote later is newer than a change that never saw
// the store: that copy's value stays.
[[nodiscard]] bool blind_change_wins(const BlindChange& change, const SmallFileMark& read);

class KeyStates {
public:
    [[nodiscard]] KeyState state(std::string_view key) const;
    [[nodiscard]] bool is_empty() const { return m_rows.empty(); }

    // The transitions. A read found no text this time: Known or Held -> Held (other states stay).
    void hold(std::string_view key);
    // A read found the kept text, or found it gone for good: Held -> Known.
    void release(std::string_view key);
    // A set or remove went through: any state -> Known, or Blind while the small file is not read; a
    // refused change of the key is replaced.
    void change(std::string_view key, std::optional<BlindChange> blind);
    // A set or remove of a held key was refused: noted until a change of the key goes through.
    void refuse(std::string_view key);
    void make_unreachable(std::string_view key);
    void make_damaged(std::string_view key);
    // The small file is read: every Blind key -> Known, handed over with its change.
    [[nodiscard]] std::vector<std::pair<std::string, BlindChange>> take_blind();

    // True the first time the key's file fails to read since it last read: the failure is logged once.
    [[nodiscard]] bool note_failure_logged(std::string_view key);

    // A refused change has not been replaced by one that went through. Any thread.
    [[nodiscard]] bool has_refused_change() const { return m_refused.load(std::memory_order_relaxed) > 0; }
    // Debug builds: the count of refused changes is the rows', and no row says nothing.
    void check_invariants() const;

private:
    struct Row {
        KeyState state = KeyState::Known;
        bool has_refused_change = false;
        bool is_failure_logged = false;
        BlindChange blind;
    };
    using Rows = std::map<std::string, Row, std::less<>>;

    Row& row(std::string_view key);
    // Drops a row that says nothing more than Known.
    void tidy(Rows::iterator found);
    void set_refused(Row& row, bool refused);

    Rows m_rows;
    std::atomic<std::size_t> m_refused{0};
};

}  // namespace framework::storage
