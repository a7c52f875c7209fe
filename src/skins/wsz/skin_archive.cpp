/*
 * Reads a skin's ZIP directory once and sorts the usable entries into lists by lower-cased base
 * name. For each entry, open_skin_archive works out key and depth first and inflates the contents
 * only if nothing nearer the root is known for that key. The path helpers share for_each_folder,
 * so depth, hidden state and folder text agree on what counts as a folder. Lookups then take the
 * front of a key's list, whose order prefer_folder can still change.
 */
#include "skins/wsz/skin_archive.h"

#include "framework/archive/zip_reader.h"

#include <algorithm>
#include <optional>

namespace tolvex::skins {

namespace archive = framework::archive;

namespace {

// The folders of an entry's path, empty parts and "." left out.
template <typename Visit>
void for_each_folder(std::string_view entry_name, Visit&& visit) {
    std::size_t start = 0;
    for (;;) {
        // The text after the last separator is the entry's own name and is not visited:
        // "a//./b\c.bmp" visits "a" and "b".
        const std::size_t separator = entry_name.find_first_of("/\\", start);
        if (separator == std::string_view::npos)
            return;
        const std::string_view part = entry_name.substr(start, separator - start);
        if (!part.empty() && part != ".")
            visit(part);
        start = separator + 1;
    }
}

// Other failures, such as a damaged entry, must not count here, or too_large() would give the
// wrong reason for a missing key.
bool is_over_a_cap(archive::EntryErrorKind kind) {
    return kind == archive::EntryErrorKind::TooLarge || kind == archive::EntryErrorKind::OverTotal;
}

}  // namespace

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

std::string skin_archive_key(std::string_view entry_name) {
    const std::size_t separator = entry_name.find_last_of("/\\");
    // A name that ends in a separator gives an empty key, which open_skin_archive skips.
    return ascii_lower(separator == std::string_view::npos ? entry_name : entry_name.substr(separator + 1));
}

bool is_hidden_skin_entry(std::string_view entry_name) {
    bool hidden = false;
    bool first = true;
    for_each_folder(entry_name, [&](std::string_view folder) {
        // for_each_folder passes no empty part, so front() is valid. A ".." folder counts as
        // hidden too, and "__MACOSX" below another folder does not.
        hidden = hidden || folder.front() == '.' || (first && ascii_lower(folder) == "__macosx");
        first = false;
    });
    return hidden;
}

std::size_t skin_entry_depth(std::string_view entry_name) {
    std::size_t depth = 0;
    for_each_folder(entry_name, [&](std::string_view) { ++depth; });
    return depth;
}

std::string skin_entry_folder(std::string_view entry_name) {
    std::string folder;
    for_each_folder(entry_name, [&](std::string_view part) {
        if (!folder.empty())
            folder += '/';
        folder += ascii_lower(part);
    });
    return folder;
}

const std::string* SkinArchive::find(std::string_view key) const {
    const auto found = m_entries.find(key);
    // The pointer leads into the archive's own list. After prefer_folder the same place may hold
    // another entry's bytes, so look the key up again.
    return found == m_entries.end() || found->second.empty() ? nullptr : &found->second.front().bytes;
}

std::span<const SkinArchive::Entry> SkinArchive::all(std::string_view key) const {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? std::span<const Entry>() : std::span<const Entry>(found->second);
}

// The folder must be spelled as skin_entry_folder gives it, and must not be a view of a kept
// entry's own text, since the partition moves those strings. A key with no entry in the folder
// keeps its order.
void SkinArchive::prefer_folder(std::string_view folder) {
    for (auto& [key, kept] : m_entries)
        std::ranges::stable_partition(kept, [&](const Entry& entry) { return entry.folder == folder; });
}

std::expected<SkinArchive, archive::ArchiveError> open_skin_archive(std::string_view bytes) {
    auto reader = archive::ZipReader::open_bytes(bytes, SKIN_ARCHIVE_LIMITS);
    if (!reader) {
        if (reader.error().kind == archive::ArchiveErrorKind::NotAnArchive)
            reader.error().message = "not a zip archive (" + reader.error().message + ")";
        return std::unexpected(std::move(reader.error()));
    }
    SkinArchive result;
    // Per key, how near the root its kept entries (or its entries over a cap) are.
    std::map<std::string, std::size_t, std::less<>> depth_of;
    // Per key, the dates of its kept entries, in the order kept.
    std::map<std::string, std::vector<std::optional<std::int64_t>>, std::less<>> dates_of;
    for (const archive::EntryInfo& entry : reader->entries()) {
        // Folders, refused and oversized entries are turned away by the reader itself.
        if (entry.kind == archive::EntryKind::Folder || is_hidden_skin_entry(entry.name))
            continue;
        std::string key = skin_archive_key(entry.name);
        if (key.empty())
            continue;
        const std::size_t depth = skin_entry_depth(entry.name);
        const auto known = depth_of.find(key);
        // An entry deeper than the kept ones is never used, so it is not inflated either.
        if (known != depth_of.end() && depth > known->second)
            continue;
        auto content = reader->read(entry.index);
        if (!content) {
            // The depth is noted even though nothing was kept, so a deeper file of the same name
            // met later does not stand in for the oversized one. An entry already kept is left
            // alone.
            if (is_over_a_cap(content.error().kind) && !result.contains(key) &&
                (known == depth_of.end() || depth <= known->second)) {
                depth_of.insert_or_assign(key, depth);
                result.m_too_large.insert(key);
            }
            continue;
        }
        // Reached only after a successful read, so a key never gets an empty list, and empty()
        // means that no entry was usable.
        auto& kept = result.m_entries[key];
        auto& dates = dates_of[key];
        // Must come before depth_of is updated, because known points at the very value that
        // changes. With "old/main.bmp" kept at depth 1, a "main.bmp" at depth 0 empties both lists
        // and stays alone.
        if (known != depth_of.end() && depth < known->second) {
            kept.clear();
            dates.clear();
        }
        depth_of.insert_or_assign(key, depth);
        // One readable entry at this depth or nearer is enough to lift the mark left by an
        // oversized one.
        result.m_too_large.erase(key);
        // After every newer one and every one of its date seen before it; an entry without a date
        // counts as the oldest.
        const auto place = std::ranges::find_if(dates, [&](const auto& date) { return date < entry.modified; });
        // Taken as a number before the insert, which invalidates place. The same position in both
        // lists keeps each date beside its entry.
        const auto at = place - dates.begin();
        dates.insert(place, entry.modified);
        kept.insert(kept.begin() + at, SkinArchive::Entry{std::move(*content), skin_entry_folder(entry.name)});
    }
    return result;
}

}  // namespace tolvex::skins
