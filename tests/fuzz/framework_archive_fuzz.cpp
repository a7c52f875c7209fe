// Fuzz entry of the bounded ZIP reader: any bytes are opened under small caps and every entry of the
// file table is read. Nothing may crash, and what the reader inflates never passes its total cap.

#include "framework/archive/zip_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace framework::archive;
    constexpr ArchiveLimits LIMITS{
        .max_archive_bytes = 1 << 20, .max_entries = 256, .max_entry_bytes = 1 << 16, .max_total_bytes = 1 << 18};
    auto reader = ZipReader::open_bytes(std::string_view(reinterpret_cast<const char*>(data), size), LIMITS);
    if (!reader)
        return 0;
    for (const EntryInfo& entry : reader->entries())
        (void)reader->read(entry.index);
    if (reader->inflated_bytes() > LIMITS.max_total_bytes)
        __builtin_trap();
    return 0;
}
