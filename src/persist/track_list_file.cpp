#include "framework/core/in_parallel.h"
#include "framework/core/system_calls.h"
#include "framework/json/pull_reader.h"
#include "persist/track_list_pieces.h"
#include "persist/track_list_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

// The track list read straight from its file (track_list_reader.h): the file cut into pieces where one
// written track ends and the next begins, each piece's tracks counted, then made and read in place, each
// piece a block at a time through a room of its own.

namespace tolvex::persist {

namespace {

using framework::json::PullReader;
using namespace list_pieces;

// The room a piece of a list read from its file reads the file's bytes into, a block at a time: a part of
// the rooms' one allocation, or, once a track longer than that was met, an allocation of its own.
class FileRoom {
public:
    FileRoom(char* data, std::size_t size) : m_data(data), m_size(size) {}

    // Room for `bytes` more after the first `kept`, which stay.
    char* make_room(std::size_t kept, std::size_t bytes) {
        if (kept + bytes > m_size) {
            const std::size_t size = std::max(kept + bytes, 2 * m_size);
            auto grown = std::make_unique_for_overwrite<char[]>(size);
            if (kept > 0)
                std::memcpy(grown.get(), m_data, kept);
            m_grown = std::move(grown);
            m_data = m_grown.get();
            m_size = size;
        }
        return m_data;
    }

private:
    char* m_data;
    std::size_t m_size;
    std::unique_ptr<char[]> m_grown;
};

// The rooms of the pieces read at once, one for each thread that reads, each taken by a piece and given
// back when it is done. One allocation holds them, made and let go by the caller: a room made on each
// piece's own thread and let go by the caller gave that thread's heap back to the system a room at a
// time, 2 ms of the start.
class FileRooms {
public:
    FileRooms(std::size_t count, std::size_t block) : m_memory(std::make_unique_for_overwrite<char[]>(count * block)) {
        for (std::size_t k = 0; k < count; ++k) {
            m_rooms.emplace_back(m_memory.get() + k * block, block);
            m_free.push_back(k);
        }
    }

    // A room for one piece, given back when the piece is done.
    class Lent {
    public:
        Lent(FileRooms& rooms, std::size_t index) : m_rooms(rooms), m_index(index) {}
        ~Lent() { m_rooms.give_back(m_index); }
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        FileRoom& room() { return m_rooms.m_rooms[m_index]; }

    private:
        FileRooms& m_rooms;
        std::size_t m_index;
    };

    Lent lend() {
        const std::lock_guard lock(m_mutex);
        if (m_free.empty()) {
            // More pieces at once than threads were counted for: a room with an allocation of its own.
            m_rooms.emplace_back(nullptr, 0);
            m_free.push_back(m_rooms.size() - 1);
        }
        const std::size_t index = m_free.back();
        m_free.pop_back();
        return Lent(*this, index);
    }

private:
    void give_back(std::size_t index) {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(index);
    }

