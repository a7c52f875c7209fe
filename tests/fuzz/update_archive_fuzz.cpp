// Release archives as downloaded: the bytes unpacked as a .tar.gz, a .tar and a .zip into a fresh
// staging folder under small caps. Promises held: every refusal has a text; nothing is written beside
// the staging folder; an archive that unpacks gives a folder inside it.

#include "framework/updater/app_archive.h"
#include "fuzz/support/fuzz_support.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tolvex::fuzz::check;

const fs::path& work_folder() {
    static const fs::path folder = fs::temp_directory_path() / ("tolvex-fuzz-archive-" + std::to_string(::getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = work_folder();
    for (const char* name : {"app.tar.gz", "app.tar", "app.zip"}) {
        fs::remove_all(root);
        fs::create_directories(root / "staging");
        {
            std::ofstream out(root / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        const auto unpacked = framework::updater::unpack_app_archive(
            root / name, root / "staging", "tolvex",
            {.max_entries = 64, .max_entry_bytes = 1 << 20, .max_total_bytes = 4 << 20});
        if (unpacked)
            check(unpacked->parent_path() == root / "staging", "an app folder outside the staging folder");
        else
            check(!unpacked.error().message.empty(), "a refusal without a text");
        std::size_t beside = 0;
        for (const auto& entry : fs::directory_iterator(root))
            beside += entry.path().filename() != "staging" && entry.path().filename() != name;
        check(beside == 0, "something was written beside the staging folder");
    }
    fs::remove_all(root);
    return 0;
}
