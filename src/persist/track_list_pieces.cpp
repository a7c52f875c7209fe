#include "persist/track_list_pieces.h"

#include "framework/core/in_parallel.h"
#include "framework/core/make_pages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace tolvex::persist::list_pieces {

namespace {

using framework::json::PullReader;

// One bit per member of a track, to find a member given twice and the required ones missing.
enum Member : unsigned {
    NoMember = 0,
    Id = 1u << 0,
    Source = 1u << 1,
    Title = 1u << 2,
    Artist = 1u << 3,
    Album = 1u << 4,
    DurationMs = 1u << 5,
    Artwork = 1u << 6,
    Locator = 1u << 7,
    AddedMs = 1u << 8,
    Entry = 1u << 9,
};

constexpr unsigned REQUIRED = Id | Source | Title | Locator;

Member member_of(std::string_view key) {
    switch (key.size()) {
        case 2:
            return key == "id" ? Id : NoMember;
        case 5:
            return key == "title" ? Title : key == "album" ? Album : key == "entry" ? Entry : NoMember;
        case 6:
            return key == "source" ? Source : key == "artist" ? Artist : NoMember;
        case 7:
            return key == "artwork" ? Artwork : key == "locator" ? Locator : NoMember;
        case 8:
            return key == "added_ms" ? AddedMs : NoMember;
        case 11:
            return key == "duration_ms" ? DurationMs : NoMember;
        default:
            return NoMember;
    }
}

// Null or a text.
bool read_optional_string(PullReader& reader, std::optional<std::string>& out) {
    if (reader.take_null()) {
        out.reset();
        return true;
    }
    return reader.read_string(out.emplace());
}

bool read_member(PullReader& reader, Member member, Track& track) {
    switch (member) {
        case Id:
            return reader.read_string(track.id);
        case Source:
            return reader.read_string(track.source);
        case Title:
            return reader.read_string(track.title);
        case Artist:
            return reader.read_string(track.artist);
        case Album:
            return reader.read_string(track.album);
        case DurationMs: {
            if (reader.take_null()) {
                track.duration_ms.reset();
                return true;
            }
            std::uint64_t ms = 0;
            if (!reader.read_u64(ms))
                return false;
            track.duration_ms = ms;
            return true;
        }
        case Artwork:
            return read_optional_string(reader, track.artwork);
        case Locator:
            return reader.read_string(track.locator);
        case AddedMs:
            return reader.read_u64(track.added_ms);
        case Entry:
            return read_optional_string(reader, track.entry);
        case NoMember:
            break;
    }
    return false;
}

// The room of a list's tracks, whose pages are made a block at a time by whichever thread gets to a block
// first: the threads waiting for their tracks ahead of the one making them, which makes the first block
// itself and any later one none of them has taken. A block is the memory one page table maps (2 MB, 512
// pages of 4 KiB), whose entries are written under a lock of their own: threads making pages of one
// table wait for each other's turn, and with blocks of a quarter of that they spent a tenth of their time
// waiting.
class TrackRoom {
public:
    TrackRoom(Track* room, std::size_t tracks)
        : m_room(reinterpret_cast<char*>(room)),
          m_bytes(tracks * sizeof(Track)),
          m_lead(reinterpret_cast<std::uintptr_t>(m_room) % BLOCK_BYTES),
          m_blocks((m_lead + m_bytes + BLOCK_BYTES - 1) / BLOCK_BYTES) {}

    // Makes the pages of blocks nobody has taken yet, in order, until none is left.
    void make_blocks_ahead() {
        for (std::size_t block = m_next.fetch_add(1); block < m_blocks.size(); block = m_next.fetch_add(1))
            (void)take(block);
    }
    // Returns once the pages of the room's first `bytes` stand: blocks nobody took are made here, a block
    // another thread is making is waited for.
    void make_up_to(std::size_t bytes) {
        while (m_ready < std::min(bytes, m_bytes)) {
            const std::size_t block = (m_lead + m_ready) / BLOCK_BYTES;
            if (!take(block)) {
                for (auto state = m_blocks[block].load(std::memory_order_acquire); state != MADE;
                     state = m_blocks[block].load(std::memory_order_acquire))
                    m_blocks[block].wait(state, std::memory_order_acquire);
            }
            m_ready = end_of(block);
        }
    }

private:
    static constexpr std::size_t BLOCK_BYTES = 2 * 1024 * 1024;
    enum State : unsigned char { FREE, TAKEN, MADE };

