/*
 * Publishes the application's services and its live environment to the accessors through a
 * per-thread slot. The constructor builds the reactive parts under an owner of their own,
 * subscribes to the desktop and fills the slot last; the destructor undoes this in the order
 * listener, slot, owner. Desktop changes reach the theme and the environment signal through that
 * listener. The root scope has a separate slot, which empties itself when the scope ends.
 */
#include "framework/desktop/app_core.h"

#include "framework/core/fatal.h"
#include "framework/desktop/widget_palette.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/theme/theme_state.h"

namespace framework::desktop {

namespace {

struct CoreState {
    AppCoreParts parts;
    reactive::Signal<EnvironmentValues> environment;
};

const reactive::ThreadSlot<CoreState>& core_slot() {
    static const reactive::ThreadSlot<CoreState> slot(NO_CORE_MESSAGE);
    return slot;
}

const reactive::ThreadSlot<reactive::Owner>& root_scope_slot() {
    static const reactive::ThreadSlot<reactive::Owner> slot("the root component records its scope");
    return slot;
}

}  // namespace

AppCore::AppCore(AppCoreParts parts) : m_desktop(parts.desktop) {
    if (!parts.life || !parts.desktop || !parts.media_controls)
        core::fatal("the core is installed with its life, desktop services and media controls");
    const EnvironmentValues first = parts.desktop->environment();
    // A child of the root owner, so the signal and the palette's follower last until the
    // destructor disposes it, whatever scope the core is created in.
    m_owner = reactive::with_owner(reactive::root_owner(), [] { return reactive::create_child_owner(); });
    auto signal = reactive::with_owner(m_owner, [&] { return reactive::create_signal(first); });
    ui::set_system_dark(first.appearance == Appearance::Dark);
    // The platform's own widgets (the file picker, native menus) wear the theme too.
    reactive::with_owner(m_owner, [] { follow_theme_with_widget_palette(); });
    // The signal is captured by value, so the listener does not depend on this object. The theme
    // is updated first, so whatever reacts to the signal already finds the new setting there.
    m_listener = parts.desktop->add_environment_listener([signal](const EnvironmentValues& values) {
        ui::set_system_dark(values.appearance == Appearance::Dark);
        if (signal.is_alive())
            signal.set(values);
    });
    // Comes last because the parts are moved away here; the destructor uses m_desktop for the same
    // reason.
    core_slot().set(CoreState{std::move(parts), signal});
}

AppCore::~AppCore() {
    // With the listener gone no change can arrive during teardown, and clearing the slot before
    // the disposal keeps the accessors from handing out a dead signal.
    m_desktop->remove_environment_listener(m_listener);
    core_slot().clear();
    m_owner.dispose();
}

bool is_core_installed() {
    return core_slot().is_set();
}

EnvironmentValues environment() {
    return core_slot().get().environment.get();
}
EnvironmentValues environment_untracked() {
    return core_slot().get().environment.get_untracked();
}
ApplicationLife& application_life() {
    return *core_slot().get().parts.life;
}
DesktopServices& desktop_services() {
    return *core_slot().get().parts.desktop;
}
std::shared_ptr<MediaControls> media_controls() {
    return core_slot().get().parts.media_controls;
}
const std::string& application_id() {
    return core_slot().get().parts.app_id;
}
std::optional<AppInfo> application_info() {
    return core_slot().get().parts.app_info;
}

void set_root_scope(reactive::Owner scope) {
    root_scope_slot().set(scope);
    // The slot forgets the scope when it ends, so a later reader never reaches a disposed one.
    reactive::with_owner(scope, [scope] {
        // The comparison protects a successor: if scope B was recorded after A, A's cleanup leaves
        // B in place.
        reactive::on_cleanup([scope] {
            if (auto* current = root_scope_slot().try_get(); current && *current == scope)
                root_scope_slot().clear();
        });
    });
}

std::optional<reactive::Owner> root_scope() {
    if (auto* scope = root_scope_slot().try_get(); scope && scope->is_alive())
        return *scope;
    return std::nullopt;
}

}  // namespace framework::desktop
