#include "fuzz/support/fuzz_support.h"

#include "framework/core/data_folder.h"
#include "framework/log/log.h"

#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace tolvex::fuzz {

namespace {

std::filesystem::path& data_folder_path() {
    static std::filesystem::path path;
    return path;
}

void remove_data_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(data_folder_path(), ignored);
}

}  // namespace

void prepare_process() {
    static bool is_prepared = false;
    if (is_prepared)
        return;
    is_prepared = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("TOLVEX_LOG", "off", 1);
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/tolvex-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("tolvex fuzz: mkdtemp");
        std::abort();
    }
    data_folder_path() = pattern;
    std::atexit(remove_data_folder);
    ::setenv("TOLVEX_DATA_DIR", pattern.c_str(), 1);
    framework::core::reset_data_folder_for_tests();
    framework::log::set_file_output(false);
    framework::log::reload_filter();
    // Qt spreads a large image's conversion over its global pool. Under the sanitizers a pool of a thread
    // per core spends seconds of kernel time on one input (a 4096 x 4096 sheet from a 125-byte RLE bitmap:
    // 0.14 s on one core, up to 1.8 s and 16 s of system time on fifteen), which the time limit then
    // counts as a hang of the reader; one thread measures the reader's own work.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

const std::filesystem::path& scratch_folder() {
    static const std::filesystem::path folder = [] {
        prepare_process();
        auto path = data_folder_path() / "scratch";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void check(bool ok, std::string_view what) {
    if (ok)
        return;
    std::fprintf(stderr, "tolvex fuzz: check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    check(file.good(), "the scratch file could not be written");
}

}  // namespace tolvex::fuzz
