#pragma once
// The parts the two roads of the direct track list reader share (track_list_reader.cpp reads a text,
// track_list_file.cpp a file): one track read where a PullReader stands, the bytes where one written
// track ends and the next begins, and the making of a list's tracks while its pieces are read at once.
// Any thread; made_and_read() runs its pieces through framework/core/in_parallel.h.

#include "framework/json/pull_reader.h"
#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::persist::list_pieces {

// The shortest track the direct reader takes: {"id":"","source":"","title":"","locator":""}.
inline constexpr std::size_t SHORTEST_TRACK_BYTES = 45;

// Where a track of the written form begins after the one before: its first member's name follows.
inline constexpr std::string_view TRACK_JOIN = "},{\"";

// Each thread's share of a list read in pieces is cut into this many: the tracks of a piece are made
// before it is read, so the last pieces to be read are small ones.
inline constexpr std::size_t PIECES_PER_THREAD = 4;

// Where the pieces of a list of `size` bytes start: at 0, then at `count` - 1 even cuts, each moved on to
// the track after the first TRACK_JOIN that `find_join(from)` finds at or after it (npos: none, so no more
// pieces; nothing: the search failed). Nothing when the list makes fewer than two pieces or a search fails.
[[nodiscard]] std::optional<std::vector<std::uint64_t>> piece_starts(
    std::uint64_t size, std::size_t count, const std::function<std::optional<std::uint64_t>(std::uint64_t)>& find_join);

// Where each piece's tracks end in the whole list, from each piece's count of tracks and its size in
// bytes; nothing when a piece counts more tracks than its bytes have room for (a text holding a join).
struct PieceCount {
    std::size_t tracks = 0;
    std::uint64_t bytes = 0;
};
[[nodiscard]] std::optional<std::vector<std::size_t>> track_ends(const std::vector<PieceCount>& pieces);

// One track, in the form the program writes (members in any order, each once, the required ones given),
// into `track`; false for anything else.
[[nodiscard]] bool read_track(framework::json::PullReader& reader, Track& track);

// How many times `part` stands in `text`, none overlapping.
[[nodiscard]] std::size_t count_of(std::string_view text, std::string_view part);

// The list's tracks, `ends.back()` of them, made and read piece by piece: piece k's tracks end before
// ends[k] (each piece holds at least one), and read(k, tracks) reads that piece into its place in
// `tracks`. One thread must make a list's tracks, in order, and that is most of what the pieces wait for:
// the caller starts making them at once, and lets each piece's thread know once its tracks stand.
// Meanwhile the other threads make the pages the tracks go in ahead of it (the first touch of a page is
// most of the cost of filling it), then each reads its piece as soon as its tracks stand. The caller
// reads piece 0 last. Nothing when a piece fails.
[[nodiscard]] std::optional<std::vector<Track>> made_and_read(const std::vector<std::size_t>& ends,
                                                              const std::function<bool(std::size_t, Track*)>& read);

}  // namespace tolvex::persist::list_pieces
