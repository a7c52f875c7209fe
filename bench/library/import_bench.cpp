// Importing 5,000 tagged files against a bare TagLib read of the same files (FileRef, its tag and its
// length). Two import figures: a re-import (the cover files exist, as on every later import or scan) and
// a first import (every cover written); each prints its speed as a share of the bare read's beside its
// target (at least 0.7). Each import round is paired with a bare read just before it and the share is the
// median of the pairs' shares, so a load that comes and goes on the machine weighs on both sides alike.
// The covers go where the program keeps them, the folder "Covers" of a data folder
// (bench/data/generated/library_5000/data), which is emptied before each first import. The files are made
// on the first run in bench/data/generated/library_5000/: four short clips (mp3, flac and m4a with an
// embedded PNG cover, ogg without) made with the ffmpeg command, copied 1,250 times each and retitled with
// TagLib, so every file has tags of its own.

#include "framework/core/data_folder.h"
#include "library/audio_walk.h"
#include "library/import.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fileref.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <tag.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tolvex;

constexpr int FILES = 5000;

int run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path make_base(const fs::path& folder, const std::string& extension, const std::string& codec, bool cover) {
    const auto path = folder / ("base." + extension);
    if (fs::exists(path))
        return path;
    std::vector<std::string> argv{
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=330:duration=3"};
    if (cover)
        argv.insert(argv.end(), {"-i", (folder / "cover.png").string(), "-map", "0:a", "-map", "1:v", "-c:v", "copy",
                                 "-disposition:v", "attached_pic"});
    argv.insert(argv.end(),
                {"-c:a", codec, "-metadata", "artist=Bench Artist", "-metadata", "album=Bench Album", path.string()});
    run(argv);
    return path;
}

// The folder of the 5,000 files, made once.
const fs::path& library_folder() {
    static const fs::path folder = [] {
        const fs::path root = fs::path(TOLVEX_BENCH_DATA_DIR) / "library_5000";
        const fs::path files = root / "files";
        if (fs::exists(root / "complete"))
            return files;
        fs::create_directories(files);
        run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=300x300",
             "-frames:v", "1", (root / "cover.png").string()});
        const std::vector<fs::path> bases{make_base(root, "mp3", "libmp3lame", true),
                                          make_base(root, "flac", "flac", true), make_base(root, "m4a", "aac", true),
                                          make_base(root, "ogg", "libvorbis", false)};
        for (int i = 0; i < FILES; ++i) {
            const auto& base = bases[static_cast<std::size_t>(i) % bases.size()];
            const auto path = files / ("album_" + std::to_string(i / 100)) /
                              ("track_" + std::to_string(i) + base.extension().string());
            fs::create_directories(path.parent_path());
            fs::copy_file(base, path, fs::copy_options::overwrite_existing);
            TagLib::FileRef file(path.c_str());
            file.tag()->setTitle("Bench song " + std::to_string(i));
            file.save();
        }
        std::ofstream(root / "complete") << "ok\n";
        return files;
    }();
    return folder;
}

std::vector<std::string> file_paths() {
    return library::walk_audio_paths({library_folder().string()}).paths;
}

// The folder "Covers" of the benchmark's own data folder, made once.
const fs::path& covers_folder() {
    static const fs::path folder = [] {
        const fs::path data = fs::absolute(fs::path(TOLVEX_BENCH_DATA_DIR) / "library_5000" / "data");
        ::setenv("TOLVEX_DATA_DIR", data.c_str(), 1);
        framework::core::reset_data_folder_for_tests();
        const auto covers = framework::core::ensure_private_folder("Covers");
        return covers ? *covers : fs::path();
    }();
    return folder;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of one bare TagLib read of the files.
double bare_read_seconds(const std::vector<std::string>& paths) {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    for (const auto& path : paths) {
        TagLib::FileRef file(path.c_str());
        if (file.isNull())
            continue;
        total += file.tag()->title().size();
        total += static_cast<std::uint64_t>(file.audioProperties()->lengthInMilliseconds());
    }
    benchmark::DoNotOptimize(total);
    return seconds_since(start);
}

void BM_taglib_bare_read(benchmark::State& state) {
    const auto paths = file_paths();
    for (auto _ : state)
        (void)bare_read_seconds(paths);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

void BM_library_import(benchmark::State& state, bool first_import) {
    const fs::path& covers = covers_folder();
    if (covers.empty()) {
        state.SkipWithError("no covers folder");
        return;
    }
    const std::vector<std::string> chosen{library_folder().string()};
    const auto paths = file_paths();
    (void)library::import_task(chosen, covers, 0);  // the steady state: every cover exists
    std::vector<double> shares;
    for (auto _ : state) {
        state.PauseTiming();
        if (first_import) {
            for (const auto& entry : fs::directory_iterator(covers))
                fs::remove(entry.path());
        }
        const double bare = bare_read_seconds(paths);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto read = library::import_task(chosen, covers, 0);
        shares.push_back(bare / seconds_since(start));
        benchmark::DoNotOptimize(read.tracks.data());
        if (read.tracks.size() != FILES)
            state.SkipWithError("not every file was read");
        if (first_import && !read.tracks[0].artwork)
            state.SkipWithError("the first track's cover was not written");
    }
    state.SetItemsProcessed(state.iterations() * FILES);
    if (!shares.empty()) {
        std::sort(shares.begin(), shares.end());
        state.counters["of_bare_speed"] = shares[shares.size() / 2];
        state.SetLabel("target: of_bare_speed at least 0.7");
    }
}

}  // namespace

// Several rounds each, so the median share is taken from a few pairs.
BENCHMARK(BM_taglib_bare_read)->Name("BM_taglib_bare_read/5000_files")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_library_import, 5000_files_covers_exist, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_library_import, 5000_files_first_import, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
