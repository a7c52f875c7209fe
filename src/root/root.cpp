#include "root/root.h"

#include "backdrops/backdrops_store.h"
#include "backdrops/backdrops_sync.h"
#include "blocker/host_rules.h"
#include "framework/core/engine_thread.h"
#include "framework/core/fatal.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/window_registry.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/secrets/libsecret_backend.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/scroll/scrollbar.h"
#include "history/history_store.h"
#include "library/library_store.h"
#include "media_keys/media_command_pump.h"
#include "media_keys/now_playing_wiring.h"
#include "pages/settings/desktop_platform.h"
#include "persist/kept_start.h"
#include "persist/storage_health.h"
#include "player/store/player_store.h"
#include "player/store/player_wiring.h"
#include "plugins/store/plugin_store.h"
#include "remote/remote_store.h"
#include "root/root_hooks.h"
#include "root/theme_application.h"
#include "secrets/secrets.h"
#include "settings/settings_store.h"
#include "shell/navigation.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skins_store.h"
#include "updates/update_checks.h"
#include "windows/app_window_close.h"
#include "windows/main_window_view.h"
#include "windows/window_store.h"

#include <typeindex>

namespace tolvex::root {

namespace reactive = framework::reactive;
namespace desktop = framework::desktop;

namespace {

void register_close_window_on_quit(reactive::Owner scope) {
    const auto listener = desktop::application_life().add_listener([scope](const desktop::AppEvent& event) {
        if (event.kind != desktop::AppEventKind::Quit || !scope.is_alive())
            return;
        reactive::with_owner(scope, [] {
            if (const auto window = desktop::main_window(); window && window->is_open())
                window->close();
        });
    });
    reactive::with_owner(scope, [listener] {
        reactive::on_cleanup([listener] {
            if (desktop::is_core_installed())
                desktop::application_life().remove_listener(listener);
        });
    });
}

constexpr float ROOT_MIN_SCROLL_THUMB_PX = 32.0f;

// 17. A second launch, or the desktop asking for the program again, brings the app window forward.
void register_desktop_listener(reactive::Owner scope) {
    auto& life = desktop::application_life();
    const auto listener = life.add_listener([scope](const desktop::AppEvent& event) {
        if (event.kind != desktop::AppEventKind::SecondInstance && event.kind != desktop::AppEventKind::Reopen)
            return;
        if (scope.is_alive())
            reactive::with_owner(scope, [] { tolvex::windows::show_app_window(); });
    });
    reactive::on_cleanup([listener] {
        if (desktop::is_core_installed())
            desktop::application_life().remove_listener(listener);
    });
}

}  // namespace

desktop::ComponentNode App::make_node(std::shared_ptr<library::EarlyLibraryRead> early_library) {
    return desktop::ComponentNode{reactive::create_child_owner(),
                                  [early_library = std::move(early_library)] { return body(early_library.get()); }};
}

desktop::WindowDeclaration App::body(library::EarlyLibraryRead* early_library) {
    // 1. The root's scope, which long-lived work started from handlers is made in.
    if (!reactive::Runtime::is_installed())
        framework::core::fatal(framework::core::NO_RUNTIME_MESSAGE);
    const reactive::Owner scope = reactive::current_owner();
    desktop::set_root_scope(scope);
    // 2. The program-wide scroll-bar look: the framework's classes and hide delay, a thumb of at least 32 px.
    framework::ui::ScrollbarLook scrollbar_look;
    scrollbar_look.min_thumb_px = ROOT_MIN_SCROLL_THUMB_PX;
    framework::ui::set_scrollbar_look(std::move(scrollbar_look));
    // 3. The host block list into the web views' browser arguments, before any web view exists.
    blocker::apply_host_block_list();
    // 4. Settings (the first storage call of the run), and the appearance and theme handed over. The store
    //    tells its health from that first call on (a store file moved aside is found there).
    persist::watch_storage_health();
    reactive::on_cleanup([] { persist::stop_watching_storage_health(); });
    settings::init();
    (void)root::create_theme_application();
    // 5. Library and local playlists.
    library::StoredLists lists = library::load_stored_lists(early_library);
    library::init(std::move(lists.tracks), std::move(lists.playlists));
    // 6. History.
    history::init(history::load_stored_plays());
    // 7. The plug-in store and the web source host, and the start-up task that reads the stored sign-ins
    //    (through the desktop's Secret Service, never a file).
    secrets::install_secret_backend(std::make_shared<framework::secrets::LibsecretBackend>(),
                                    desktop::application_id());
    plugins::init();
    // 8. Playlists fetched from the web services.
    remote::init();
    // 9 and 10. The player from the kept queue and position (and its pending seek).
    player::init(persist::load_kept_start());
    // 11. The mix for the native engine, the kept queue and position writers, the media command pump.
    (void)player::create_player_wiring();
    (void)media_keys::start_media_command_pump();
    // 12. The system's media controls follow the player.
    (void)media_keys::create_media_controls_wiring(desktop::media_controls());
    // 13. The skins store, and its start-up task: the installed list, then the skin active last time.
    skins::init();
    (void)framework::tasks::spawn_local(skins::restore_skins_task(), scope);
    // 14. The backdrops store, and the clean-up of stored images no palette names (skipped when the stored
    //     settings were unreadable, so the images they name survive).
    backdrops::init();
    backdrops::start_backdrops_sync_at_start();
    // 15. The shell's route, now-playing flag, navigation history and the flag of a sidebar opened by
    //     hand.
    shell::init_shell_state();
    // 16. Update checks, on desktop platforms only, and the window closed when the program quits.
    if (pages::is_desktop_platform())
        updates::start_update_checks(scope);
    register_close_window_on_quit(scope);
    // The wiring between the parts created above, and the audio threads' quit hook (root_hooks.cpp).
    root::register_root_wiring();
    // 17. The desktop listener.
    register_desktop_listener(scope);
    // 18. The main window.
    return main_window_declaration();
}

desktop::WindowDeclaration main_window_declaration() {
    desktop::WindowDeclaration window;
    window.id = "main";
    window.title = std::string("Tolvex");
    window.default_size = QSize(1200, 800);
    window.minimum_size = QSize(360, 520);
    window.title_bar = desktop::TitleBarOptions{.platform_title_bar_hidden = true,
                                                .height = 52,
                                                .offset_for_window_controls = false,
                                                .maximises_on_double_press = true};
    window.closed_by_escape = false;
    window.keeps_placement = true;
    window.content = windows::main_window_view;
    window.hooks.on_close_request = windows::on_app_window_close_request;
    return window;
}

desktop::Module native_module(std::shared_ptr<library::EarlyLibraryRead> early_library) {
    auto app = std::make_shared<desktop::ComponentDescriptor>();
    app->name = std::string(App::NAME);
    app->type = typeid(App);
    app->factory = [early_library = std::move(early_library)] { return App::make_node(early_library); };
    return desktop::Module{"tolvex/native", {}, {std::move(app)}};
}

desktop::ComponentElement app_component_descriptor() {
    auto component = desktop::find_component(typeid(App));
    if (!component)
        component = native_module(nullptr).components.front();
    return desktop::ComponentElement{std::move(component)};
}

}  // namespace tolvex::root
