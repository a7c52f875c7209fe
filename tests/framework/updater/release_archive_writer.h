#pragma once
// Release archives written in the test, as a release server packs them: entries with a name, content,
// mode and optional link target, in a .tar.gz, .tar or .zip by the file name's ending.
// Header only; test thread.

#include <archive.h>
#include <archive_entry.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace framework::updater::testing {

struct ArchiveEntry {
    std::string name;
    std::string content;
    unsigned mode = AE_IFREG | 0644;
    std::string link;  // a symbolic link's target
};

inline void write_archive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries) {
    struct archive* writer = archive_write_new();
    const std::string name = path.filename().string();
    if (name.ends_with(".zip")) {
        archive_write_set_format_zip(writer);
    } else {
        archive_write_set_format_pax_restricted(writer);
        if (name.ends_with(".gz"))
            archive_write_add_filter_gzip(writer);
    }
    archive_write_open_filename(writer, path.c_str());
    for (const auto& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_mode(entry, e.mode);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
        if (!e.link.empty())
            archive_entry_set_symlink(entry, e.link.c_str());
        archive_write_header(writer, entry);
        if (!e.content.empty())
            archive_write_data(writer, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// The archive's bytes, written through a file beside `scratch`.
inline std::string archive_bytes(const std::filesystem::path& scratch, const std::vector<ArchiveEntry>& entries) {
    write_archive(scratch, entries);
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(scratch);
    return bytes;
}

}  // namespace framework::updater::testing