    std::size_t start_of(std::size_t block) const { return block == 0 ? 0 : block * BLOCK_BYTES - m_lead; }
    std::size_t end_of(std::size_t block) const { return std::min(m_bytes, (block + 1) * BLOCK_BYTES - m_lead); }

    // Makes the block's pages when nobody has taken it; false when somebody has.
    bool take(std::size_t block) {
        auto expected = static_cast<unsigned char>(FREE);
        if (!m_blocks[block].compare_exchange_strong(expected, TAKEN, std::memory_order_acquire))
            return false;
        framework::core::make_pages(m_room + start_of(block), end_of(block) - start_of(block));
        m_blocks[block].store(MADE, std::memory_order_release);
        m_blocks[block].notify_all();
        return true;
    }

    char* const m_room;
    const std::size_t m_bytes;
    const std::size_t m_lead;  // how far into its first block the room begins
    std::vector<std::atomic<unsigned char>> m_blocks;
    std::atomic<std::size_t> m_next = 1;  // the first block no thread ahead has taken: the first is the maker's
    std::size_t m_ready = 0;              // the maker's own: how many bytes have their pages
};

}  // namespace

bool read_track(PullReader& reader, Track& track) {
    if (!reader.take('{'))
        return false;
    unsigned seen = 0;
    if (!reader.take('}')) {
        do {
            std::string_view key;
            if (!reader.read_plain_key(key) || !reader.take(':'))
                return false;
            const Member member = member_of(key);
            if (member == NoMember || (seen & member) != 0)
                return false;
            seen |= member;
            if (!read_member(reader, member, track))
                return false;
        } while (reader.take(','));
        if (!reader.take('}'))
            return false;
    }
    return (seen & REQUIRED) == REQUIRED;
}

std::optional<std::vector<std::uint64_t>> piece_starts(
    std::uint64_t size, std::size_t count, const std::function<std::optional<std::uint64_t>(std::uint64_t)>& find_join) {
    std::vector<std::uint64_t> starts{0};
    for (std::size_t k = 1; k < count; ++k) {
        const auto join = find_join(std::max<std::uint64_t>(k * (size / count), starts.back() + 1));
        if (!join)
            return std::nullopt;
        if (*join == std::string_view::npos)
            break;
        starts.push_back(*join + 2);  // at the track's brace
    }
    if (starts.size() < 2)
        return std::nullopt;
    return starts;
}

std::optional<std::vector<std::size_t>> track_ends(const std::vector<PieceCount>& pieces) {
    std::vector<std::size_t> ends;
    std::size_t total = 0;
    for (const auto& piece : pieces) {
        if (piece.tracks > piece.bytes / SHORTEST_TRACK_BYTES + 1)
            return std::nullopt;
        total += piece.tracks;
        ends.push_back(total);
    }
    return ends;
}

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::optional<std::vector<Track>> made_and_read(const std::vector<std::size_t>& ends,
                                                const std::function<bool(std::size_t, Track*)>& read) {
    namespace core = framework::core;
    std::vector<Track> tracks;
    tracks.reserve(ends.back());
    Track* const room = tracks.data();
    TrackRoom pages(room, ends.back());
    std::atomic<std::size_t> standing = 0;  // how many tracks have been made
    const bool read_all = core::all_in_parallel(ends.size(), [&](std::size_t k) {
        if (k == 0) {
            for (const std::size_t end : ends) {
                pages.make_up_to(end * sizeof(Track));
                while (tracks.size() < end)
                    tracks.emplace_back();
                standing.store(end, std::memory_order_release);
                standing.notify_all();
            }
        } else {
            pages.make_blocks_ahead();
            for (std::size_t now = standing.load(std::memory_order_acquire); now < ends[k];
                 now = standing.load(std::memory_order_acquire))
                standing.wait(now, std::memory_order_acquire);
        }
        return read(k, room);
    });
    if (!read_all)
        return std::nullopt;
    return tracks;
}

}  // namespace tolvex::persist::list_pieces
