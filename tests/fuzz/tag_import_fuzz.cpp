// Tag import of one file through TagLib as the library does it (read_track_tags, covers written): the
// bytes are written once and read under one name for each of TagLib's readers, chosen by extension.
// Promises held: the texts of a track are UTF-8 within the tag cap, and a cover kept is the size of a
// cover.

#include "framework/core/utf8_repair.h"
#include "fuzz/support/fuzz_support.h"
#include "library/tag_reader.h"
#include "library/track_tags.h"

#include <array>
#include <system_error>

namespace {

namespace library = tolvex::library;
using tolvex::fuzz::check;

// One extension per reader of tag_reader.cpp.
constexpr std::array<const char*, 12> EXTENSIONS{
    "mp3", "aac", "ape", "aiff", "wav", "ogg", "opus", "flac", "spx", "m4a", "mpc", "wv",
};

void check_text(const std::string& text, std::string_view what) {
    check(text.size() <= library::MAX_TAG_TEXT_BYTES && framework::core::is_valid_utf8(text), what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = tolvex::fuzz::scratch_folder();
    const auto covers = folder / "Covers";
    std::filesystem::create_directories(covers);
    for (const char* extension : EXTENSIONS) {
        const auto path = folder / (std::string("track.") + extension);
        tolvex::fuzz::write_file(path, tolvex::fuzz::text_of(data, size));
        auto track = library::read_track_tags(path.string(), 1, covers);
        if (!track) {
            check(!track.error().message.empty(), "an import error without a text");
            continue;
        }
        check_text(track->title, "a title that is not UTF-8 within the cap");
        check_text(track->artist, "an artist that is not UTF-8 within the cap");
        check_text(track->album, "an album that is not UTF-8 within the cap");
        if (track->artwork) {
            std::error_code error;
            const auto cover_size = std::filesystem::file_size(*track->artwork, error);
            check(!error && cover_size > 0 && cover_size <= library::MAX_COVER_BYTES,
                  "a cover beyond the cap was kept");
            std::filesystem::remove(*track->artwork, error);
        }
    }
    return 0;
}
