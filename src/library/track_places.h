#pragma once
// TrackPlaces: where the tracks of a list stand by id, in one open-addressing table of positions (a
// node-based map of 200,000 ids spends most of its time allocating and chasing its nodes). The table
// keeps no reference to the list: each look-up is handed the list it was made from, and compares ids
// there, so a table of an older list can only miss, never name a track of another id.
// Made anywhere; then read-only, any thread.

#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::library {

class TrackPlaces {
public:
    TrackPlaces() = default;
    // The tracks of `tracks`, or only those of `only_source` when it is given.
    explicit TrackPlaces(const std::vector<Track>& tracks, std::string_view only_source = {});

    // The position of the first track with this id, or of the first whose id has this track_id_key.
    [[nodiscard]] std::optional<std::uint32_t> find(const std::vector<Track>& tracks, std::string_view id) const;
    [[nodiscard]] std::optional<std::uint32_t> find_key(const std::vector<Track>& tracks, std::uint64_t key) const;

private:
    struct Slot {
        std::uint32_t position;
        std::uint32_t key_bits;  // the key's upper half, so that most slots are passed without reading a track
    };
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFF;

    template <class Same>
    std::optional<std::uint32_t> probe(const std::vector<Track>& tracks, std::uint64_t key, Same&& same) const;

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

}  // namespace tolvex::library
