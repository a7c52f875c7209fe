#include "persist/track_list_reader.h"

#include "framework/core/in_parallel.h"
#include "framework/json/pull_reader.h"
#include "persist/track_list_pieces.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace tolvex::persist {

namespace {

using framework::json::PullReader;
using namespace list_pieces;

// At least the number of tracks in a list of the written form, which holds one brace per track (braces
// inside texts only add to it): the list is then made without moving tracks as it grows. Never more than
// the text could hold, so a text of braces alone does not reserve room for millions of tracks.
std::size_t track_room(std::string_view text) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        const void* found = std::memchr(at, '{', static_cast<std::size_t>(end - at));
        if (found == nullptr)
            break;
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return std::min(count, text.size() / SHORTEST_TRACK_BYTES);
}

// The list in one pass.
std::optional<std::vector<Track>> read_whole_list(std::string_view text) {
    PullReader reader(text);
    std::vector<Track> tracks;
    tracks.reserve(track_room(text));
    if (!reader.take('['))
        return std::nullopt;
    if (!reader.take(']')) {
        do {
            if (!read_track(reader, tracks.emplace_back()))
                return std::nullopt;
        } while (reader.take(','));
        if (!reader.take(']'))
            return std::nullopt;
    }
    if (!reader.at_end())
        return std::nullopt;
    return tracks;
}

// A list this long is read in pieces of about this size at once.
constexpr std::size_t PIECE_BYTES = 512 * 1024;

// Where one piece of a list read in pieces begins, and how many tracks it holds if no text holds TRACK_JOIN.
struct Piece {
    std::string_view text;
    std::size_t first = 0;  // the index of its first track in the whole list
    std::size_t count = 0;
};

// The tracks of `piece` into tracks[first, first + count): true when it holds exactly those, and ends
// at the comma before the next piece's first track (or, for the last piece, at the list's end).
bool read_piece(const Piece& piece, bool first, bool last, Track* tracks) {
    PullReader reader(piece.text);
    if (first && !reader.take('['))
        return false;
    for (std::size_t i = 0; i < piece.count; ++i) {
        if (!read_track(reader, tracks[piece.first + i]))
            return false;
        if (i + 1 < piece.count && !reader.take(','))
            return false;
    }
    if (last)
        return reader.take(']') && reader.at_end();
    return reader.take(',') && reader.at_end();
}

// The list cut into pieces where one track ends and the next begins, each read on its own thread straight
// into its place in the list. The places are found by their bytes alone, and so is the number of tracks
// in each piece; either may be wrong where a text holds those bytes, and then a piece does not read to
// its end with exactly that many tracks. Nothing when the list is not worth cutting or a piece fails;
// the caller then reads the list in one pass.
std::optional<std::vector<Track>> read_list_in_pieces(std::string_view text) {
    namespace core = framework::core;
    const std::size_t threads = core::pieces_for(text.size(), PIECE_BYTES);
    if (threads < 2)
        return std::nullopt;
    const std::size_t count = threads * PIECES_PER_THREAD;
    const auto found = piece_starts(text.size(), count, [text](std::uint64_t from) -> std::optional<std::uint64_t> {
        return text.find(TRACK_JOIN, static_cast<std::size_t>(from));  // npos when there is none
    });
    if (!found)
        return std::nullopt;
    const auto& starts = *found;
    std::vector<Piece> pieces(starts.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        pieces[k].text = text.substr(starts[k], end - starts[k]);
    }

    // The tracks of each piece are counted; then the list's tracks are made while the other threads make
    // the pages they go in ahead of it (making a page is most of the cost of filling it); then each piece
    // is read into its place.
    core::in_parallel(pieces.size(),
                      [&](std::size_t k) { pieces[k].count = 1 + count_of(pieces[k].text, TRACK_JOIN); });
    std::vector<PieceCount> counts;
    for (const auto& piece : pieces)
        counts.push_back({piece.count, piece.text.size()});
    const auto ends = track_ends(counts);
    if (!ends)
        return std::nullopt;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        pieces[k].first = (*ends)[k] - pieces[k].count;
    return made_and_read(*ends, [&](std::size_t k, Track* tracks) {
        return read_piece(pieces[k], k == 0, k + 1 == pieces.size(), tracks);
    });
}

}  // namespace

std::optional<std::vector<Track>> read_track_list_direct(std::string_view text) {
    if (auto in_pieces = read_list_in_pieces(text))
        return in_pieces;
    return read_whole_list(text);
}

}  // namespace tolvex::persist
