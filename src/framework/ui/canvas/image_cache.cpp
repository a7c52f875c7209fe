/*
 * Keeps decoded images by address and asks a loader for those it does not have yet.
 * find_or_request makes room, checks the address, marks the entry Loading and hands the loader a
 * callback; the callback leads to deliver, which turns the entry Ready or Failed and runs
 * on_arrival for a Ready one. Entries and the arrival queue sit in a shared state that callbacks
 * reach through a weak pointer, so an answer that comes after the cache is gone is dropped. The
 * queue names the Ready entries in order of arrival, which is also the order of eviction.
 */
#include "framework/ui/canvas/image_cache.h"

#include "framework/ui/canvas/limits.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <unordered_map>

namespace framework::ui::canvas {

namespace {

// Only text is lowered, so prefix must be given in lower case.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char want, char have) { return std::tolower(static_cast<unsigned char>(have)) == want; });
}

bool is_drive_path(std::string_view address) {
    return address.size() >= 3 && std::isalpha(static_cast<unsigned char>(address[0])) && address[1] == ':' &&
           (address[2] == '\\' || address[2] == '/');
}

}  // namespace

bool is_loadable_image_address(std::string_view address) {
    if (address.empty() || address.size() > MAX_IMAGE_ADDRESS_BYTES)
        return false;
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    if (starts_with_nocase(address, "https://") || starts_with_nocase(address, "http://"))
        return address.find_first_not_of(' ', address.find("//") + 2) != std::string_view::npos;
    if (starts_with_nocase(address, "file://"))
        return address.size() > 7;
    // front() needs the empty check above. A relative path such as "art.png" is refused, having
    // neither a leading slash nor a drive.
    return address.front() == '/' || is_drive_path(address);
}

struct ImageCache::Shared {
    struct Entry {
        ImageState state = ImageState::Unknown;
        QImage image;
    };

    ImageLoader loader;
    std::function<void()> on_arrival;
    std::unordered_map<std::string, Entry> entries;
    std::deque<std::string> arrived;  // addresses of ready images, oldest first
    bool alive = true;

    void deliver(const std::string& address, QImage image) {
        const auto found = entries.find(address);
        // Only an entry still Loading takes an answer, so a second delivery for the same address
        // changes nothing and cannot queue it twice.
        if (found == entries.end() || found->second.state != ImageState::Loading)
            return;
        // Both limits count: 8192 x 8192 is exactly MAX_IMAGE_PIXELS and fits, while 16384 x 16384
        // passes the side limit but has four times too many pixels.
        const bool fits = !image.isNull() && image.width() <= MAX_IMAGE_SIDE && image.height() <= MAX_IMAGE_SIDE &&
                          static_cast<long long>(image.width()) * image.height() <= MAX_IMAGE_PIXELS;
        if (!fits) {
            found->second.state = ImageState::Failed;
            return;
        }
        found->second.state = ImageState::Ready;
        found->second.image = std::move(image);
        arrived.push_back(address);
        forget_oldest();
        // Runs last, when the entry is already Ready, so a repaint started from here finds the
        // image.
        if (on_arrival)
            on_arrival();
    }

    void forget_oldest() {
        while (entries.size() > MAX_CACHED_IMAGES && !arrived.empty()) {
            entries.erase(arrived.front());
            arrived.pop_front();
        }
    }

    // Room for one more address: failed ones go first (they may be asked for again later), then the
    // oldest arrived images. False when every entry is still loading.
    bool make_room() {
        if (entries.size() < MAX_CACHED_IMAGES)
            return true;
        // Failed addresses were never queued in arrived, so erasing them leaves the queue matching
        // the entries. With 64 entries of which 3 failed, 61 remain and no image is lost.
        std::erase_if(entries, [](const auto& item) { return item.second.state == ImageState::Failed; });
        while (entries.size() >= MAX_CACHED_IMAGES && !arrived.empty()) {
            entries.erase(arrived.front());
            arrived.pop_front();
        }
        return entries.size() < MAX_CACHED_IMAGES;
    }
};

ImageCache::ImageCache(ImageLoader loader, std::function<void()> on_arrival) : m_shared(std::make_shared<Shared>()) {
    m_shared->loader = std::move(loader);
    m_shared->on_arrival = std::move(on_arrival);
}

ImageCache::~ImageCache() {
    // A running delivery holds a strong reference, so the shared state can briefly outlive this
    // object; the flag then turns further deliveries away.
    m_shared->alive = false;
}

// The pointer leads into the map entry: it survives rehashing but not eviction, so a later request
// for a new address may end it.
const QImage* ImageCache::find_or_request(const std::string& address) {
    if (const auto found = m_shared->entries.find(address); found != m_shared->entries.end())
        return found->second.state == ImageState::Ready ? &found->second.image : nullptr;
    // With every slot still loading nothing is recorded: the address stays Unknown and a later
    // call tries again.
    if (!m_shared->make_room())
        return nullptr;
    auto& entry = m_shared->entries[address];
    if (!is_loadable_image_address(address) || !m_shared->loader) {
        entry.state = ImageState::Failed;
        return nullptr;
    }
    // Set before the loader is called, since deliver ignores an entry that is not Loading.
    entry.state = ImageState::Loading;
    // The loader may answer after the canvas is gone: the delivery holds the cache weakly.
    std::weak_ptr<Shared> weak = m_shared;
    m_shared->loader(address, [weak, address](QImage image) {
        if (auto shared = weak.lock(); shared && shared->alive)
            shared->deliver(address, std::move(image));
    });
    return nullptr;
}

ImageState ImageCache::state(const std::string& address) const {
    const auto found = m_shared->entries.find(address);
    return found == m_shared->entries.end() ? ImageState::Unknown : found->second.state;
}

std::size_t ImageCache::size() const {
    return m_shared->entries.size();
}

}  // namespace framework::ui::canvas
