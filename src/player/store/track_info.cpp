/*
 * Turns the current track and its stream details into one line of text and pushes it as a toast.
 * show_track_info fetches both, track_info_text gathers the pieces that have a value in a fixed
 * order and joins them, and length_text formats the duration piece.
 */
#include "player/store/track_info.h"

#include "framework/i18n/translate.h"
#include "kit/toast/toast_host.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"

#include <vector>

namespace tolvex::player {

namespace {

constexpr std::string_view SEPARATOR = " — ";
constexpr std::uint64_t HOUR_MS = 3'600'000;

std::string two_digits(std::uint64_t value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

}  // namespace

std::string length_text(std::uint64_t ms) {
    // Integer division drops part seconds: 3,725,999 ms gives 3725 s, so seconds are 5, minutes 62
    // % 60 = 2, and the text is "1:02:05".
    const std::uint64_t seconds = (ms / 1000) % 60;
    const std::uint64_t minutes = (ms / 60'000) % 60;
    if (ms >= HOUR_MS)
        return std::to_string(ms / HOUR_MS) + ":" + two_digits(minutes) + ":" + two_digits(seconds);
    // Below an hour the minutes stand alone (no hour to wrap them).
    return std::to_string(ms / 60'000) + ":" + two_digits(seconds);
}

std::string track_info_text(const Track& track, const StreamInfo& stream) {
    std::vector<std::string> parts;
    // This piece is pushed even when the title is empty, so parts has at least one entry. Without
    // an artist the title stands alone, with no leading separator.
    parts.push_back(track.artist.empty() ? track.title : track.artist + std::string(SEPARATOR) + track.title);
    if (!track.album.empty())
        parts.push_back(track.album);
    if (track.duration_ms)
        parts.push_back(length_text(*track.duration_ms));
    if (stream.known) {
        parts.push_back(std::to_string(stream.kbps) + " kbps · " + std::to_string(stream.sample_rate / 1000) +
                        " kHz · " + (stream.channels > 1 ? "stereo" : "mono"));
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before every piece but the first, so none trails.
        if (i > 0)
            text += SEPARATOR;
        text += parts[i];
    }
    return text;
}

void show_track_info() {
    const auto track = current_track_untracked();
    if (!track) {
        kit::push_toast(kit::ToastKind::Info, framework::i18n::tr("winamp.no_file"));
        return;
    }
    kit::push_toast(kit::ToastKind::Info, track_info_text(*track, use_player().stream_info.get_untracked()));
}

}  // namespace tolvex::player
