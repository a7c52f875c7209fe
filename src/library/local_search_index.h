#pragma once
// LocalSearchIndex: the texts the local search looks in, kept lower-cased once instead of at every
// keystroke: for each candidate (the library's local tracks in library order, then the found files the
// library does not hold, in found order) "title artist album file-name", lower-cased by the full
// mapping, all in one text, a line each. A candidate is named by its number; `ref` tells where its track
// is. A query's words match a candidate when each is a substring of its line.
// Made in two steps: the candidates' texts are copied as they are on the engine thread (snapshot, which
// reads the lists), then lower-cased anywhere (lower_cased, the costly step), so a large library's index
// is built off the engine thread. Then read-only: any thread.

#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

class LocalSearchIndex {
public:
    // Set in a ref for a found file: the rest is its position in the found files; otherwise the ref is
    // the position in the library.
    static constexpr std::uint32_t FOUND_BIT = 1u << 31;

    // The candidates of the two lists with their texts as they are (not lower-cased yet).
    [[nodiscard]] static LocalSearchIndex snapshot(const std::vector<Track>& library, const std::vector<Track>& found);
    // The same candidates with their texts lower-cased.
    [[nodiscard]] LocalSearchIndex lower_cased() const;

    std::size_t size() const { return m_refs.size(); }
    std::uint32_t ref(std::uint32_t candidate) const { return m_refs[candidate]; }
    // The candidate's track_id_key, and its duration (none when the track has none).
    std::uint64_t key(std::uint32_t candidate) const { return m_keys[candidate]; }
    std::optional<std::uint64_t> duration_ms(std::uint32_t candidate) const;
    // The candidate's line, without its line feed.
    std::string_view line(std::uint32_t candidate) const;

    // The candidates whose line holds every word (lower-cased words; none keeps every candidate), in
    // order; `within`, when given, limits them to those candidates (in order), as when a query narrows
    // the one before.
    [[nodiscard]] std::vector<std::uint32_t> match(const std::vector<std::string>& words) const;
    [[nodiscard]] std::vector<std::uint32_t> match(const std::vector<std::string>& words,
                                                   const std::vector<std::uint32_t>& within) const;

private:
    std::string m_text;                   // the lines, each ended by a line feed
    std::vector<std::uint32_t> m_starts;  // where each line begins, and one more: the text's end
    std::vector<std::uint32_t> m_refs;
    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint64_t> m_durations;  // NO_DURATION for a track without one
    static constexpr std::uint64_t NO_DURATION = UINT64_MAX;
};

// True when every match of `now` is a match of `before`: each word of `before` is part of a word of `now`.
[[nodiscard]] bool narrows(const std::vector<std::string>& before, const std::vector<std::string>& now);

}  // namespace tolvex::library
