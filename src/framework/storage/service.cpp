#include "framework/core/engine_thread.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_health.h"

#include <mutex>

namespace framework::storage {

namespace {

struct Service {
    std::mutex mutex;  // flush_storage may come from another thread than the one installing
    std::shared_ptr<Storage> current;
    // Its own lock: the writer reports while the engine thread may hold `mutex` to end the store.
    std::mutex health_mutex;
    std::shared_ptr<const std::function<void(const StoreHealth&)>> on_health;
};

// Never destroyed: the writer thread may still be finishing a write while the process exits, and the
// application flushes explicitly before it returns from main.
Service& service() {
    static Service* instance = new Service();
    return *instance;
}

}  // namespace

ReadResult Storage::read(std::string_view key, const std::function<void(std::string_view)>& visit) {
    auto text = get(key);
    if (!text)
        return ReadResult::Absent;
    visit(*text);
    return ReadResult::Found;
}

bool Storage::keeps_changes_in_memory() const {
    return false;
}

bool Storage::holds_value_file(std::string_view, const ValueFile&) {
    return false;
}

Storage& storage() {
    core::require_engine_thread();
    auto& state = service();
    std::lock_guard lock(state.mutex);
    if (!state.current)
        state.current = std::make_shared<FileStorage>();
    return *state.current;
}

void install_storage(std::shared_ptr<Storage> storage) {
    core::require_engine_thread();
    auto& state = service();
    std::shared_ptr<Storage> previous;
    {
        std::lock_guard lock(state.mutex);
        previous = std::move(state.current);
        state.current = std::move(storage);
    }
    // The previous store (and its writer thread) ends outside the lock.
}

void set_health_listener(std::function<void(const StoreHealth&)> listener) {
    auto& state = service();
    std::lock_guard lock(state.health_mutex);
    state.on_health =
        listener ? std::make_shared<const std::function<void(const StoreHealth&)>>(std::move(listener)) : nullptr;
}

void report_health(const StoreHealth& health) {
    std::shared_ptr<const std::function<void(const StoreHealth&)>> listener;
    {
        auto& state = service();
        std::lock_guard lock(state.health_mutex);
        listener = state.on_health;
    }
    if (listener)
        (*listener)(health);
}

bool flush_storage(std::chrono::milliseconds bound) {
    std::shared_ptr<Storage> current;
    {
        auto& state = service();
        std::lock_guard lock(state.mutex);
        current = state.current;
    }
    return !current || current->flush(bound);
}

bool storage_keeps_changes_in_memory() {
    std::shared_ptr<Storage> current;
    {
        auto& state = service();
        std::lock_guard lock(state.mutex);
        current = state.current;
    }
    return current && current->keeps_changes_in_memory();
}

}  // namespace framework::storage
