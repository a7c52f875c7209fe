#include "framework/ui/image/image_store.h"

#include "framework/log/log.h"
#include "framework/net/http_client.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/image/image_address.h"
#include "framework/ui/image/image_decode.h"
#include "framework/ui/image/image_probe.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace framework::ui {

namespace {

constexpr const char* LOG_TARGET = "framework::ui::image";
// Pictures are decoded for screens of at least this density, so they stay sharp on a 2x screen.
constexpr double MIN_DECODE_DENSITY = 2.0;

struct Entry {
    std::string address;
    ImageOutcome outcome;
    std::map<std::uint64_t, ImageListener> listeners;
    std::uint64_t last_used = 0;
    std::size_t bytes = 0;  // of the decoded picture, once ready
};

struct Store {
    ImageLimits limits;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries;  // by cache_key()
    std::size_t cached_bytes = 0;
    std::unique_ptr<net::HttpClient> http;
    std::uint64_t next_listener = 1;
    std::uint64_t tick = 0;
    // Heavy decodes run one at a time; the others wait here, oldest first.
    bool is_heavy_decoding = false;
    std::deque<std::function<void()>> heavy_waiting;
};

// Bytes fetched and a header that passed the caps.
struct Fetched {
    std::shared_ptr<const std::string> bytes;
    QSize size;
};

const reactive::ThreadSlot<std::shared_ptr<Store>> IMAGE_STORE("the image store is made on first use");

std::shared_ptr<Store> store() {
    if (auto* existing = IMAGE_STORE.try_get())
        return *existing;
    IMAGE_STORE.set(std::make_shared<Store>());
    return IMAGE_STORE.get();
}

double decode_density() {
    double density = MIN_DECODE_DENSITY;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* screen : QGuiApplication::screens())
            density = std::max(density, screen->devicePixelRatio());
    return density;
}

// The longest side, in device pixels, that a picture drawn this way needs; 0 when no size is known.
int decoded_side(const ImageFit& fit) {
    if (fit.drawn_side <= 0)
        return 0;
    return std::max(1, int(std::ceil(double(fit.drawn_side) * decode_density())));
}

// The decoded side first, so that no address can make two fits share a key.
std::string cache_key(const std::string& address, ImageKind kind, int side) {
    return (kind == ImageKind::Artwork ? "a" : "b") + std::to_string(side) + "\n" + address;
}

void evict(Store& s) {
    while (s.entries.size() > MAX_CACHED_IMAGES || s.cached_bytes > s.limits.cache_bytes) {
        auto oldest = s.entries.end();
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
            if (it->second->outcome.state == ImageLoadState::Loading)
                continue;
            if (oldest == s.entries.end() || it->second->last_used < oldest->second->last_used)
                oldest = it;
        }
        if (oldest == s.entries.end())
            return;
        s.cached_bytes -= oldest->second->bytes;
        s.entries.erase(oldest);
    }
}

// A picture that could not be had, by a failure of the moment (a time-out, a dropped connection, a server
// error, a file the system could not read this time) or for good.
ImageError unreadable(bool is_passing, std::string message) {
    return ImageError{is_passing ? ImageErrorKind::UnreadableNow : ImageErrorKind::Unreadable, std::move(message)};
}

// How long a failure is remembered: a lasting one (a 404, a picture past the caps, bytes of no image)
// until forgotten; one that may pass (UnreadableNow) not at all, so that the next request for the address
// loads it again. The outcome keeps the message.
void finish(const std::weak_ptr<Store>& weak_store, const std::shared_ptr<Entry>& entry,
            std::expected<QImage, ImageError> result, QSize natural) {
    auto shared = weak_store.lock();
    if (!shared || entry->outcome.state != ImageLoadState::Loading)
        return;
    if (result) {
        entry->bytes = std::size_t(result->sizeInBytes());
        entry->outcome = {ImageLoadState::Ready, Image::from_qimage(std::move(*result), natural), {}};
        // Only an entry still in the cache counts; one forgotten meanwhile only answers its listeners.
        const bool is_cached = std::any_of(shared->entries.begin(), shared->entries.end(),
                                           [&](const auto& item) { return item.second == entry; });
        if (is_cached)
            shared->cached_bytes += entry->bytes;
        else
            entry->bytes = 0;
    } else {
        entry->outcome = {ImageLoadState::Failed, {}, result.error().message};
        log::debug(LOG_TARGET, "image " + entry->address.substr(0, 200) + " failed: " + result.error());
        if (result.error().kind == ImageErrorKind::UnreadableNow)
            std::erase_if(shared->entries, [&](const auto& item) { return item.second == entry; });
    }
    auto listeners = std::move(entry->listeners);
    entry->listeners.clear();
    for (auto& [id, listener] : listeners)
        listener(entry->outcome);
    evict(*shared);
}

