#include "framework/i18n/reactive_language.h"

#include "framework/core/engine_thread.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"

#include <memory>

namespace framework::i18n {

namespace {

// Removes the change listener when the runtime releases its slots, so no listener outlives its signal.
struct ListenerRegistration {
    explicit ListenerRegistration(ListenerId listener) : id(listener) {}
    ~ListenerRegistration() { remove_language_listener(id); }
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;
    ListenerId id;
};

struct LanguageState {
    reactive::Signal<std::string> signal;
    std::shared_ptr<ListenerRegistration> registration;
};

const reactive::ThreadSlot<LanguageState>& slot() {
    // The slot is only ever read through try_get, so its message never shows.
    static const reactive::ThreadSlot<LanguageState> instance("the language signal is made on first use");
    return instance;
}

}  // namespace

reactive::Signal<std::string> language_signal() {
    if (auto* state = slot().try_get())
        return state->signal;
    // The signal belongs to the root owner, not to whatever component first asked for it.
    auto signal = reactive::with_owner(reactive::root_owner(), [] { return reactive::create_signal(language()); });
    auto id = on_language_change([signal](const std::string& tag) {
        // Signals live on the engine thread; a change made elsewhere reaches lookups but not views.
        if (!core::is_engine_thread() || !signal.is_alive())
            return;
        signal.set(tag);
    });
    slot().set(LanguageState{signal, std::make_shared<ListenerRegistration>(id)});
    return signal;
}

}  // namespace framework::i18n
