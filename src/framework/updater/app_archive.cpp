/*
 * Reads an archive in one forward pass and recreates its folders and plain files under the staging
 * folder. Each entry's name is split into checked parts, the folders on its way are made one level
 * at a time, and a plain file is then created new and filled block by block. The top folder's
 * name, the entry count and the byte total carry over from entry to entry, so the caps and the
 * one-folder rule hold for the archive as a whole. Entries are written as they are read, so a
 * refusal midway leaves the earlier ones on disk.
 */
#include "framework/updater/app_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framework::updater {

namespace {

using ArchivePtr = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

enum class Kind { TarGz, Tar, Zip };

// The ending of the file name alone decides, and case counts: "app.tgz" is TarGz, "APP.ZIP" is
// nothing. The result picks which libarchive readers are switched on.
std::optional<Kind> kind_of(const std::filesystem::path& archive) {
    const std::string name = archive.filename().string();
    if (name.ends_with(".tar.gz") || name.ends_with(".tgz"))
        return Kind::TarGz;
    if (name.ends_with(".tar"))
        return Kind::Tar;
    if (name.ends_with(".zip"))
        return Kind::Zip;
    return std::nullopt;
}

// libarchive may have no text to give, and a std::string must not be built from null.
std::string reason(struct archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "the archive cannot be read";
}

// A file or folder the disk would not make: the archive's fault only where it names one thing twice, or
// one on the way to another.
std::unexpected<UpdateError> not_made(std::string message, int error) {
    // A file listed twice fails O_EXCL with EEXIST and counts as BadArchive; a full disk (ENOSPC)
    // or a missing right (EACCES) is System.
    const bool archives_fault = error == EEXIST || error == ELOOP || error == ENOTDIR;
    return std::unexpected(
        UpdateError{archives_fault ? UpdateErrorKind::BadArchive : UpdateErrorKind::System, std::move(message)});
}

// The entry's name as parts, or nothing when it is absolute, empty or climbs with "..".
std::optional<std::vector<std::string>> parts_of(std::string_view name) {
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes name.size() so that a trailing slash is handled: "app/" leaves start at
    // 4, the last part is empty, and the result is just "app".
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        const auto part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..")
            return std::nullopt;
        // Empty and "." parts are dropped, so "./app//run" gives "app", "run". A name made of
        // nothing else, such as "./", ends with no parts and is refused.
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

// Makes each folder on the way, refusing to pass through anything that is not a real folder.
std::expected<std::filesystem::path, UpdateError> make_folders(const std::filesystem::path& root,
                                                               const std::vector<std::string>& parts, std::size_t count,
                                                               std::string_view entry) {
    // The caller passes a count one short of the parts to leave the file's own name out.
    std::filesystem::path at = root;
    for (std::size_t i = 0; i < count; ++i) {
        at /= parts[i];
        struct stat status {};
        // lstat looks at the name itself, so a link to a folder is refused here instead of
        // followed. A folder already there is fine, since many entries share their parents.
        if (::lstat(at.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return update_failure(UpdateErrorKind::BadArchive,
                                      std::string(entry) + ": a file stands where a folder goes");
            continue;
        }
        if (::mkdir(at.c_str(), 0755) != 0)
            return not_made(std::string(entry) + ": cannot create " + at.string(), errno);
    }
    return at;
}

}  // namespace

std::expected<std::filesystem::path, UpdateError> unpack_app_archive(const std::filesystem::path& archive,
                                                                     const std::filesystem::path& staging,
                                                                     std::string_view executable_name,
                                                                     const UnpackLimits& limits) {
    const auto kind = kind_of(archive);
    if (!kind)
        return update_failure(UpdateErrorKind::BadArchive, "not a .tar.gz, .tar or .zip");
    ArchivePtr reader(archive_read_new(), &archive_read_free);
    if (*kind == Kind::Zip) {
        archive_read_support_format_zip(reader.get());
    } else {
        archive_read_support_format_tar(reader.get());
        if (*kind == Kind::TarGz)
            archive_read_support_filter_gzip(reader.get());
    }
    if (archive_read_open_filename(reader.get(), archive.c_str(), 64 * 1024) != ARCHIVE_OK)
        return update_failure(UpdateErrorKind::BadArchive, reason(reader.get()));

    std::optional<std::string> top;
    std::uint64_t entries = 0;
    std::uint64_t total = 0;
    bool has_executable = false;
    struct archive_entry* entry = nullptr;
    while (true) {
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        // Anything but ARCHIVE_OK ends the run, libarchive's warnings included.
        if (next != ARCHIVE_OK)
            return update_failure(UpdateErrorKind::BadArchive, reason(reader.get()));
        if (++entries > limits.max_entries)
            return update_failure(UpdateErrorKind::BadArchive,
                                  "more than " + std::to_string(limits.max_entries) + " entries");
        const char* raw_name = archive_entry_pathname(entry);
        const std::string name = raw_name ? raw_name : "";
        const auto parts = parts_of(name);
        if (!parts)
            return update_failure(UpdateErrorKind::BadArchive, name + ": leaves the app's folder");
        // The first entry sets the name and later ones must repeat it: "app/run" followed by
        // "docs/a" is refused.
        if (top && *top != parts->front())
            return update_failure(UpdateErrorKind::BadArchive, "the archive must hold one directory, the app");
        top = parts->front();
        const auto type = archive_entry_filetype(entry);
        // A hard link can carry the type of a plain file, so the link fields are checked as well
        // as the type.
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
            (type != AE_IFREG && type != AE_IFDIR))
            return update_failure(UpdateErrorKind::BadArchive, name + ": links and devices are not installed");
        if (type == AE_IFDIR) {
            if (auto made = make_folders(staging, *parts, parts->size(), name); !made)
                return std::unexpected(made.error());
            continue;
        }
        // A plain file with a single part would sit directly in staging, beside or in place of the
        // app's folder.
        if (parts->size() == 1)
            return update_failure(UpdateErrorKind::BadArchive, "the archive must hold one directory, the app");
        const auto folder = make_folders(staging, *parts, parts->size() - 1, name);
        if (!folder)
            return std::unexpected(folder.error());
        const std::filesystem::path target = *folder / parts->back();
        // Any one of the three execute bits is enough. The archive's other mode bits are dropped:
        // 0700 becomes 0755 and 0640 becomes 0644, each before the umask.
        const bool executable = (archive_entry_perm(entry) & 0111) != 0;
        const int fd =
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable ? 0755 : 0644);
        if (fd < 0)
            return not_made(name + ": cannot create " + target.string(), errno);
        std::uint64_t written = 0;
        // A failure inside the loop is kept here instead of returned at once, so that the
        // descriptor is closed first.
        std::optional<UpdateError> failure;
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        while (!failure) {
            const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read != ARCHIVE_OK) {
                failure = UpdateError{UpdateErrorKind::BadArchive, reason(reader.get())};
                break;
            }
            written += size;
            total += size;
            // The end of the block is checked apart from the bytes written because entries may be
            // sparse: 1 KiB at offset 600 MiB counts as 1 KiB written, yet would make a file
            // beyond the default 512 MiB cap. The sign test comes before the cast, which would
            // turn a negative offset into a huge number.
            if (written > limits.max_entry_bytes || total > limits.max_total_bytes || offset < 0 ||
                static_cast<std::uint64_t>(offset) + size > limits.max_entry_bytes) {
                failure = UpdateError{UpdateErrorKind::BadArchive, name + ": larger than the archive's caps"};
                break;
            }
            // Writing at the block's own offset leaves holes that read as zeros. A short write
            // counts as a failure and is not retried.
            if (::pwrite(fd, block, size, offset) != static_cast<ssize_t>(size))
                failure = UpdateError{UpdateErrorKind::System, name + ": cannot write " + target.string()};
        }
        ::close(fd);
        if (failure)
            return std::unexpected(std::move(*failure));
        // Two parts mean directly inside the app's folder: with the name "run", "app/run" counts
        // and "app/bin/run" does not. The execute bit is needed too.
        if (parts->size() == 2 && parts->back() == executable_name && executable)
            has_executable = true;
    }
    // Reached with no top name when the archive has no entries at all.
    if (!top)
        return update_failure(UpdateErrorKind::BadArchive, "the archive must hold one directory, the app");
    if (!has_executable)
        return update_failure(UpdateErrorKind::BadArchive, "the archive has no single app executable in " + *top);
    return staging / *top;
}

}  // namespace framework::updater