void end_heavy_decode(const std::weak_ptr<Store>& weak_store) {
    auto shared = weak_store.lock();
    if (!shared)
        return;
    if (shared->heavy_waiting.empty()) {
        shared->is_heavy_decoding = false;
        return;
    }
    auto next = std::move(shared->heavy_waiting.front());
    shared->heavy_waiting.pop_front();
    next();
}

// Decodes fetched bytes on the blocking executor, after any heavy decode before it when it is heavy.
void decode_fetched(const std::weak_ptr<Store>& weak_store, const std::shared_ptr<Entry>& entry, Fetched fetched,
                    ImageLimits fitted) {
    auto shared = weak_store.lock();
    if (!shared)
        return;
    // A format whose header gives no size is treated as large.
    const bool is_heavy =
        !fetched.size.isValid() ||
        std::uint64_t(fetched.size.width()) * std::uint64_t(fetched.size.height()) > HEAVY_DECODE_PIXELS;
    auto start = [weak_store, entry, fetched, fitted, is_heavy] {
        tasks::spawn_local(
            [weak_store, entry, fetched, fitted, is_heavy]() -> tasks::Task<> {
                auto job = tasks::spawn_blocking([fetched, fitted] { return decode_image(*fetched.bytes, fitted); });
                auto result = co_await job;
                if (is_heavy)
                    end_heavy_decode(weak_store);
                if (!result)
                    finish(weak_store, entry, std::unexpected(unreadable(true, result.error())), fetched.size);
                else
                    finish(weak_store, entry, std::move(*result), fetched.size);
            },
            reactive::root_owner());
    };
    if (!is_heavy) {
        start();
    } else if (shared->is_heavy_decoding) {
        shared->heavy_waiting.push_back(std::move(start));
    } else {
        shared->is_heavy_decoding = true;
        start();
    }
}

// Runs `fetch` (which reads the bytes and checks the header) on the blocking executor, then decodes.
void fetch_then_decode(std::weak_ptr<Store> weak_store, std::shared_ptr<Entry> entry,
                       std::function<std::expected<Fetched, ImageError>()> fetch, ImageLimits fitted) {
    tasks::spawn_local(
        [weak_store, entry, fetch, fitted]() -> tasks::Task<> {
            auto job = tasks::spawn_blocking(fetch);
            auto fetched = co_await job;
            // The blocking pool's own failure says nothing of the picture.
            if (!fetched)
                finish(weak_store, entry, std::unexpected(unreadable(true, fetched.error())), {});
            else if (!*fetched)
                finish(weak_store, entry, std::unexpected(fetched->error()), {});
            else
                decode_fetched(weak_store, entry, std::move(**fetched), fitted);
        },
        reactive::root_owner());
}

std::expected<Fetched, ImageError> checked(std::shared_ptr<const std::string> bytes, const ImageLimits& fitted) {
    auto size = probe_image(*bytes, fitted);
    if (!size)
        return std::unexpected(size.error());
    return Fetched{std::move(bytes), *size};
}

void start_http(Store& s, const std::shared_ptr<Store>& shared, const std::string& address,
                const std::shared_ptr<Entry>& entry, ImageLimits fitted) {
    if (!s.http)
        s.http = std::make_unique<net::HttpClient>();
    net::HttpRequest request;
    request.address = address;
    request.options.total_timeout_ms = s.limits.http_timeout_ms;
    request.options.connect_timeout_ms = s.limits.http_connect_timeout_ms;
    request.options.max_response_bytes = s.limits.max_bytes;
    // Pictures come from hosts that outside data names: none of them is given a way to follow the user.
    request.options.keep_cookies = false;
    if (s.limits.http_public_hosts_only)
        request.options.host_addresses = net::HostAddresses::PublicOnly;
    std::weak_ptr<Store> weak = shared;
    s.http->send(std::move(request), [weak, entry, fitted](net::HttpAnswer answer) {
        if (!answer) {
            finish(weak, entry,
                   std::unexpected(unreadable(net::is_passing_failure(answer.error().kind), answer.error().message)),
                   {});
            return;
        }
        if (answer->status < 200 || answer->status > 299) {
            finish(weak, entry,
                   std::unexpected(unreadable(net::is_passing_status(answer->status),
                                              "the server answered " + std::to_string(answer->status))),
                   {});
            return;
        }
        auto body = std::make_shared<const std::string>(std::move(answer->body));
        fetch_then_decode(
            weak, entry, [body, fitted] { return checked(body, fitted); }, fitted);
    });
}

}  // namespace

