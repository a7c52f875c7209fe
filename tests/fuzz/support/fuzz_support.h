#pragma once
// What every fuzz target shares: a quiet process with a private data folder (set up once, from
// LLVMFuzzerInitialize or the first input), a scratch folder for targets that must hand a reader a file,
// and the check that turns a broken promise of a reader into a crash the fuzzer keeps.
// The fuzzer's thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvex::fuzz {

// Once per process: Qt offscreen with one pool thread, logs at error level and off the disk,
// TOLVEX_DATA_DIR at a fresh temporary folder that is removed at exit.
void prepare_process();

// A folder inside the private data folder, made on first use, for files a target writes.
const std::filesystem::path& scratch_folder();

// The input as text.
inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the process with `what` when `ok` is false: the fuzzer keeps the input as a crash.
void check(bool ok, std::string_view what);

// Writes `bytes` to `path` whole, replacing what was there; a failure stops the process.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tolvex::fuzz
