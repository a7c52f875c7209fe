#include "skins/wsz/skin_archive.h"

#include "framework/archive/zip_reader.h"

namespace tolvex::skins {

namespace archive = framework::archive;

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
    return ascii_lower(separator == std::string_view::npos ? entry_name : entry_name.substr(separator + 1));
}

std::expected<SkinArchive, std::string> open_skin_archive(std::string_view bytes) {
    auto reader = archive::ZipReader::open_bytes(bytes, SKIN_ARCHIVE_LIMITS);
    if (!reader) {
        if (reader.error().kind == archive::ArchiveErrorKind::NotAnArchive)
            return std::unexpected("not a zip archive (" + reader.error().message + ")");
        return std::unexpected(reader.error().message);
    }
    SkinArchive entries;
    for (const archive::EntryInfo& entry : reader->entries()) {
        // Folders, refused and oversized entries are turned away by the reader itself.
        if (entry.kind == archive::EntryKind::Folder)
            continue;
        std::string key = skin_archive_key(entry.name);
        // A later entry of a key is never used, so it is not inflated either.
        if (key.empty() || entries.contains(key))
            continue;
        auto content = reader->read(entry.index);
        if (content)
            entries.emplace(std::move(key), std::move(*content));
    }
    return entries;
}

}  // namespace tolvex::skins
