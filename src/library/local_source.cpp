#include "library/local_source.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "library/library_store.h"
#include "library/local_files.h"
#include "library/unicode_text.h"
#include "persist/persist.h"
#include "persist/track_json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<LocalScanStore>& scan_store_slot() {
    // Never read empty: local_found_signal fills it on first use.
    static const reactive::ThreadSlot<LocalScanStore> instance("the local scan store is made on first use");
    return instance;
}

// Matches one candidate against the lower-cased words, building its search text in `text`.
bool matches(const Track& track, const std::vector<std::string>& words, std::string& text) {
    if (words.empty())
        return true;
    text.clear();
    append_lower_case(text, track.title);
    text.push_back(' ');
    append_lower_case(text, track.artist);
    text.push_back(' ');
    append_lower_case(text, track.album);
    text.push_back(' ');
    append_lower_case(text, file_name_of(track.locator));
    for (const auto& word : words) {
        if (text.find(word) == std::string::npos)
            return false;
    }
    return true;
}

// The ids of the library's local tracks, for the found files to be checked against. An open-addressing
// table of track indices in one allocation: a node-based set spends most of a search over a large
// library allocating and chasing its nodes.
class IdSet {
public:
    explicit IdSet(const std::vector<Track>& library) : m_library(library) {
        std::size_t size = 16;
        while (size < library.size() * 2)
            size *= 2;
        m_mask = size - 1;
        m_slots.assign(size, EMPTY);
        for (std::size_t i = 0; i < library.size(); ++i) {
            if (library[i].source != LOCAL_SOURCE)
                continue;
            std::size_t slot = std::hash<std::string_view>{}(library[i].id) & m_mask;
            while (m_slots[slot] != EMPTY)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = static_cast<std::uint32_t>(i);
        }
    }

    bool contains(std::string_view id) const {
        for (std::size_t slot = std::hash<std::string_view>{}(id)&m_mask; m_slots[slot] != EMPTY;
             slot = (slot + 1) & m_mask) {
            if (m_library[m_slots[slot]].id == id)
                return true;
        }
        return false;
    }

private:
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFF;
    const std::vector<Track>& m_library;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask = 0;
};

}  // namespace

LocalScanStore new_local_scan_store(std::vector<Track> found) {
    return LocalScanStore{reactive::create_signal(std::move(found)), reactive::create_signal(false),
                          reactive::create_cell(false)};
}

LocalScanStore local_found_signal() {
    if (auto* store = scan_store_slot().try_get())
        return *store;
    auto found = persist::persist_load<std::vector<Track>>(persist::LOCAL_FOUND_KEY);
    // Under the root owner, so the store outlives whichever page asked first.
    auto store = reactive::with_owner(reactive::root_owner(), [&found] {
        return new_local_scan_store(found ? std::move(*found) : std::vector<Track>{});
    });
    scan_store_slot().set(store);
    return store;
}

std::vector<Track> search_local_tracks(std::string_view query) {
    std::vector<std::string> words;
    for (const auto word : split_white_space(query))
        words.push_back(lower_case(word));
    const auto store = local_found_signal();
    std::vector<Track> out;
    std::string text;
    use_library().tracks.with([&](const std::vector<Track>& library) {
        for (const auto& track : library) {
            if (track.source == LOCAL_SOURCE && matches(track, words, text))
                out.push_back(track);
        }
        store.found.with([&](const std::vector<Track>& found) {
            if (found.empty())
                return;
            const IdSet in_library(library);
            for (const auto& track : found) {
                if (!in_library.contains(track.id) && matches(track, words, text))
                    out.push_back(track);
            }
        });
    });
    return out;
}

}  // namespace tolvex::library
