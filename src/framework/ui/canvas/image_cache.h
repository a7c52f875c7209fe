#pragma once
// ImageCache: the images a canvas draws by address. The first replay that meets an address asks the
// loader (supplied by the element tree, which decodes on its workers) and skips the image; when the
// image arrives the cache tells its owner to repaint. Addresses are checked first: a file path,
// file:// or http(s):// only, at most MAX_IMAGE_ADDRESS_BYTES, no control characters. An image larger
// than MAX_IMAGE_SIDE or MAX_IMAGE_PIXELS, a failed load, or a refused address is never drawn and never
// asked for again; past MAX_CACHED_IMAGES addresses the oldest arrived images are forgotten.
// Engine thread only; deliveries must come on the engine thread.

#include <QImage>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace framework::ui::canvas {

// Called with the decoded image, or a null image when loading failed.
using ImageDelivery = std::function<void(QImage)>;
// Starts loading address and calls deliver once, later, on the engine thread.
using ImageLoader = std::function<void(const std::string& address, ImageDelivery deliver)>;

enum class ImageState : std::uint8_t { Unknown, Loading, Ready, Failed };

// True for the addresses a canvas may load (see the class comment).
[[nodiscard]] bool is_loadable_image_address(std::string_view address);

class ImageCache {
public:
    // on_arrival runs after an image arrived (not after a failure).
    ImageCache(ImageLoader loader, std::function<void()> on_arrival);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The image when it has arrived; otherwise asks for it (once) and gives null.
    const QImage* find_or_request(const std::string& address);
    ImageState state(const std::string& address) const;
    std::size_t size() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace framework::ui::canvas
