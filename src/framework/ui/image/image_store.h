#pragma once
// ImageStore: the engine thread's images by address and fit. The first request for an address in a fit
// starts one load (a file read, or an http(s) download without cookies under the time-out and byte cap;
// then the header checked against the kind's caps and the picture decoded at the size it is drawn, on the
// blocking executor); every requester hears the outcome once, on the engine thread; later requests get
// the cached outcome at once. A failure that lasts is remembered too (an address that answered 404, or
// gave a picture past the caps or no picture at all, is not asked for again until forget() or a new
// limits setting); one that may pass (a time-out, a dropped connection, a server error, a file the
// system could not read this time) is told to the requesters of the time and forgotten, so a later
// request loads again. Decodes of pictures past
// HEAVY_DECODE_PIXELS run one at a time, since a hostile picture can make a decoder hold several times
// its size for a moment (an interlaced PNG is decoded whole before it is scaled). Past MAX_CACHED_IMAGES
// entries or the limits' cache bytes, the least recently requested finished entries are dropped.
// Engine thread only; the store lives in the thread's reactive runtime, made on first use.

#include "framework/ui/image/image.h"
#include "framework/ui/image/image_fit.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace framework::ui {

inline constexpr std::size_t MAX_CACHED_IMAGES = 512;
inline constexpr std::uint64_t HEAVY_DECODE_PIXELS = 1024 * 1024;

enum class ImageLoadState : std::uint8_t { Loading, Ready, Failed };

struct ImageOutcome {
    ImageLoadState state = ImageLoadState::Loading;
    Image image;        // when ready
    std::string error;  // when failed
};

using ImageListener = std::function<void(const ImageOutcome&)>;

class ImageRequest {
public:
    ImageRequest() = default;
    // Cancels the listener (the load itself goes on for other requesters and the cache).
    void reset();
    bool is_active() const { return static_cast<bool>(m_cancel); }
    ImageRequest(ImageRequest&&) noexcept = default;
    ImageRequest& operator=(ImageRequest&& other) noexcept;
    ~ImageRequest() { reset(); }

    explicit ImageRequest(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}

private:
    std::function<void()> m_cancel;
};

// The outcome now: ready or failed from the cache, else loading (and the load has started). listener
// runs once, later, when a loading address finishes; never when the outcome was already known.
ImageOutcome request_image(const std::string& address, ImageFit fit, ImageListener listener, ImageRequest& request);

// The same in the canvas's shape, for a background picture at its own size (canvases draw parts of
// it by its pixel coordinates): deliver runs once, later, with the image or a null QImage on failure.
void load_image(const std::string& address, std::function<void(QImage)> deliver);

// Limits for the loads started from now on (tests shorten the time-out); clears remembered failures.
void set_image_limits(const ImageLimits& limits);
ImageLimits image_limits();
// Drops the cached outcome of an address (a file changed on disk).
void forget_image(const std::string& address);
std::size_t cached_image_count();
// The bytes of the decoded pictures the cache holds.
std::size_t cached_image_bytes();

}  // namespace framework::ui
