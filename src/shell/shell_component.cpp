/*
 * Builds the window's frame and ties it to the state it follows. shell_memo subscribes to the
 * locale and hands over to shell_component, which makes the width and sidebar memos, binds the
 * shortcuts and assembles the tree. Parts that come and go sit under show_when, and the page sits
 * under a child keyed by the route's text. The player bar's offset does not share this per-build
 * lifetime: it belongs to a root scope, and each new shell binds to the same value.
 */
#include "shell/shell_component.h"

#include "framework/desktop/app_core.h"
#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/file_drops.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/style/colour_value.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/controls/motion_helpers.h"
#include "player/store/player_actions.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "shell/search_focus.h"
#include "shell/sidebar_collapse.h"
#include "shell/sidebar_view.h"
#include "shell/tab_bar.h"
#include "shell/top_bar.h"
#include "shell/width_class.h"
#include "shell/window_controls.h"
#include "skins/library/skin_install.h"

#include <chrono>
#include <functional>
#include <utility>

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
namespace animation = framework::ui::animation;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

namespace {

constexpr float GLOW_HEIGHT_PX = 360.0f;
// The theme's number must lie strictly above this: 0.5 leaves the glow off, 0.6 turns it on, and a
// theme without the number counts as 0.
constexpr float GLOW_ON_ABOVE = 0.5f;

const reactive::ThreadSlot<animation::AnimatedValue> BAR_OFFSET_SLOT("the player bar offset is made on first use");

// 2. The twelve bindings, in the order of SHELL_SHORTCUT_KEYS; each is removed with the shell's owner.
void register_shell_shortcuts() {
    // Paired with the chords by index: entry 1, next_track, answers "mod+right". A missing entry
    // would still compile and leave an empty function that throws when its key is pressed, so
    // change both arrays together.
    const std::array<std::function<void()>, SHELL_SHORTCUT_KEYS.size()> actions = {
        player::toggle_play,
        [] { player::next_track(player::NextCause::UserSkip); },
        player::previous_track,
        player::stop_playback,
        settings::toggle_player_mode,
        [] {
            // Asked before navigating, so a search page built by the navigation finds the request
            // already pending.
            request_search_focus();
            navigate(Route(RouteKind::Search));
        },
        [] { navigate(Route(RouteKind::Settings)); },
        [] { navigate(Route(RouteKind::History)); },
        [] { navigate(Route(RouteKind::Radio)); },
        [] { go_back(); },
        [] { go_forward(); },
        [] { toggle_sidebar(); },
    };
    for (std::size_t i = 0; i < SHELL_SHORTCUT_KEYS.size(); ++i) {
        const std::string_view chord = SHELL_SHORTCUT_KEYS[i];
        // The chord views a string literal, which lasts as long as the program; the action is
        // copied because the array ends with this function.
        fw::ui::on_key(chord, [chord, action = actions[i]] {
            fw::log::debug(SHELL_LOG_TARGET, "shortcut: " + std::string(chord));
            action();
        });
    }
}

// A soft wash of the brand gradient across the top of the main column, for themes that turn the glow
// on: the gradient's start at 16 %, its middle at 5 %, fading out.
Element glow_layer() {
    fw::ui::LinearGradient wash;
    wash.direction = fw::ui::GradientDirection::angle(180);
    wash.stops = {{fw::ui::token("brand-from", "primary").alpha(0.16f), std::nullopt},
                  {fw::ui::token("brand-via", "primary").alpha(0.05f), std::nullopt},
                  {fw::ui::token("brand-via", "primary").alpha(0.0f), std::nullopt}};
    Element layer = fw::ui::box(Style()
                                    .absolute()
                                    .top(0)
                                    .left(0)
                                    .right(0)
                                    .height(GLOW_HEIGHT_PX)
                                    .pointer_events(fw::ui::PointerEvents::None)
                                    .gradient(wash))
                        .test_id("glow-layer");
    // show_when builds the layer anew when the glow turns on, so the half-second fade from 0 to 1
    // plays again then.
    animation::MotionSpec fade;
    fade.duration = 500ms;
    fade.easing = tolvex::kit::entrance_easing();
    fade.tween(animation::MotionChannel::Opacity, 0, 1);
    tolvex::kit::play_motion(layer, fade);
    return layer;
}

bool glow_is_on() {
    return fw::ui::theme_number("glow").value_or(0.0f) > GLOW_ON_ABOVE;
}

}  // namespace

