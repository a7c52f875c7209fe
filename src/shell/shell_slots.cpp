/*
 * Holds one set of callables that the setters replace and the build functions call. The slots are
 * plain fields, not signals, so a registration made after a build affects later builds and leaves
 * existing elements as they are.
 */
#include "shell/shell_slots.h"

#include "shell/route_placeholder.h"

#include <utility>

namespace tolvex::shell {

namespace fw = framework;

namespace {

struct Slots {
    RoutePageBuilder route_page;
    ElementBuilder player_bar;
    ElementBuilder now_playing;
    ElementBuilder skin_player;
    PlaybackShortcuts playback;
};

Slots& slots() {
    // Made on the first call, so a setter may run at any point of startup without depending on the
    // order of static initialisation.
    static Slots registered;
    return registered;
}

}  // namespace

void set_route_page_builder(RoutePageBuilder builder) {
    slots().route_page = std::move(builder);
}

fw::ui::Element build_route_page(const Route& route) {
    const auto& builder = slots().route_page;
    return builder ? builder(route) : route_placeholder_page(route);
}

void set_player_bar_builder(ElementBuilder builder) {
    slots().player_bar = std::move(builder);
}

fw::ui::Element build_player_bar() {
    const auto& builder = slots().player_bar;
    return builder ? builder() : placeholder_player_bar();
}

void set_now_playing_builder(ElementBuilder builder) {
    slots().now_playing = std::move(builder);
}
bool has_now_playing_builder() {
    return static_cast<bool>(slots().now_playing);
}
fw::ui::Element build_now_playing() {
    // Has no fallback: calling an empty std::function throws, so check has_now_playing_builder()
    // first.
    return slots().now_playing();
}

void set_skin_player_builder(ElementBuilder builder) {
    slots().skin_player = std::move(builder);
}
bool has_skin_player_builder() {
    return static_cast<bool>(slots().skin_player);
}
fw::ui::Element build_skin_player() {
    // The same precondition holds here, with has_skin_player_builder().
    return slots().skin_player();
}

void set_playback_shortcuts(PlaybackShortcuts actions) {
    slots().playback = std::move(actions);
}
const PlaybackShortcuts& playback_shortcuts() {
    // The reference is to the live slot: a later set_playback_shortcuts changes what its holder
    // sees.
    return slots().playback;
}

}  // namespace tolvex::shell
