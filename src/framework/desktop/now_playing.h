#pragma once
// NowPlaying: what the program tells the system's media controls about its current item. Two records
// are equal when their texts are equal byte for byte, their numbers compare equal as floats and their
// flags match; an equal record published again changes nothing the system shows.
// Plain value; any thread.

#include <string>

namespace framework::desktop {

struct NowPlaying {
    std::string title;
    std::string artist;
    std::string album;
    double duration = 0;  // seconds; 0 when unknown
    double position = 0;  // seconds; the program hands the live position beside the record
    bool playing = false;
    bool stopped = true;  // stopped, or no current item
    std::string art_url;  // optional cover address (http, https or a local file); empty for none

    bool operator==(const NowPlaying&) const = default;
};

}  // namespace framework::desktop