animation::AnimatedValue player_bar_offset() {
    // The slot can outlive the scope that owned the value, so a released value is replaced instead
    // of returned.
    if (const auto* offset = BAR_OFFSET_SLOT.try_get(); offset && !offset->is_released())
        return *offset;
    // Owned by the calling shell, the value would be released with it on a language change; the
    // core's root scope outlasts that. Without an installed core or a root scope, the reactive
    // root owner takes it.
    const reactive::Owner owner = fw::desktop::is_core_installed() && fw::desktop::root_scope()
                                      ? *fw::desktop::root_scope()
                                      : reactive::root_owner();
    auto offset = reactive::with_owner(owner, [] { return animation::create_animated_value(0.0f); });
    BAR_OFFSET_SLOT.set(offset);
    return offset;
}

fw::ui::Child page_area(ShellViews views) {
    // The memo's text is the child's key: going from Playlist("a") to Playlist("b") rebuilds the
    // page, while setting an equal route does not.
    const auto route_text = route_text_memo();
    return fw::ui::reactive_child<std::string>([route_text] { return route_text.get(); },
                                               [views = std::move(views)](const std::string&) -> fw::ui::Built {
                                                   // Read untracked: only the text form rebuilds the page.
                                                   return build_route_page(views, use_route_store().get_untracked());
                                               });
}

// The locale's value is discarded, but reading it is what subscribes the caller; without it
// nothing would trigger a rebuild. Untracking the build keeps the signals read during it from
// rebuilding the whole shell.
Element shell_memo(reactive::Memo<std::string> locale, ShellViews views) {
    (void)locale.get();
    return reactive::untrack([&views] { return shell_component(views); });
}

Element shell_component(const ShellViews& views) {
    // 1. The memos.
    const auto width = reactive::create_memo([] { return width_class(); });
    const auto collapsed = reactive::create_memo([] { return is_sidebar_collapsed(); });
    // These conditions read the memo, not the window's width: resizing within one class leaves its
    // result equal, so the parts under show_when stay as they are.
    auto narrow = [width] { return width.get() == WidthClass::Narrow; };
    auto not_narrow = [width] { return width.get() != WidthClass::Narrow; };

    // 2. The key bindings.
    register_shell_shortcuts();

    // 3. The tree.
    Element top_spacer = fw::ui::box(Style().shrink(0).height([width, collapsed] {
                             return fw::ui::Len(top_spacer_height(width.get(), collapsed.get()));
                         })).test_id(TOP_SPACER_TEST_ID);
    // Growing from a basis of 0 gives the page the height its siblings leave; min_height(0) lets
    // it go below its content's height, so a long page cannot push the player bar out.
    Element page_holder = fw::ui::box(Style().flex(1, 1, fw::ui::Len(0)).min_height(0)).test_id(PAGE_HOLDER_TEST_ID);
    page_holder.child(page_area(views));
    Element bar_holder = fw::ui::box(Style().shrink(0))
                             .test_id(PLAYER_BAR_HOLDER_TEST_ID)
                             .animated(fw::ui::AnimatedProperty::TranslateY, player_bar_offset());
    bar_holder.child(build_player_bar(views));

    Element main_column =
        fw::ui::box(Style().flex(1, 1, fw::ui::Len(0)).min_width(0).min_height(0)).test_id("main-column");
    main_column.child(fw::ui::show_when(glow_is_on, glow_layer))
        .child(top_spacer)
        .child(page_holder)
        .child(bar_holder)
        .child(fw::ui::show_when(narrow, [] { return tab_bar(); }));

    // min_width(0): the shell takes the window's width, never its content's (a page's row of cards wider
    // than the window scrolls inside the page instead of widening everything).
    Element shell =
        fw::ui::box(Style().row().flex(1, 1, fw::ui::Len(0)).min_width(0).min_height(0)).test_id(SHELL_TEST_ID);
    // Files dropped anywhere on the window go to the skin installer, which keeps the skin files alone.
    (void)fw::ui::register_file_drop_handler(skins::skin_drop_handler);
    shell.child(fw::ui::show_when(not_narrow, [collapsed] { return sidebar_view(collapsed); }))
        .child(main_column)
        .child(fw::ui::show_when(not_narrow, [] { return top_bar(); }))
        .child(window_controls())
        .child(now_playing_view(views));
    // Over everything, the skin player while the player kind is "winamp" (its windows are its own).
    if (views.skin_player)
        shell.child(fw::ui::show_when(
            [] {
                // The setting is read inside the condition, so switching the player kind mounts or
                // drops the skin player without rebuilding the shell.
                return settings::use_settings_ctx().with(
                    [](const settings::Settings& s) { return s.player_mode == settings::PlayerMode::Winamp; });
            },
            views.skin_player));
    fw::log::debug(SHELL_LOG_TARGET, "shell built");
    return shell;
}

}  // namespace tolvex::shell
