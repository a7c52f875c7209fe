/*
 * Opens a ZIP archive through libzip and hands out its entries as strings, with every stage
 * bounded by the caller's limits. Both open functions check the size, scan the archive's last
 * bytes for a declared count, let libzip parse the directory, and meet in finish_open(), which
 * builds the entry table. read() then decides from that table alone whether an entry may be
 * opened, so refusals cost no inflation. The running total in m_inflated carries over from one
 * read() to the next, which makes the outcome of a read depend on those before it.
 */
#include "framework/archive/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

namespace framework::archive {

namespace {

constexpr std::uint64_t KIB = 1024;
constexpr std::uint64_t MIB = 1024 * KIB;

// The end of central directory record: signature, four 16-bit counts, the directory's size and offset,
// the comment's length. The comment (at most 65,535 bytes) follows it, so the record lies in the last
// 22 + 65,535 bytes.
constexpr std::size_t END_RECORD_BYTES = 22;
constexpr std::size_t MAX_COMMENT_BYTES = 65535;
constexpr std::size_t END_LOCATOR_BYTES = 20;   // the ZIP64 locator, right before the end record
constexpr std::size_t ZIP64_COUNT_OFFSET = 32;  // total entries in the ZIP64 end record
// These are compared with values from little_endian(), so 0x06054b50 matches the stored bytes 50
// 4B 05 06.
constexpr std::uint32_t END_SIGNATURE = 0x06054b50;
constexpr std::uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr std::uint32_t ZIP64_END_SIGNATURE = 0x06064b50;

// Puts the byte at `at` lowest: 2C 01 gives 0x2C + (0x01 << 8) = 300. The unsigned cast keeps
// bytes of 0x80 and above from sign-extending over the higher ones. Nothing is bounds-checked
// here, so the caller must ensure that at + width stays within the view, and width must not exceed
// 8.
std::uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

std::string libzip_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini() releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

ArchiveError too_large(const ArchiveLimits& limits) {
    return ArchiveError{ArchiveErrorKind::TooLarge,
                        "the file is larger than " + byte_count_text(limits.max_archive_bytes)};
}

ArchiveError too_many(std::uint64_t count, const ArchiveLimits& limits) {
    return ArchiveError{
        ArchiveErrorKind::TooManyEntries,
        "the archive holds " + std::to_string(count) + " entries, more than " + std::to_string(limits.max_entries)};
}

// The source is given to libzip, which frees it with the archive; on failure it is freed here.
std::expected<zip*, ArchiveError> open_source(zip_source_t* source, zip_error_t& error) {
    // A null source means that creating it already failed, and `error` holds the reason from that
    // call.
    if (!source) {
        ArchiveError failed{ArchiveErrorKind::NotAnArchive, zip_error_strerror(&error)};
        return std::unexpected(std::move(failed));
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        ArchiveError failed{ArchiveErrorKind::NotAnArchive, zip_error_strerror(&error)};
        return std::unexpected(std::move(failed));
    }
    return archive;
}

}  // namespace

// Uses a unit only when it divides the count exactly, so the text never rounds: 1,572,864 bytes
// reads "1536 KiB", not 1.5 MiB. The lower bounds keep 0, which every unit divides, as "0 bytes".
std::string byte_count_text(std::uint64_t bytes) {
    if (bytes >= MIB && bytes % MIB == 0)
        return std::to_string(bytes / MIB) + " MiB";
    if (bytes >= KIB && bytes % KIB == 0)
        return std::to_string(bytes / KIB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::uint64_t> declared_entry_count(std::string_view tail) {
    if (tail.size() < END_RECORD_BYTES)
        return std::nullopt;
    // Offsets `first` to `last` are where a whole end record can start. For a tail of 65,557
    // bytes, last is 65,535 and first is 0.
    const std::size_t last = tail.size() - END_RECORD_BYTES;
    const std::size_t first = last > MAX_COMMENT_BYTES ? last - MAX_COMMENT_BYTES : 0;
    // Scans backwards, so the match nearest the end wins. The decrement sits in the condition
    // because `at` is unsigned: the body still runs for at == first, even when that is 0, and the
    // loop ends without using a wrapped value.
    for (std::size_t at = last + 1; at-- > first;) {
        if (little_endian(tail, at, 4) != END_SIGNATURE)
            continue;
        std::uint64_t count = little_endian(tail, at + 10, 2);
        // A ZIP64 archive keeps its real count in its own end record, which the locator points at; the
        // locator gives an absolute offset, so only a tail that is the whole archive can follow it.
        if (at >= END_LOCATOR_BYTES && little_endian(tail, at - END_LOCATOR_BYTES, 4) == ZIP64_LOCATOR_SIGNATURE) {
            // The locator keeps the absolute offset of the ZIP64 end record in the 8 bytes at its
            // own offset 8.
            const std::uint64_t record = little_endian(tail, at - END_LOCATOR_BYTES + 8, 8);
            // The tail holds at least 42 bytes here, 20 of locator and 22 of end record, so
            // subtracting 40 cannot wrap. The bound leaves room for the 8-byte count at offset 32,
            // and taking the larger count means a small ZIP64 value cannot hide a larger 16-bit
            // one.
            if (record <= tail.size() - ZIP64_COUNT_OFFSET - 8 &&
                little_endian(tail, std::size_t(record), 4) == ZIP64_END_SIGNATURE)
                count = std::max(count, little_endian(tail, std::size_t(record) + ZIP64_COUNT_OFFSET, 8));
        }
        return count;
    }
    return std::nullopt;
}

// Discarding closes the archive without writing anything back, which suits one opened read-only.
void ZipReader::Discard::operator()(zip* archive) const {
    if (archive)
        zip_discard(archive);
}

ZipReader::ZipReader(std::unique_ptr<zip, Discard> archive, ArchiveLimits limits)
    : m_archive(std::move(archive)), m_limits(limits) {}

ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

std::expected<ZipReader, ArchiveError> ZipReader::open_bytes(std::string_view bytes, const ArchiveLimits& limits) {
    if (bytes.size() > limits.max_archive_bytes)
        return std::unexpected(too_large(limits));
    // An empty file is no archive, although libzip would open it as a new, empty one.
    if (bytes.empty())
        return std::unexpected(ArchiveError{ArchiveErrorKind::NotAnArchive, libzip_text(ZIP_ER_NOZIP)});
    // No count found is not an error here: libzip then decides whether the bytes are an archive.
    if (const auto count = declared_entry_count(bytes); count && *count > limits.max_entries)
        return std::unexpected(too_many(*count, limits));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's. `error` is released
    // only after open_source() has taken its text.
    auto opened = open_source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), error);
    zip_error_fini(&error);
    if (!opened)
        return std::unexpected(std::move(opened.error()));
    return finish_open(std::unique_ptr<zip, Discard>(*opened), limits);
}

std::expected<ZipReader, ArchiveError> ZipReader::open_file(const std::filesystem::path& path,
                                                            const ArchiveLimits& limits) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure)
        return std::unexpected(ArchiveError{ArchiveErrorKind::Unreadable, failure.message()});
    if (size > limits.max_archive_bytes)
        return std::unexpected(too_large(limits));
    if (size == 0)
        return std::unexpected(ArchiveError{ArchiveErrorKind::NotAnArchive, libzip_text(ZIP_ER_NOZIP)});
    {
        // A file of 100,000 bytes gives a tail of 65,557 read from offset 34,443; a file of 1,000
        // bytes is read whole from offset 0.
        const std::uint64_t tail_size = std::min<std::uint64_t>(size, END_RECORD_BYTES + MAX_COMMENT_BYTES);
        std::ifstream file(path, std::ios::binary);
        std::string tail(tail_size, '\0');
        file.seekg(std::streamoff(size - tail_size));
        file.read(tail.data(), std::streamsize(tail_size));
        // A short read sets the stream's fail state too, so a file that shrank since its size was
        // taken ends here.
        if (!file)
            return std::unexpected(ArchiveError{ArchiveErrorKind::Unreadable, "the file could not be read"});
        // The ZIP64 record is found only when the tail is the whole file; libzip's count is checked after.
        if (const auto count = declared_entry_count(tail); count && *count > limits.max_entries)
            return std::unexpected(too_many(*count, limits));
    }
    zip_error_t error;
    zip_error_init(&error);
    // The length checked above bounds every read, should the file grow meanwhile.
    auto opened = open_source(zip_source_file_create(path.c_str(), 0, static_cast<zip_int64_t>(size), &error), error);
    zip_error_fini(&error);
    if (!opened)
        return std::unexpected(std::move(opened.error()));
    return finish_open(std::unique_ptr<zip, Discard>(*opened), limits);
}

