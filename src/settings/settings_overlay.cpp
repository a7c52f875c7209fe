#include "settings/settings_overlay.h"

#include "framework/json/json.h"
#include "settings/settings_json.h"

#include <algorithm>
#include <optional>

namespace tolvex::settings {

namespace {

namespace json = framework::json;
using Pointer = json::Value::json_pointer;

// The stored form as a value; nothing for a record with no stored form (the writers never keep one).
std::optional<json::Value> stored_value(const Settings& settings) {
    auto text = settings_text(settings);
    if (!text)
        return std::nullopt;
    auto value = json::parse_strict(*text);
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

// A list of plain values of one length on both sides (the equalizer's bands, a gradient's stops): its
// elements are members of their own.
bool is_vector_pair(const json::Value& a, const json::Value& b) {
    if (!a.is_array() || !b.is_array() || a.size() != b.size())
        return false;
    const auto plain = [](const json::Value& element) { return !element.is_object() && !element.is_array(); };
    return std::all_of(a.begin(), a.end(), plain) && std::all_of(b.begin(), b.end(), plain);
}

void collect(const json::Value& before, const json::Value& after, const Pointer& at, ChangedMembers& changed) {
    if (before.is_object() && after.is_object()) {
        for (const auto& [key, value] : before.items()) {
            const auto other = after.find(key);
            if (other == after.end())
                changed.insert((at / key).to_string());
            else
                collect(value, *other, at / key, changed);
        }
        for (const auto& [key, value] : after.items()) {
            if (!before.contains(key))
                changed.insert((at / key).to_string());
        }
        return;
    }
    if (is_vector_pair(before, after)) {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i])
                changed.insert((at / i).to_string());
        }
        return;
    }
    if (before != after)
        changed.insert(at.to_string());
}

bool holds(const json::Value& list, const json::Value& element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

// The kept list with the run's own additions after it and without what the run removed from its start.
json::Value merged_list(const json::Value* kept, const json::Value* start, const json::Value& run) {
    json::Value merged = kept && kept->is_array() ? *kept : json::Value::array();
    const json::Value started = start && start->is_array() ? *start : json::Value::array();
    json::Value out = json::Value::array();
    for (const auto& element : merged) {
        if (!holds(started, element) || holds(run, element))
            out.push_back(element);
    }
    for (const auto& element : run) {
        if (!holds(started, element) && !holds(out, element))
            out.push_back(element);
    }
    return out;
}

const json::Value* find(const json::Value& value, const Pointer& at) {
    return value.contains(at) ? &value.at(at) : nullptr;
}

}  // namespace

void note_changed_members(const Settings& before, const Settings& after, ChangedMembers& changed) {
    const auto from = stored_value(before);
    const auto to = stored_value(after);
    if (!from || !to)
        return;
    collect(*from, *to, Pointer(), changed);
}

Settings lay_changes_over(const Settings& kept, const Settings& start, const Settings& run,
                          const ChangedMembers& changed) {
    auto over = stored_value(kept);
    const auto started = stored_value(start);
    const auto ran = stored_value(run);
    if (!over || !started || !ran)
        return kept;
    for (const auto& member : changed) {
        const Pointer at(member);
        if (const json::Value* value = find(*ran, at)) {
            (*over)[at] = value->is_array() ? merged_list(find(*over, at), find(*started, at), *value) : *value;
        } else if (over->contains(at)) {
            json::Value& parent = (*over)[at.parent_pointer()];
            if (parent.is_object())
                parent.erase(at.back());
        }
    }
    Settings result;
    // Members of one record's stored form over another's always read; should one not, the kept settings
    // are not lost over it.
    if (!read_value(*over, result))
        return kept;
    return result;
}

}  // namespace tolvex::settings