    std::unique_ptr<char[]> m_memory;
    std::mutex m_mutex;
    std::deque<FileRoom> m_rooms;  // a deque: a room lent out stays where it is while another is added
    std::vector<std::size_t> m_free;
};

// Exactly `size` bytes of the file from `at` into `data`: false when a read fails or the file ends first.
bool read_file_at(int fd, char* data, std::size_t size, std::uint64_t at) {
    while (size > 0) {
        const ssize_t got = framework::core::sys::read_some_at(fd, data, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Where the first TRACK_JOIN at or after `from` begins in the file of `bytes` bytes (npos: none), read a
// block at a time; false when a read fails.
bool find_join_in_file(int fd, std::uint64_t bytes, std::uint64_t from, std::size_t block, FileRoom& room,
                       std::uint64_t& found) {
    found = std::string_view::npos;
    while (from + TRACK_JOIN.size() <= bytes) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(block, bytes - from));
        char* data = room.make_room(0, size);
        if (!read_file_at(fd, data, size, from))
            return false;
        if (const std::size_t at = std::string_view(data, size).find(TRACK_JOIN); at != std::string_view::npos) {
            found = from + at;
            return true;
        }
        if (size < TRACK_JOIN.size())
            return true;
        from += size - (TRACK_JOIN.size() - 1);  // a join across the block's end is found in the next one
    }
    return true;
}

struct FilePiece {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::size_t first = 0;  // the index of its first track in the whole list
    std::size_t count = 0;
};

// The piece's next block, from `at` on, read into the room after the `kept` bytes at its start: `data` is
// the room, `size` the block's bytes, `at` moves past them. False when the read fails.
bool read_next_block(int fd, const FilePiece& piece, std::size_t block, FileRoom& room, std::size_t kept,
                     std::uint64_t& at, char*& data, std::size_t& size) {
    size = static_cast<std::size_t>(std::min<std::uint64_t>(block, piece.to - at));
    data = room.make_room(kept, size);
    if (!read_file_at(fd, data + kept, size, at))
        return false;
    at += size;
    return true;
}

// How many TRACK_JOINs the piece's bytes hold; false when a read fails.
bool count_joins_in_file(int fd, const FilePiece& piece, std::size_t block, FileRoom& room, std::size_t& joins) {
    joins = 0;
    std::size_t kept = 0;  // the last bytes of the block before, which may begin a join
    for (std::uint64_t at = piece.from; at < piece.to;) {
        char* data = nullptr;
        std::size_t size = 0;
        if (!read_next_block(fd, piece, block, room, kept, at, data, size))
            return false;
        const std::string_view seen(data, kept + size);
        joins += count_of(seen, TRACK_JOIN);
        // A join is longer than what is kept, so none is counted twice.
        kept = std::min(seen.size(), TRACK_JOIN.size() - 1);
        std::memmove(data, seen.data() + seen.size() - kept, kept);
    }
    return true;
}

// The tracks of the file's piece into tracks[first, first + count), read a block at a time: each block's
// bytes up to its last TRACK_JOIN are read as whole tracks each followed by its comma, and the rest is
// kept for the next block. True when the piece holds exactly those tracks and ends at the comma before
// the next piece's first track (or, for the last piece, at the list's end). A join inside a text cuts the
// text short, and its block then fails.
bool read_file_piece(int fd, const FilePiece& piece, bool first, bool last, std::size_t block, FileRoom& room,
                     Track* tracks) {
    std::size_t next = piece.first;
    const std::size_t end = piece.first + piece.count;
    std::size_t kept = 0;      // bytes read and not yet parsed, at the room's start
    std::size_t searched = 0;  // how many of them are known to hold no join
    bool opened = !first;
    for (std::uint64_t at = piece.from; at < piece.to;) {
        char* data = nullptr;
        std::size_t size = 0;
        if (!read_next_block(fd, piece, block, room, kept, at, data, size))
            return false;
        const std::size_t held = kept + size;
        const bool piece_end = at == piece.to;
        std::size_t cut = held;
        if (!piece_end) {
            const std::size_t join = std::string_view(data + searched, held - searched).rfind(TRACK_JOIN);
            if (join == std::string_view::npos) {
                // One track longer than the block: it is read on with the next one.
                kept = held;
                searched = held - std::min(held, TRACK_JOIN.size() - 1);
                continue;
            }
            cut = searched + join + 2;  // after the join's comma
        }
        PullReader reader(std::string_view(data, cut));
        if (!opened) {
            if (!reader.take('['))
                return false;
            opened = true;
        }
        for (;;) {
            if (next == end || !read_track(reader, tracks[next++]))
                return false;
            if (reader.take(',')) {
                if (reader.at_end())
                    break;
                continue;
            }
            // Only the list's last track is followed by its closing bracket.
            if (last && piece_end && reader.take(']') && reader.at_end())
                return next == end;
            return false;
        }
        kept = held - cut;
        searched = 0;
        std::memmove(data, data + cut, kept);
    }
    // The last piece ends at its bracket, which returned above.
    return !last && next == end;
}

// read_list_in_pieces() of a list read from its file rather than its text.
std::optional<std::vector<Track>> read_list_file_in_pieces(int fd, std::uint64_t bytes, const ListFileReading& how) {
    namespace core = framework::core;
    const std::size_t threads = core::pieces_for(static_cast<std::size_t>(bytes), how.piece_bytes);
    if (threads < 2)
        return std::nullopt;
    const std::size_t count = threads * PIECES_PER_THREAD;
    // As many rooms as threads read the pieces at once.
    FileRooms rooms(std::min(threads, core::MAX_PIECES), how.block_bytes);
    const auto found = piece_starts(bytes, count, [&](std::uint64_t from) -> std::optional<std::uint64_t> {
        std::uint64_t join = 0;
        if (!find_join_in_file(fd, bytes, from, how.block_bytes, rooms.lend().room(), join))
            return std::nullopt;
        return join;
    });
    if (!found)
        return std::nullopt;
    const auto& starts = *found;
    std::vector<FilePiece> pieces(starts.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].from = starts[k];
        pieces[k].to = k + 1 < starts.size() ? starts[k + 1] : bytes;
    }

    if (!core::all_in_parallel(pieces.size(), [&](std::size_t k) {
            std::size_t joins = 0;
            if (!count_joins_in_file(fd, pieces[k], how.block_bytes, rooms.lend().room(), joins))
                return false;
            pieces[k].count = 1 + joins;
            return true;
        }))
        return std::nullopt;
    std::vector<PieceCount> counts;
    for (const auto& piece : pieces)
        counts.push_back({piece.count, piece.to - piece.from});
    const auto ends = track_ends(counts);
    if (!ends)
        return std::nullopt;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        pieces[k].first = (*ends)[k] - pieces[k].count;
    auto tracks = made_and_read(*ends, [&](std::size_t k, Track* room) {
        return read_file_piece(fd, pieces[k], k == 0, k + 1 == pieces.size(), how.block_bytes, rooms.lend().room(),
                               room);
    });
    if (!tracks)
        return std::nullopt;
    // A file that grew meanwhile holds more than the list read.
    char more = 0;
    ssize_t after = 0;
    do
        after = core::sys::read_some_at(fd, &more, 1, static_cast<off_t>(bytes));
    while (after < 0 && errno == EINTR);
    if (after != 0)
        return std::nullopt;
    return tracks;
}

}  // namespace

std::optional<std::vector<Track>> read_track_list_file(int fd, std::uint64_t bytes, const ListFileReading& how) {
    if (how.piece_bytes == 0 || how.block_bytes < TRACK_JOIN.size())
        return std::nullopt;
    return read_list_file_in_pieces(fd, bytes, how);
}

}  // namespace tolvex::persist
