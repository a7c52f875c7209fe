#include "framework/ui/image/image_store.h"

#include "framework/log/log.h"
#include "framework/net/http_client.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/image/image_address.h"
#include "framework/ui/image/image_decode.h"

#include <map>
#include <unordered_map>

namespace framework::ui {

namespace {

constexpr const char* LOG_TARGET = "framework::ui::image";

struct Entry {
    ImageOutcome outcome;
    std::map<std::uint64_t, ImageListener> listeners;
    std::uint64_t last_used = 0;
};

struct Store {
    ImageLimits limits;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries;
    std::unique_ptr<net::HttpClient> http;
    std::uint64_t next_listener = 1;
    std::uint64_t tick = 0;
};

const reactive::ThreadSlot<std::shared_ptr<Store>> IMAGE_STORE("the image store is made on first use");

std::shared_ptr<Store> store() {
    if (auto* existing = IMAGE_STORE.try_get())
        return *existing;
    IMAGE_STORE.set(std::make_shared<Store>());
    return IMAGE_STORE.get();
}

void finish(const std::weak_ptr<Store>& weak_store, const std::string& address, const std::shared_ptr<Entry>& entry,
            std::expected<QImage, std::string> result) {
    if (weak_store.expired() || entry->outcome.state != ImageLoadState::Loading)
        return;
    if (result) {
        entry->outcome = {ImageLoadState::Ready, Image::from_qimage(std::move(*result)), {}};
    } else {
        entry->outcome = {ImageLoadState::Failed, {}, result.error()};
        log::debug(LOG_TARGET, "image " + address.substr(0, 200) + " failed: " + result.error());
    }
    auto listeners = std::move(entry->listeners);
    entry->listeners.clear();
    for (auto& [id, listener] : listeners)
        listener(entry->outcome);
}

void decode_later(std::weak_ptr<Store> weak_store, std::string address, std::shared_ptr<Entry> entry,
                  std::function<std::expected<QImage, std::string>()> work) {
    tasks::spawn_local(
        [weak_store, address, entry, work]() -> tasks::Task<> {
            auto job = tasks::spawn_blocking(work);
            auto result = co_await job;
            if (!result)
                finish(weak_store, address, entry, std::unexpected(result.error()));
            else
                finish(weak_store, address, entry, std::move(*result));
        },
        reactive::root_owner());
}

void start_http(Store& s, const std::shared_ptr<Store>& shared, const std::string& address,
                const std::shared_ptr<Entry>& entry) {
    if (!s.http)
        s.http = std::make_unique<net::HttpClient>();
    net::HttpRequest request;
    request.address = address;
    request.options.total_timeout_ms = s.limits.http_timeout_ms;
    request.options.connect_timeout_ms = s.limits.http_connect_timeout_ms;
    request.options.max_response_bytes = s.limits.max_bytes;
    const ImageLimits limits = s.limits;
    std::weak_ptr<Store> weak = shared;
    s.http->send(std::move(request), [weak, address, entry, limits](net::HttpAnswer answer) {
        if (!answer) {
            finish(weak, address, entry, std::unexpected(answer.error().message));
            return;
        }
        if (answer->status < 200 || answer->status > 299) {
            finish(weak, address, entry, std::unexpected("the server answered " + std::to_string(answer->status)));
            return;
        }
        auto body = std::make_shared<std::string>(std::move(answer->body));
        decode_later(weak, address, entry, [body, limits] { return decode_image(*body, limits); });
    });
}

void evict(Store& s) {
    while (s.entries.size() > MAX_CACHED_IMAGES) {
        auto oldest = s.entries.end();
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
            if (it->second->outcome.state == ImageLoadState::Loading)
                continue;
            if (oldest == s.entries.end() || it->second->last_used < oldest->second->last_used)
                oldest = it;
        }
        if (oldest == s.entries.end())
            return;
        s.entries.erase(oldest);
    }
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

ImageOutcome request_image(const std::string& address, ImageListener listener, ImageRequest& request) {
    request.reset();
    auto shared = store();
    Store& s = *shared;
    auto& slot = s.entries[address];
    const bool is_new = !slot;
    if (is_new)
        slot = std::make_shared<Entry>();
    std::shared_ptr<Entry> entry = slot;
    entry->last_used = ++s.tick;
    if (is_new) {
        auto parsed = parse_image_address(address);
        if (!parsed) {
            entry->outcome = {ImageLoadState::Failed, {}, parsed.error()};
        } else if (parsed->kind == ImageAddress::Kind::Http) {
            start_http(s, shared, address, entry);
        } else {
            const ImageLimits limits = s.limits;
            const std::string path = parsed->location;
            decode_later(shared, address, entry, [path, limits] { return read_image_file(path, limits); });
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
        address,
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
}

ImageLimits image_limits() {
    return store()->limits;
}

void forget_image(const std::string& address) {
    store()->entries.erase(address);
}

std::size_t cached_image_count() {
    return store()->entries.size();
}

}  // namespace framework::ui
