// Storage benchmarks: how long a save takes to reach the disk (the writer's encode, write, fsync, rename and
// folder sync), target on this machine a 1 MB value under 50 ms; and how long the decode of a stored image
// holding a large library takes, which a start waits for.

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A private data folder for the run, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvex-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        ::setenv("TOLVEX_DATA_DIR", m_path.c_str(), 1);
        framework::core::reset_data_folder_for_tests();
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::filesystem::path m_path;
};

void BM_storage_save(benchmark::State& state, std::size_t value_bytes) {
    BenchFolder folder;
    framework::core::mark_engine_thread(true);
    framework::log::set_file_output(false);
    framework::storage::FileStorage store;
    // A record-like value: JSON text with quotation marks, which the file escapes.
    std::string value;
    while (value.size() < value_bytes)
        value += R"({"id":"local:/music/a.flac","title":"A song","artist":"Someone"},)";
    value.resize(value_bytes);
    std::size_t round = 0;
    for (auto _ : state) {
        value[0] = static_cast<char>('a' + round++ % 26);  // a different text each time, so each save writes
        if (!store.set("tolvex.library", value) || !store.flush(std::chrono::seconds(10)))
            state.SkipWithError("the save did not reach the disk");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * value_bytes));
    framework::core::mark_engine_thread(false);
}

BENCHMARK_CAPTURE(BM_storage_save, 1MB_value_to_disk, std::size_t{1} << 20)->Unit(benchmark::kMillisecond);

// The image of a store written before large values had files of their own, which a first start carries
// over: a library of `tracks` tracks as its JSON text, escaped once more inside the image.
void BM_store_decode(benchmark::State& state) {
    const auto tracks = static_cast<std::size_t>(state.range(0));
    std::string library = "[";
    for (std::size_t i = 0; i < tracks; ++i) {
        const auto n = std::to_string(i);
        library.append(i == 0 ? "" : ",").append(R"({"id":"local:)").append(n);
        library.append(R"(","source":"local","title":"Song )").append(n);
        library.append(R"(","artist":"Artist )").append(std::to_string(i % 400));
        library.append(R"(","album":"Album )").append(std::to_string(i % 900));
        library.append(R"(","duration_ms":200000,"locator":"/music/Artist/Album/)").append(n);
        library.append(R"(.flac","added_ms":1700000000000})");
    }
    library += "]";
    const std::string image =
        framework::storage::encode_texts({{"tolvex.library", library}, {"tolvex.settings", "{}"}});
    for (auto _ : state) {
        auto entries = framework::storage::decode_store(image);
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

BENCHMARK(BM_store_decode)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
