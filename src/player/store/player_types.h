#pragma once
// The small value types of the player store: the playback status, why it moves to the next item, the
// stream format of the current item,
// the local video the playback stage shows, the web video record, and element references.
// PlaybackStatus is the one enumeration every module uses for the player's state: compare names, never
// raw bytes, since other parts of the program once numbered loading and playing the other way round.
// Plain values, any thread; an ElementRef is filled and read on the engine thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace framework::media {
class VideoElement;
}  // namespace framework::media

namespace tolvex::player {

enum class PlaybackStatus : std::uint8_t {
    Stopped = 0,  // nothing is open
    Loading = 1,  // an item was made current and its source has not reported that it plays
    Playing = 2,  // the source plays
    Paused = 3,   // the source is open and paused
};

std::string_view playback_status_name(PlaybackStatus status);  // "stopped", "loading", ...

// Why the player moves to the next item: the user asked (a button, a key, the media controls), or the
// playback side reports that the item ended by itself. Only an ended item is replayed by repeat "one"
// and stops at the end of the queue.
enum class NextCause : std::uint8_t { UserSkip, ItemEnded };

// The stream format of the current item; the unknown value is all zero. Only the native engine reports
// one, so `known` also says that the program's own engine plays the item.
struct StreamInfo {
    std::uint32_t kbps = 0;
    std::uint32_t sample_rate = 0;  // Hz
    std::uint32_t channels = 0;     // 1 mono, 2 or more stereo
    bool known = false;

    bool operator==(const StreamInfo&) const = default;
};

// The local video file shown on the playback stage, with the player's generation when the session
// opened it, so that opening the same file again makes a new record and so a new element.
struct VideoSource {
    std::string path;
    std::uint64_t generation = 0;

    bool operator==(const VideoSource&) const = default;
};

// A web source's playback page shown on the stage. No source shows one: the value stays none.
struct WebVideo {
    std::string address;
    std::optional<std::string> note;
    std::uint64_t generation = 0;

    bool operator==(const WebVideo&) const = default;
};

// A reference to an element that the view fills when it builds the element and empties when it drops it.
// Copies share the target. Not reactive: nobody is woken when it is filled.
template <class T>
class ElementRef {
public:
    ElementRef() : m_target(std::make_shared<T*>(nullptr)) {}

    T* get() const { return *m_target; }
    bool is_filled() const { return *m_target != nullptr; }
    void fill(T* element) const { *m_target = element; }
    // Empties the reference only while it still names `element` (a newer element may have taken it).
    void release(T* element) const {
        if (*m_target == element)
            *m_target = nullptr;
    }

    bool operator==(const ElementRef&) const = default;

private:
    std::shared_ptr<T*> m_target;
};

// The hidden playback web view of a web source, should one ever be shown; opaque here.
struct PlaybackWebView;

using VideoElementRef = ElementRef<framework::media::VideoElement>;
using WebViewRef = ElementRef<PlaybackWebView>;

}  // namespace tolvex::player
