/*
 * Builds zip archives in memory through libzip, then edits the finished bytes so that an archive
 * misstates a size or carries a damaged byte. Data goes from a list of entry specs into a growable
 * libzip buffer and from there into a std::string. The editing functions work on that string
 * afterwards, outside libzip, which writes headers that agree with the data. They overwrite bytes
 * in place and leave the length alone, so the offsets recorded in the archive still hold. A failed
 * step prints one line and aborts, so callers have no error to check.
 */
#include "support/zip_fixture.h"

#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvex::testing {

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "zip fixture: %s\n", what);
    std::abort();
}

// Lowest byte first, as zip stores its numbers, whatever the host's byte order: 0x01020304 is
// written as 04 03 02 01. The caller must know that four bytes exist from `at` on.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
}

// Every header of the given signature whose name (at name_at, length at length_at) is `name`.
std::vector<std::size_t> headers_named(const std::string& bytes, std::string_view signature, std::size_t length_at,
                                       std::size_t name_at, std::string_view name) {
    std::vector<std::size_t> found;
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
        // In both uses the name starts after the length field (26 before 30, 28 before 46), so
        // this one test also keeps the two length reads below inside the string. Later hits lie
        // even nearer the end, so the scan can stop.
        if (at + name_at > bytes.size())
            break;
        // The casts keep a byte of 0x80 or more from turning negative where char is signed. Bytes
        // 05 01 give 5 + 256 = 261.
        const std::size_t length = std::uint8_t(bytes[at + length_at]) | (std::uint8_t(bytes[at + length_at + 1]) << 8);
        // compare() cuts the count off at the end of the string, so the stored length is checked
        // separately.
        if (bytes.compare(at + name_at, length, name) == 0 && length == name.size())
            found.push_back(at);
    }
    return found;
}

}  // namespace

// sys_days counts UTC days since 1970, so 2 January 1970 gives 86400 + 43200 = 129600. The result
// is a whole even number of seconds for every date.
std::int64_t noon_of(int year, unsigned month, unsigned day) {
    const std::chrono::sys_days date{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
    return std::chrono::duration_cast<std::chrono::seconds>((date + std::chrono::hours(12)).time_since_epoch()).count();
}

std::string make_zip(const std::vector<ZipEntrySpec>& entries) {
    // libzip writes nothing for an archive without entries; an empty archive is its end record alone.
    if (entries.empty())
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memory)
        fail("no memory source");
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (!archive)
        fail(zip_error_strerror(&error));
    // zip_close() gives up the archive's reference to the source. This extra one keeps the written
    // bytes alive for reading back, and zip_source_free() below releases it.
    zip_source_keep(memory);
    for (const auto& entry : entries) {
        if (entry.is_folder) {
            if (zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                fail(zip_strerror(archive));
            continue;
        }
        // The final 0 leaves the bytes owned by the entry. libzip reads them only in zip_close(),
        // so `entries` must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            fail(zip_strerror(archive));
        const zip_int32_t method = entry.compression == ZipCompression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, zip_uint64_t(index), method, 0) != 0)
            fail(zip_strerror(archive));
        if (entry.is_encrypted && zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0)
            fail(zip_strerror(archive));
        if (entry.modified && zip_file_set_mtime(archive, zip_uint64_t(index), time_t(*entry.modified), 0) != 0)
            fail(zip_strerror(archive));
    }
    // The calls above only record what to do; compressing, encrypting and writing happen here, so
    // a failure in any of them can first show at this point.
    if (zip_close(archive) != 0)
        fail(zip_strerror(archive));
    if (zip_source_open(memory) != 0)
        fail("cannot reopen the memory source");
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(memory, &stat);
    std::string bytes(std::size_t(stat.size), '\0');
    if (zip_source_read(memory, bytes.data(), stat.size) != zip_int64_t(stat.size))
        fail("cannot read the memory source");
    zip_source_close(memory);
    zip_source_free(memory);
    zip_error_fini(&error);
    return bytes;
}

// Only the size fields change; the compressed size, the checksum and the data stay as libzip wrote
// them. A name that matches no header leaves the archive as it was.
void set_declared_size(std::string& archive, std::string_view name, std::uint32_t declared) {
    // Local header: name length at 26, name at 30, uncompressed size at 22.
    for (std::size_t at : headers_named(archive, std::string_view("PK\x03\x04", 4), 26, 30, name))
        put_le32(archive, at + 22, declared);
    // Central directory header: name length at 28, name at 46, uncompressed size at 24.
    for (std::size_t at : headers_named(archive, std::string_view("PK\x01\x02", 4), 28, 46, name))
        put_le32(archive, at + 24, declared);
}

// XOR with a nonzero constant always yields a different byte, and a second call no longer finds
// the needle at that place. The search covers headers and names too, so the needle should occur
// first in the data meant to be hit.
void damage_first(std::string& archive, std::string_view needle) {
    const std::size_t at = archive.find(needle);
    if (at == std::string::npos)
        fail("the bytes to damage are not in the archive");
    archive[at] = char(archive[at] ^ 0x5a);
}

}  // namespace tolvex::testing