std::expected<ZipReader, ArchiveError> ZipReader::finish_open(std::unique_ptr<zip, Discard> archive,
                                                              const ArchiveLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return std::unexpected(ArchiveError{ArchiveErrorKind::NotAnArchive, libzip_text(ZIP_ER_INCONS)});
    if (std::uint64_t(count) > limits.max_entries)
        return std::unexpected(too_many(std::uint64_t(count), limits));
    // The reader owns the archive from here on, so leaving early also discards it.
    ZipReader reader(std::move(archive), limits);
    reader.m_entries.reserve(std::size_t(count));
    // Each pass adds exactly one row, even for an entry libzip cannot describe, so a row's
    // position equals its libzip index. read() relies on this when it uses one number for both.
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        EntryInfo entry;
        entry.index = index;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(reader.m_archive.get(), index, 0, &stat) != 0) {
            entry.is_listed = false;
            reader.m_entries.push_back(std::move(entry));
            continue;
        }
        // libzip marks in `valid` which fields it filled in; the others keep the defaults of
        // EntryInfo. An entry without a stated size thus counts as 0 bytes, and read() reports it
        // as damaged if it yields data.
        if ((stat.valid & ZIP_STAT_NAME) && stat.name)
            entry.name = stat.name;
        if (stat.valid & ZIP_STAT_SIZE)
            entry.declared_size = stat.size;
        if (stat.valid & ZIP_STAT_MTIME)
            entry.modified = std::int64_t(stat.mtime);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            entry.is_encrypted = true;
        if (stat.valid & ZIP_STAT_COMP_METHOD)
            entry.is_supported = zip_compression_method_supported(stat.comp_method, 0) != 0;
        // A folder is known only by the trailing separator of its name; a backslash counts as well
        // as a slash.
        if (!entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\'))
            entry.kind = EntryKind::Folder;
        reader.m_entries.push_back(std::move(entry));
    }
    return reader;
}

