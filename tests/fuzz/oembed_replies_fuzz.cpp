// A service's oEmbed reply to a pasted link, read as the track it makes for each of the three services,
// and any bytes as SoundCloud's embed markup. Promises held: a track has a title, an id of its source and
// a locator; SoundCloud's number is digits only; artwork only http(s) with a host.

#include "framework/json/parse.h"
#include "fuzz/support/fuzz_support.h"
#include "plugins/links/link_lookup.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

namespace links = tolvex::plugins::links;
using tolvex::fuzz::check;
constexpr std::uint64_t NOW = 1'700'000'000'000;

bool is_web_address(std::string_view address) {
    std::string head(address.substr(0, 8));
    for (char& c : head)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return (head.starts_with("http://") && address.size() > 7) || (head.starts_with("https://") && address.size() > 8);
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto number = links::soundcloud_track_number(bytes))
        check(all_digits(*number), "a SoundCloud number that is not digits");
    if (const auto artwork = links::web_artwork_address(bytes))
        check(is_web_address(*artwork), "artwork that is not an http address with more after it");
    const auto reply = framework::json::parse_lenient(bytes);
    if (!reply)
        return 0;
    const links::PastedLink pasted[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ", "youtube", "track"},
        {"https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC", "4uLU6hMCjMI75M1A2tKUQC", "spotify", "track"},
        {"https://soundcloud.com/band/song", std::nullopt, "soundcloud", "track"},
    };
    for (const links::PastedLink& link : pasted) {
        const links::LinkOutcome track = links::track_from_oembed(link, *reply, NOW);
        if (!track)
            continue;
        check(!track->title.empty() && !track->locator.empty(), "a track without title or locator");
        check(track->id.starts_with(std::string(link.source) + ":"), "a track id without its source");
        if (link.source == "soundcloud")
            check(all_digits(track->locator), "a SoundCloud locator that is not digits");
        if (track->artwork)
            check(is_web_address(*track->artwork), "artwork that is not an http address with more after it");
    }
    return 0;
}
