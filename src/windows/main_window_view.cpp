#include "windows/main_window_view.h"

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/i18n/interface_locale.h"
#include "framework/i18n/reactive_language.h"
#include "framework/ui/element/ui.h"
#include "kit/dialog/dialog_view.h"
#include "kit/toast/toast_view.h"
#include "pages/modern/modern_skin_host.h"
#include "pages/now_playing/now_playing_page.h"
#include "pages/player_bar/player_bar.h"
#include "pages/router/root_router.h"
#include "player/host/session_driver.h"
#include "player/store/player_store.h"
#include "plugins/webapp/webapp_host.h"
#include "shell/navigation.h"
#include "shell/shell_component.h"
#include "shell/sidebar_collapse.h"
#include "shell/width_class.h"
#include "windows/backdrop_layer.h"
#include "windows/playback_host_view.h"
#include "windows/web_host_link.h"
#include "windows/window_store.h"

#include <string>

namespace tolvex::windows {

namespace fw = framework;
namespace ui = framework::ui;

namespace {

// The hidden web views live in a 2 x 2 px corner box at opacity 0.01: laid out and running, never seen.
constexpr float WEB_SOURCE_BOX_PX = 2.0f;
constexpr float WEB_SOURCE_BOX_OPACITY = 0.01f;

ui::Style fill_window() {
    return ui::style().absolute().top(0).right(0).bottom(0).left(0);
}

}  // namespace

fw::reactive::Memo<std::string> create_ui_locale_memo() {
    return fw::reactive::create_memo([] { return fw::i18n::bounded_locale(fw::i18n::language_signal().get()); });
}

ui::Element main_window_view() {
    // 1. The window this content is built in goes into the window store.
    const auto window = framework::desktop::use_window();
    use_windows_store().set(window);
    // 2. The root element fills the window.
    ui::Element root = ui::box(ui::style()
                                   .grow(1)
                                   .shrink(1)
                                   .basis(ui::Len(0))
                                   .height(ui::percent(100))
                                   .background(ui::token("background"))
                                   .colour(ui::token("foreground")))
                           .test_id(MAIN_WINDOW_ROOT_ID);
    // 3. The background image, beneath everything.
    const BackdropMemos backdrop = create_backdrop_memos();
    root.child(ui::box(fill_window().pointer_events(ui::PointerEvents::None))
                   .test_id("backdrop")
                   .child(backdrop_layer(backdrop)));
    // 4. The shell, built anew for each interface language, showing the router's pages and the player bar.
    const auto locale = create_ui_locale_memo();
    const shell::ShellViews views{.route_page = pages::root_router,
                                  .player_bar = pages::player_bar,
                                  .now_playing = pages::now_playing_page,
                                  .skin_player = pages::modern::skin_player_mount};
    root.child(ui::box(ui::style().flex(1, 1, ui::Len(0)).min_height(0).row())
                   .test_id("shell-layer")
                   .child(ui::reactive_child([locale, views] { return ui::Built(shell::shell_memo(locale, views)); })));
    // 5. The player's host: the session driver opens the current item whenever the player asks, and the
    //    host's layer holds the playback stage (video) where the shell leaves room for it. The layer passes
    //    presses through to the shell where it shows nothing of its own.
    (void)player::use_player();
    (void)player::create_session_driver();
    root.child(player::playback_host_view(player::StageEnvironment{
        .on_video_page = [] { return shell::read_route().kind() == shell::RouteKind::Video; },
        .sidebar_collapsed = [] { return shell::is_sidebar_collapsed(); },
        .top_inset = [] { return shell::top_inset(); },
        .open_video_page = [] { shell::navigate(shell::Route(shell::RouteKind::Video)); },
    }));
    // 6. The hidden web views' box. The views themselves, and the sign-in window, live in the web host
    //    process, which the link starts when a source's view is first wanted or a sign-in opens.
    if (plugins::webapp::is_initialized())
        mount_web_host_link();
    root.child(ui::box(ui::style()
                           .absolute()
                           .left(0)
                           .bottom(0)
                           .size(ui::Len(WEB_SOURCE_BOX_PX), ui::Len(WEB_SOURCE_BOX_PX))
                           .opacity(WEB_SOURCE_BOX_OPACITY)
                           .pointer_events(ui::PointerEvents::None))
                   .test_id(WEB_SOURCE_BOX_ID));
    // 7. The dialog host, then 8. the toast host: their state goes into the engine thread's slots first.
    const tolvex::kit::DialogHost dialogs = tolvex::kit::create_dialog_host();
    root.child(tolvex::kit::dialog_layer(dialogs));
    const tolvex::kit::ToastHost toasts = tolvex::kit::create_toast_host();
    root.child(tolvex::kit::toast_host_layer(toasts));
    return root;
}

}  // namespace tolvex::windows