void ImageRequest::reset() {
    if (auto cancel = std::exchange(m_cancel, {}))
        cancel();
}

ImageRequest& ImageRequest::operator=(ImageRequest&& other) noexcept {
    if (this != &other) {
        reset();
        m_cancel = std::exchange(other.m_cancel, {});
    }
    return *this;
}

ImageOutcome request_image(const std::string& address, ImageFit fit, ImageListener listener, ImageRequest& request) {
    request.reset();
    auto shared = store();
    Store& s = *shared;
    const int side = decoded_side(fit);
    auto& slot = s.entries[cache_key(address, fit.kind, side)];
    const bool is_new = !slot;
    if (is_new) {
        slot = std::make_shared<Entry>();
        slot->address = address;
    }
    std::shared_ptr<Entry> entry = slot;
    entry->last_used = ++s.tick;
    if (is_new) {
        const ImageLimits fitted = limits_for(s.limits, fit.kind, side);
        auto parsed = parse_image_address(address);
        if (!parsed) {
            entry->outcome = {ImageLoadState::Failed, {}, parsed.error()};
        } else if (parsed->kind == ImageAddress::Kind::Http) {
            start_http(s, shared, address, entry, fitted);
        } else {
            const std::string path = parsed->location;
            fetch_then_decode(
                shared, entry,
                [path, fitted]() -> std::expected<Fetched, ImageError> {
                    auto bytes = read_image_bytes(path, fitted.max_bytes);
                    if (!bytes)
                        return std::unexpected(bytes.error());
                    return checked(std::make_shared<const std::string>(std::move(*bytes)), fitted);
                },
                fitted);
        }
        evict(s);
    }
    if (entry->outcome.state == ImageLoadState::Loading && listener) {
        const std::uint64_t id = s.next_listener++;
        entry->listeners.emplace(id, std::move(listener));
        std::weak_ptr<Entry> weak_entry = entry;
        request = ImageRequest([weak_entry, id] {
            if (auto alive = weak_entry.lock())
                alive->listeners.erase(id);
        });
    }
    return entry->outcome;
}

void load_image(const std::string& address, std::function<void(QImage)> deliver) {
    // The request is kept by the listener's own entry until it fires: the canvas asks once per address.
    auto request = std::make_shared<ImageRequest>();
    auto outcome = request_image(
        address, ImageFit{ImageKind::Background, 0},
        [deliver, request](const ImageOutcome& done) {
            deliver(done.state == ImageLoadState::Ready ? done.image.qimage() : QImage());
        },
        *request);
    if (outcome.state != ImageLoadState::Loading) {
        auto image = outcome.state == ImageLoadState::Ready ? outcome.image.qimage() : QImage();
        tasks::spawn_local(
            [deliver, image]() -> tasks::Task<> {
                deliver(image);
                co_return;
            },
            reactive::root_owner());
    }
}

void set_image_limits(const ImageLimits& limits) {
    Store& s = *store();
    s.limits = limits;
    std::erase_if(s.entries, [](const auto& item) { return item.second->outcome.state == ImageLoadState::Failed; });
    evict(s);
}

ImageLimits image_limits() {
    return store()->limits;
}

void forget_image(const std::string& address) {
    Store& s = *store();
    std::erase_if(s.entries, [&](const auto& item) {
        if (item.second->address != address)
            return false;
        s.cached_bytes -= item.second->bytes;
        return true;
    });
}

std::size_t cached_image_count() {
    return store()->entries.size();
}

std::size_t cached_image_bytes() {
    return store()->cached_bytes;
}

}  // namespace framework::ui
