#pragma once
// Records whose kept text could not be read this time (a failure of the moment: an I/O error, too many open
// files), waiting for a read that finds them. A record is one or more keys its owner reads and writes as
// one (the queue and its position): while it waits, none of its keys is written or removed, since a
// position saved against a new queue would land on the old one at the next start, and a queue removed
// without its position would come back with no current item. It is read again by its owner on a timer
// that backs off from 1 s to 1 min, and soon after a save or removal of one of its keys was refused, until
// no key answers Unavailable; the owner then lays what the user changed meanwhile over what it read and
// saves the result, so "Tolvex keeps trying" holds for every record, not for the store alone.
// Engine thread only, like the storage; without an executor a record is read again only by its owner.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::persist {

// The first try comes this long after the record's load, and each later one twice as long after the one
// before, never more than LONGEST_READ_AGAIN: a disk that answers again within seconds brings the record
// back within seconds, and one that stays down costs one read a minute.
inline constexpr std::chrono::milliseconds FIRST_READ_AGAIN{1000};
inline constexpr std::chrono::milliseconds LONGEST_READ_AGAIN{60'000};

// The owner's new read. While it runs the record's keys are free, so what it saves goes through. It loads
// the keys again; while one of them still answers Unavailable it changes nothing and answers false (the
// record waits on, and its keys are held again). Otherwise it takes what it read with the run's changes
// laid over it, saves that, and answers true.
using ReadAgain = std::function<bool()>;

// Holds the record made of `keys` until `read_again` answers true. The current reactive owner's end
// forgets the record (and its timer), so a read never reaches an owner that is gone.
void await_record(std::vector<std::string> keys, ReadAgain read_again);

// Whether `key` belongs to a record that waits.
[[nodiscard]] bool is_awaited(std::string_view key);

// The first key of `key`'s record whose last load answered Unavailable, for the refusal of a key that was
// read; nothing when no key of a waiting record is such a one.
[[nodiscard]] std::optional<std::string> unread_key_of_record(std::string_view key);

// Reads every waiting record again now, as the timer would. For tests and for an owner that knows the
// store can read again.
void read_awaited_records_now();

// Reads the waiting record of `key` again now, as the timer would, for an owner that needs it before it
// acts (a mark that must reach the disk before a skin's work). True when no record of `key` waits after
// it; false while it still waits, and during the record's own read.
bool read_record_now(std::string_view key);

namespace detail {
// The last load of `key` answered Unavailable, or found it (or found it gone).
void note_load(std::string_view key, bool is_unavailable);
[[nodiscard]] bool was_unavailable(std::string_view key);
// A save or removal of `key` was refused for a text not read: its record is read again on a later turn
// (at once unless it was tried less than FIRST_READ_AGAIN ago).
void read_again_soon(std::string_view key);
// Forgets every record (persist::reset_for_tests).
void forget_unread_records();
}  // namespace detail

}  // namespace tolvex::persist
