/*
 * Turns the bytes of a skin archive into a map from normalised path to shared file contents, and
 * answers lookups in that map. Opening walks the archive's entries once, settles which copy of a
 * path to keep, reads it under the given limits, and then shifts the keys so that "skin.xml" lies
 * at the root where it can. The lookups normalise a reference the same way before they search, so
 * keys and references meet in one form. No state outlives a call, and a returned SharedBytes keeps
 * its contents alive without the table.
 */
#include "wal/archive/wal_files.h"

#include "framework/archive/zip_reader.h"
#include "wal/model/skin_paths.h"

namespace tolvex::wal::archive {

namespace {

using framework::archive::ArchiveErrorKind;
using framework::archive::EntryErrorKind;
using framework::archive::EntryKind;
using model::normalize_skin_path;

// A table with no "skin.xml" at any depth comes back unchanged, so the caller still gets its files
// and has to check for the key itself.
SkinFileTable reroot(SkinFileTable table) {
    if (table.contains("skin.xml"))
        return table;
    constexpr std::string_view NESTED = "/skin.xml";
    for (const auto& [key, bytes] : table) {
        if (!key.ends_with(NESTED))
            continue;
        // The prefix keeps its slash: "Blue/skin.xml" has 15 characters, less 8 for "skin.xml",
        // which leaves "Blue/". Then "Blue/img/a.png" becomes "img/a.png", and files outside
        // "Blue/" are dropped.
        const std::string prefix = key.substr(0, key.size() - (NESTED.size() - 1));
        SkinFileTable rooted;
        for (auto& [inner, inner_bytes] : table) {
            if (inner.starts_with(prefix))
                rooted.insert_or_assign(inner.substr(prefix.size()), inner_bytes);
        }
        return rooted;
    }
    return table;
}

}  // namespace

std::expected<SkinFileTable, LoadError> open_wal_files(std::string_view bytes,
                                                       const framework::archive::ArchiveLimits& limits) {
    auto reader = framework::archive::ZipReader::open_bytes(bytes, limits);
    if (!reader) {
        if (reader.error().kind == ArchiveErrorKind::NotAnArchive ||
            reader.error().kind == ArchiveErrorKind::Unreadable)
            return std::unexpected(
                LoadError{LoadErrorKind::NotAnArchive, "not a zip archive (" + reader.error().message + ")"});
        return std::unexpected(LoadError{LoadErrorKind::OverArchiveCap, reader.error().message});
    }
    SkinFileTable table;
    // Of several entries of one path, the newest by the archive's dates is kept, then the first: authors
    // leave older copies beside the latest.
    std::map<std::string, std::optional<std::int64_t>, std::less<>> date_of;
    for (const framework::archive::EntryInfo& entry : reader->entries()) {
        if (entry.kind == EntryKind::Folder || entry.name.ends_with('/') || entry.name.ends_with('\\'))
            continue;
        // This tests the size the entry declares, before anything is inflated. A size equal to the
        // limit passes.
        if (entry.declared_size > limits.max_entry_bytes)
            continue;
        std::string key = normalize_skin_path(entry.name);
        // An entry without a date compares below one with a date, so it cannot replace a dated
        // copy, and equal dates keep the earlier entry.
        if (const auto kept = date_of.find(key); kept != date_of.end() && !(kept->second < entry.modified))
            continue;
        auto content = reader->read(entry.index);
        if (!content) {
            // Passing the total is the one entry failure that fails the skin: it is a zip bomb's mark.
            if (content.error().kind == EntryErrorKind::OverTotal)
                return std::unexpected(LoadError{LoadErrorKind::OverArchiveCap, content.error().message});
            continue;
        }
        // The date is recorded only after a successful read, so a newer copy that cannot be read
        // leaves the older one in the table.
        date_of.insert_or_assign(key, entry.modified);
        table.insert_or_assign(std::move(key), std::make_shared<const std::string>(std::move(*content)));
    }
    return reroot(std::move(table));
}

bool is_modern_skin_archive(std::string_view bytes) {
    const auto table = open_wal_files(bytes);
    return table && table->contains("skin.xml");
}

std::optional<std::string> resolve_skin_file(const SkinFileTable& table, std::string_view folder,
                                             std::string_view reference) {
    std::string joined(folder);
    joined += '/';
    joined += reference;
    // The folder is tried first, so a file beside the referring one hides a file of the same name
    // at the root.
    if (std::string key = normalize_skin_path(joined); table.contains(key))
        return key;
    if (std::string key = normalize_skin_path(reference); table.contains(key))
        return key;
    return std::nullopt;
}

SharedBytes skin_file_bytes(const SkinFileTable& table, std::string_view reference) {
    const auto found = table.find(normalize_skin_path(reference));
    return found == table.end() ? nullptr : found->second;
}

}  // namespace tolvex::wal::archive
