#pragma once
// apply_order: the one rule by which a list of tracks (or of track ids) takes a new order chosen by
// the user. The positions of the entries named by the order, ascending, receive one by one a copy of
// the first entry of each id of the order; ids the list lacks are skipped, and entries the order does
// not name keep their places. The library and the local playlists both reorder this way.
// Pure function; any thread.

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvex::library {

template <class T, class IdOf>
void apply_order(std::vector<T>& list, std::span<const std::string> order, IdOf id_of) {
    const std::unordered_set<std::string_view> named(order.begin(), order.end());
    std::vector<std::size_t> positions;
    std::unordered_map<std::string_view, std::size_t> first;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& id = id_of(list[i]);
        if (!named.contains(id))
            continue;
        positions.push_back(i);
        first.try_emplace(id, i);
    }
    std::vector<T> reordered;
    for (const auto& id : order) {
        if (auto found = first.find(id); found != first.end())
            reordered.push_back(list[found->second]);
    }
    const std::size_t count = std::min(positions.size(), reordered.size());
    for (std::size_t k = 0; k < count; ++k)
        list[positions[k]] = std::move(reordered[k]);
}

}  // namespace tolvex::library
