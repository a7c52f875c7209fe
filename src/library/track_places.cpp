/*
 * Builds and searches a hash table with linear probing that maps a track's id key to its place in
 * the list. The constructor fills the table once. find and find_key differ only in the test they
 * hand to probe, which applies it to the caller's list.
 */
#include "library/track_places.h"

namespace tolvex::library {

TrackPlaces::TrackPlaces(const std::vector<Track>& tracks, std::string_view only_source) {
    // The size stays a power of two, as the mask needs, and at least twice the track count, so a
    // free slot ends every probe: 9 tracks give 32 slots.
    std::size_t size = 16;
    while (size < tracks.size() * 2)
        size *= 2;
    m_mask = size - 1;
    m_slots.assign(size, Slot{EMPTY, 0});
    // Tracks go in in list order, so of two with one id the earlier lies first on their common probe path.
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!only_source.empty() && tracks[i].source != only_source)
            continue;
        const std::uint64_t key = track_id_key(tracks[i].id);
        std::size_t slot = key & m_mask;
        while (m_slots[slot].position != EMPTY)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = Slot{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(key >> 32)};
    }
}

template <class Same>
std::optional<std::uint32_t> TrackPlaces::probe(const std::vector<Track>& tracks, std::uint64_t key,
                                                Same&& same) const {
    // A default-made table has no slots, so the loop's first read would be out of bounds.
    if (m_slots.empty())
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(key >> 32);
    for (std::size_t slot = key & m_mask; m_slots[slot].position != EMPTY; slot = (slot + 1) & m_mask) {
        const Slot& at = m_slots[slot];
        if (at.key_bits == bits && at.position < tracks.size() && same(tracks[at.position]))
            return at.position;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> TrackPlaces::find(const std::vector<Track>& tracks, std::string_view id) const {
    return probe(tracks, track_id_key(id), [id](const Track& track) { return track.id == id; });
}

std::optional<std::uint32_t> TrackPlaces::find_key(const std::vector<Track>& tracks, std::uint64_t key) const {
    return probe(tracks, key, [key](const Track& track) { return track_id_key(track.id) == key; });
}

}  // namespace tolvex::library
