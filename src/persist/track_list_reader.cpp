#include "persist/track_list_reader.h"

#include "framework/json/pull_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tolvex::persist {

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

// The shortest track the direct reader takes: {"id":"","source":"","title":"","locator":""}.
constexpr std::size_t SHORTEST_TRACK_BYTES = 45;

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

}  // namespace

std::optional<std::vector<Track>> read_track_list_direct(std::string_view text) {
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

}  // namespace tolvex::persist