std::expected<std::string, EntryError> ZipReader::read(std::uint64_t index) {
    if (index >= m_entries.size())
        return std::unexpected(EntryError{EntryErrorKind::NoSuchEntry, "no entry " + std::to_string(index)});
    const EntryInfo& entry = m_entries[std::size_t(index)];
    if (!entry.is_listed)
        return std::unexpected(EntryError{EntryErrorKind::Damaged, "the entry cannot be described"});
    if (entry.kind == EntryKind::Folder)
        return std::unexpected(EntryError{EntryErrorKind::IsFolder, "the entry is a folder"});
    if (entry.is_encrypted)
        return std::unexpected(EntryError{EntryErrorKind::Encrypted, "the entry is encrypted"});
    if (!entry.is_supported)
        return std::unexpected(EntryError{EntryErrorKind::Unsupported, "the entry's compression is not supported"});
    if (entry.declared_size > m_limits.max_entry_bytes)
        return std::unexpected(EntryError{EntryErrorKind::TooLarge,
                                          "the entry is larger than " + byte_count_text(m_limits.max_entry_bytes)});
    // The one byte of the end check is budgeted too, so the count never passes the cap.
    const std::uint64_t left = m_limits.max_total_bytes - m_inflated;
    if (entry.declared_size >= left)
        return std::unexpected(EntryError{
            EntryErrorKind::OverTotal,
            "the archive's entries are larger than " + byte_count_text(m_limits.max_total_bytes) + " together"});

    zip_file_t* file = zip_fopen_index(m_archive.get(), index, 0);
    if (!file)
        return std::unexpected(EntryError{EntryErrorKind::Unsupported, zip_strerror(m_archive.get())});
    // Closes the entry on every return below, after the error text has been taken from it.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closing(file, zip_fclose);

    // Allocated only now that the declared size has passed both caps.
    std::string bytes(std::size_t(entry.declared_size), '\0');
    std::uint64_t got = 0;
    // One call may deliver less than asked, so reading repeats until the declared size is reached
    // or the data ends.
    while (got < entry.declared_size) {
        const zip_int64_t n = zip_fread(file, bytes.data() + got, entry.declared_size - got);
        if (n < 0)
            return std::unexpected(EntryError{EntryErrorKind::Damaged, zip_file_strerror(file)});
        if (n == 0)
            break;
        got += std::uint64_t(n);
        // Counted as it arrives, so an entry that turns out damaged still uses up part of the
        // total.
        m_inflated += std::uint64_t(n);
    }
    if (got < entry.declared_size)
        return std::unexpected(EntryError{EntryErrorKind::Damaged, "the entry holds fewer bytes than it declares"});
    // Reading on at the declared end makes libzip compare the checksum and the size, or shows more data.
    char extra = 0;
    const zip_int64_t n = zip_fread(file, &extra, 1);
    if (n < 0)
        return std::unexpected(EntryError{EntryErrorKind::Damaged, zip_file_strerror(file)});
    if (n > 0) {
        m_inflated += std::uint64_t(n);
        return std::unexpected(EntryError{EntryErrorKind::Damaged, "the entry holds more bytes than it declares"});
    }
    return bytes;
}

}  // namespace framework::archive
