#include "library/local_search_index.h"

#include "library/local_files.h"
#include "library/track_places.h"
#include "library/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tolvex::library {

namespace {

void append_line(std::string& text, const Track& track) {
    text += track.title;
    text += ' ';
    text += track.artist;
    text += ' ';
    text += track.album;
    text += ' ';
    text += file_name_of(track.locator);
    text += '\n';
}

// How much of the text is looked at to choose the leading word, and the share of a sample's lines above
// which it is "in most lines" (one in DENSE_SHARE).
constexpr std::size_t SAMPLE_BYTES = 64 * 1024;
constexpr std::size_t DENSE_SHARE = 4;

// The lines of `text` that hold `word`, each counted once.
std::size_t lines_holding(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos;) {
        ++count;
        const std::size_t end = text.find('\n', at + word.size());
        if (end == std::string_view::npos)
            break;
        at = text.find(word, end + 1);
    }
    return count;
}

bool holds_all(std::string_view line, const std::vector<std::string>& words, std::size_t skip) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i != skip && line.find(words[i]) == std::string_view::npos)
            return false;
    }
    return true;
}

}  // namespace

LocalSearchIndex LocalSearchIndex::snapshot(const std::vector<Track>& library, const std::vector<Track>& found) {
    LocalSearchIndex index;
    index.m_text.reserve((library.size() + found.size()) * 48);
    const auto add = [&index](const Track& track, std::uint32_t ref) {
        index.m_starts.push_back(static_cast<std::uint32_t>(index.m_text.size()));
        index.m_refs.push_back(ref);
        index.m_keys.push_back(track_id_key(track.id));
        index.m_durations.push_back(track.duration_ms.value_or(NO_DURATION));
        append_line(index.m_text, track);
    };
    for (std::size_t i = 0; i < library.size(); ++i) {
        if (library[i].source == LOCAL_SOURCE)
            add(library[i], static_cast<std::uint32_t>(i));
    }
    if (!found.empty()) {
        const TrackPlaces in_library(library, LOCAL_SOURCE);
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (!in_library.find(library, found[i].id))
                add(found[i], FOUND_BIT | static_cast<std::uint32_t>(i));
        }
    }
    index.m_starts.push_back(static_cast<std::uint32_t>(index.m_text.size()));
    return index;
}

LocalSearchIndex LocalSearchIndex::lower_cased() const {
    LocalSearchIndex lowered;
    lowered.m_refs = m_refs;
    lowered.m_keys = m_keys;
    lowered.m_durations = m_durations;
    lowered.m_starts.reserve(m_starts.size());
    lowered.m_text.reserve(m_text.size() + m_text.size() / 16);
    for (std::uint32_t candidate = 0; candidate < size(); ++candidate) {
        lowered.m_starts.push_back(static_cast<std::uint32_t>(lowered.m_text.size()));
        append_lower_case(lowered.m_text, line(candidate));
        lowered.m_text += '\n';
    }
    lowered.m_starts.push_back(static_cast<std::uint32_t>(lowered.m_text.size()));
    return lowered;
}

std::optional<std::uint64_t> LocalSearchIndex::duration_ms(std::uint32_t candidate) const {
    const std::uint64_t ms = m_durations[candidate];
    return ms == NO_DURATION ? std::nullopt : std::optional<std::uint64_t>(ms);
}

std::string_view LocalSearchIndex::line(std::uint32_t candidate) const {
    const std::uint32_t from = m_starts[candidate];
    return std::string_view(m_text).substr(from, m_starts[candidate + 1] - from - 1);
}

std::vector<std::uint32_t> LocalSearchIndex::match(const std::vector<std::string>& words) const {
    std::vector<std::uint32_t> out;
    if (words.empty()) {
        out.resize(size());
        for (std::uint32_t i = 0; i < size(); ++i)
            out[i] = i;
        return out;
    }
    // The word found in the fewest lines of a sample leads: it is looked for through the whole text at
    // once (no word holds a line feed, so a find never spans two lines), and only the lines it is in are
    // checked for the others. A leading word that is in most lines ("song" in a library of "Song n"
    // titles) is cheaper checked line by line than found again after every line.
    const std::string_view text(m_text);
    const std::string_view sample = text.substr(0, std::min<std::size_t>(text.size(), SAMPLE_BYTES));
    std::size_t lead = 0;
    std::size_t fewest = SIZE_MAX;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t hits = lines_holding(sample, words[i]);
        if (hits < fewest || (hits == fewest && words[i].size() > words[lead].size())) {
            lead = i;
            fewest = hits;
        }
    }
    const auto sample_lines =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n')));
    if (fewest * DENSE_SHARE >= sample_lines) {
        for (std::uint32_t candidate = 0; candidate < size(); ++candidate) {
            if (holds_all(line(candidate), words, words.size()))
                out.push_back(candidate);
        }
        return out;
    }
    const std::string_view word(words[lead]);
    std::uint32_t candidate = 0;
    std::size_t at = 0;
    while (candidate < size()) {
        const void* hit = ::memmem(text.data() + at, text.size() - at, word.data(), word.size());
        if (hit == nullptr)
            break;
        const auto offset = static_cast<std::uint32_t>(static_cast<const char*>(hit) - text.data());
        // The line of the hit: hits come in order, so the lines are walked forward, never searched.
        while (m_starts[candidate + 1] <= offset)
            ++candidate;
        if (holds_all(line(candidate), words, lead))
            out.push_back(candidate);
        ++candidate;
        at = m_starts[candidate];
    }
    return out;
}

std::vector<std::uint32_t> LocalSearchIndex::match(const std::vector<std::string>& words,
                                                   const std::vector<std::uint32_t>& within) const {
    std::vector<std::uint32_t> out;
    out.reserve(within.size());
    for (const std::uint32_t candidate : within) {
        if (holds_all(line(candidate), words, words.size()))
            out.push_back(candidate);
    }
    return out;
}

bool narrows(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    return std::all_of(before.begin(), before.end(), [&now](const std::string& old_word) {
        return std::any_of(now.begin(), now.end(),
                           [&old_word](const std::string& word) { return word.find(old_word) != std::string::npos; });
    });
}

}  // namespace tolvex::library
