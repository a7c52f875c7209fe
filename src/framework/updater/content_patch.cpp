/*
 * Turns a folder into one byte stream, and rebuilds a new stream from a base and a zstd patch. A
 * patch decodes correctly only against the very bytes it was made from, so the file order and
 * record layout written here are a format: changing either breaks the patches made for it. Both
 * functions build their whole result in memory, within the caller's limits.
 */
#include "framework/updater/content_patch.h"

#include <zstd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace framework::updater {

namespace {

// The largest window a patch may ask for: 1 GiB, the installed content's own cap.
constexpr int MAX_PATCH_WINDOW_LOG = 30;
// The smallest window the decoder accepts as a limit (zstd's own lower bound).
constexpr int MIN_PATCH_WINDOW_LOG = 10;

// The relative name is the sort key and goes into the stream; the full path is for opening the
// file. The size is the one seen during the walk.
struct FileEntry {
    std::string relative;
    std::filesystem::path path;
    bool executable = false;
    std::uint64_t size = 0;
};

}  // namespace

std::expected<std::string, UpdateError> installed_content(const std::filesystem::path& folder,
                                                          const ContentLimits& limits) {
    std::vector<FileEntry> files;
    std::uint64_t total = 0;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::none, error);
    if (error)
        return update_failure(UpdateErrorKind::System, folder.string() + ": " + error.message());
    for (const auto end = std::filesystem::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error)
            return update_failure(UpdateErrorKind::System, folder.string() + ": " + error.message());
        const std::filesystem::path& path = walk->path();
        struct stat status {};
        // lstat shows a link as itself, so it is refused below instead of being read through.
        if (::lstat(path.c_str(), &status) != 0)
            return update_failure(UpdateErrorKind::System, path.string() + ": cannot be read");
        // Folders get no record, so an empty one leaves no trace in the stream.
        if (S_ISDIR(status.st_mode))
            continue;
        if (!S_ISREG(status.st_mode))
            return update_failure(UpdateErrorKind::BadPatch,
                                  path.string() + ": a link or special file in the installed app");
        if (files.size() >= limits.max_files)
            return update_failure(UpdateErrorKind::BadPatch,
                                  "the installed app has more than " + std::to_string(limits.max_files) + " files");
        total += static_cast<std::uint64_t>(status.st_size);
        // Sizes are summed during the walk, so an oversized app is refused before memory is
        // reserved or a file is read.
        if (total > limits.max_bytes)
            return update_failure(UpdateErrorKind::BadPatch,
                                  "the installed app is larger than " + std::to_string(limits.max_bytes) + " bytes");
        files.push_back({path.lexically_relative(folder).generic_string(), path, (status.st_mode & 0111) != 0,
                         static_cast<std::uint64_t>(status.st_size)});
    }
    // Directory order is unspecified, so sorting makes equal folders give equal streams. The
    // comparison is by bytes: "B" comes before "a".
    std::ranges::sort(files, {}, &FileEntry::relative);
    std::string stream;
    stream.reserve(static_cast<std::size_t>(total) + files.size() * 64);
    for (const FileEntry& file : files) {
        // An executable "bin/run" of five bytes becomes: bin/run, NUL, x, NUL, 5, NUL, then its
        // five bytes. The length in front marks where the content ends, since the content may hold
        // NULs itself.
        stream += file.relative;
        stream += '\0';
        stream += file.executable ? 'x' : '-';
        stream += '\0';
        stream += std::to_string(file.size);
        stream += '\0';
        std::ifstream in(file.path, std::ios::binary);
        const std::size_t at = stream.size();
        stream.resize(at + static_cast<std::size_t>(file.size));
        // A file that cannot be opened, or that shrank since the walk, fails here instead of
        // leaving zeros in the stream.
        if (!in.read(stream.data() + at, static_cast<std::streamsize>(file.size)))
            return update_failure(UpdateErrorKind::System, file.path.string() + ": cannot be read");
    }
    return stream;
}

std::expected<std::string, UpdateError> apply_content_patch(std::string_view base, std::string_view patch,
                                                            std::uint64_t max_output) {
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context)
        return update_failure(UpdateErrorKind::System, "the patch cannot be applied: out of memory");
    const auto failed = [](std::size_t code) {
        return update_failure(UpdateErrorKind::BadPatch,
                              "the patch cannot be applied: " + std::string(ZSTD_getErrorName(code)));
    };
    // A frame never needs a window larger than the base it refers to plus what it may make, so a patch
    // cannot make the decoder reserve more than that, whatever its header declares.
    int window_log = MIN_PATCH_WINDOW_LOG;
    // Finds the smallest power of two that covers both sizes: 100 MiB of base and 100 MiB of
    // output need 200 MiB, so the log stops at 28 (256 MiB). Sums above 1 GiB stay at 30.
    while (window_log < MAX_PATCH_WINDOW_LOG &&
           (std::uint64_t{1} << window_log) < std::uint64_t{base.size()} + max_output)
        ++window_log;
    if (const auto code = ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, window_log); ZSTD_isError(code))
        return failed(code);
    // The base is referenced, not copied, so it must outlive the decoding. The prefix holds for
    // one frame.
    if (const auto code = ZSTD_DCtx_refPrefix(context.get(), base.data(), base.size()); ZSTD_isError(code))
        return failed(code);
    std::string output;
    std::string block(ZSTD_DStreamOutSize(), '\0');
    ZSTD_inBuffer in{patch.data(), patch.size(), 0};
    // Starting at 1 lets an empty patch enter the loop, where it is refused as cut short instead
    // of giving an empty result.
    std::size_t last = 1;
    while (in.pos < in.size || last != 0) {
        ZSTD_outBuffer out{block.data(), block.size(), 0};
        last = ZSTD_decompressStream(context.get(), &out, &in);
        if (ZSTD_isError(last))
            return failed(last);
        // Checked before appending, so the output does not grow past the cap.
        if (output.size() + out.pos > max_output)
            return update_failure(UpdateErrorKind::BadPatch,
                                  "the patch makes more than " + std::to_string(max_output) + " bytes");
        output.append(block.data(), out.pos);
        // With all input read the decoder may still hold output to flush, so the patch counts as
        // cut short only when a turn yields nothing and the frame is unfinished.
        if (in.pos == in.size && out.pos == 0 && last != 0)
            return update_failure(UpdateErrorKind::BadPatch, "the patch cannot be applied: it is cut short");
        // Zero means the frame is complete; without this check the loop would go on to decode what
        // follows as another frame.
        if (last == 0 && in.pos < in.size)
            return update_failure(UpdateErrorKind::BadPatch, "the patch cannot be applied: bytes after its frame");
    }
    return output;
}

}  // namespace framework::updater
