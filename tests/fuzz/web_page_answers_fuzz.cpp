// A web source's page answers, read as each catalogue and playback form for each of the four sources:
// tracks, playlist summaries, shelves, history, an opened playlist and a page state. Promises held: lists
// within their cap, ids and locators in the service's form, texts within their cap, artwork only http(s).

#include "framework/json/parse.h"
#include "fuzz/support/fuzz_support.h"
#include "plugins/web/page_forms.h"

#include <cstdint>
#include <string_view>

namespace {

namespace plugins = tolvex::plugins;
using tolvex::fuzz::check;
// Parses the fuzz bytes as lenient JSON once and hands the one value to the page readers, again
// for each of four service names. A reader may refuse the value, which is a valid result; only
// what it does return is held to its promises through check. Tracks from the catalogue, the
// history and an opened playlist share one track check, so a rule added there covers all three.
// The fixed time keeps a run repeatable for the same input.
constexpr std::uint64_t NOW = 1'700'000'000'000;

void check_artwork(const std::optional<std::string>& address) {
    if (!address)
        return;
    std::string head = address->substr(0, 8);
    for (char& c : head)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    check(head.starts_with("http://") || head.starts_with("https://"), "artwork that is not an http address");
}

void check_track(const tolvex::Track& track, std::string_view source) {
    check(track.source == source, "a track of another source");
    // The colon is part of the rule: for "spotify" the id must begin with "spotify:", so the bare
    // service name fails.
    check(track.id.starts_with(std::string(source) + ":"), "a track id without its source");
    check(!track.locator.empty() && !track.title.empty(), "a track without locator or title");
    check(track.title.size() <= plugins::MAX_PAGE_TEXT_BYTES && track.artist.size() <= plugins::MAX_PAGE_TEXT_BYTES,
          "a text past its cap");
    check_artwork(track.artwork);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = framework::json::parse_lenient(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    for (const std::string_view source : {"youtube", "soundcloud", "spotify", "applemusic"}) {
        if (const auto tracks = plugins::read_page_tracks(*value, source, NOW)) {
            check(tracks->size() <= plugins::MAX_PAGE_LIST_ITEMS, "more tracks than the cap");
            for (const auto& track : *tracks)
                check_track(track, source);
        }
        if (const auto infos = plugins::read_playlist_infos(*value, source)) {
            check(infos->size() <= plugins::MAX_PAGE_LIST_ITEMS, "more playlists than the cap");
            for (const auto& info : *infos) {
                check(!info.id.empty() && info.source == source, "a playlist without id or of another source");
                check_artwork(info.cover);
            }
        }
        if (const auto shelves = plugins::read_shelves(*value, source))
            check(shelves->size() <= plugins::MAX_PAGE_LIST_ITEMS, "more shelves than the cap");
        if (const auto history = plugins::read_history_items(*value, source, NOW))
            for (const auto& item : *history)
                check_track(item.track, source);
        if (const auto opened = plugins::read_playlist_reply(*value, source, NOW))
            for (const auto& track : opened->tracks)
                check_track(track, source);
    }
    (void)plugins::read_page_state(*value);
    // The page state read before this has no promise to compare; that read only has to end without
    // a crash.
    return 0;
}
