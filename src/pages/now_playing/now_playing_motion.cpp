/*
 * Runs the view's opening and closing as coroutines that drive one shared set of animated values.
 * The entrance starts the layer's fade and the bar's slide at once, while the open task first
 * measures both artworks and then springs the page's artwork into place or fades it in. The close
 * task measures again, animates the same values back and tells the shell last. The handler and the
 * tasks hold copies of NowPlayingMotion, and its values are made first, under the page's owner,
 * before the entrance is started.
 */
#include "pages/now_playing/now_playing_motion.h"

#include "framework/desktop/app_core.h"
#include "framework/log/log.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/future.h"
#include "framework/tasks/spawn.h"
#include "kit/controls/motion_helpers.h"
#include "pages/player_bar/looping_animation.h"
#include "pages/player_bar/track_summary.h"
#include "player/store/player_readers.h"
#include "shell/shell_component.h"
#include "shell/shell_flags.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace anim = framework::ui::animation;
namespace reactive = framework::reactive;

namespace {

bool is_reduced_motion_tracked() {
    const bool desktop = fw::desktop::is_core_installed() && fw::desktop::environment().prefers_reduced_motion;
    return desktop || kit::reduced_motion();
}

// Turns the callback of request_rect into something a task can await; a missing rectangle comes
// through as nullopt.
fw::tasks::Task<std::optional<QRectF>> rect_of(fw::ui::ElementRef reference) {
    auto [promise, future] = fw::tasks::make_future<std::optional<QRectF>>();
    reference.request_rect([promise](std::optional<QRectF> rect) { promise.set(rect); });
    std::optional<QRectF> rect = co_await future;
    co_return rect;
}

// A write to the page's values once the page is gone does nothing.
void set_flying(const NowPlayingMotion& motion, bool on) {
    // The close task runs under the root owner and can outlive the page that owns this signal.
    if (motion.flying.is_alive())
        motion.flying.set(on);
}

void set_if_held(const anim::AnimatedValue& value, float to) {
    if (!value.is_released())
        value.set(to);
}

}  // namespace

anim::Spring now_playing_spring() {
    return anim::Spring{223.80057, 25.731142, 1.0};
}

anim::Easing now_playing_curve() {
    return anim::Easing::cubic_bezier(0.22F, 1.0F, 0.36F, 1.0F);
}

ArtworkFlight artwork_flight_between(const std::optional<QRectF>& bar, const std::optional<QRectF>& page) {
    // Written as !(width > 0) so that a width that is not a number is refused along with zero and
    // negative ones.
    if (!bar || !page || !(page->width() > 0) || !(bar->width() > 0))
        return {};
    ArtworkFlight flight;
    flight.valid = true;
    // A 50 px square bar artwork at (10, 700) and a 400 px square page artwork at (200, 100) give
    // dx = 35 - 400 = -365, dy = 725 - 300 = 425 and scale = 50 / 400 = 0.125.
    flight.dx = static_cast<float>((bar->x() + bar->width() / 2) - (page->x() + page->width() / 2));
    flight.dy = static_cast<float>((bar->y() + bar->height() / 2) - (page->y() + page->height() / 2));
    const double by_width = bar->width() / page->width();
    const double by_height = bar->height() / std::max(page->height(), 1.0);
    // The smaller ratio keeps the shrunken artwork within the bar's on both axes; a height ratio
    // that is not a number gives way to the width's.
    flight.scale = static_cast<float>(std::isnan(by_height) ? by_width : std::min(by_width, by_height));
    return flight;
}

fw::tasks::Task<ArtworkFlight> measure_artwork_flight(fw::ui::ElementRef page_artwork) {
    const std::optional<QRectF> bar = co_await rect_of(bar_artwork_ref());
    if (!bar)
        co_return ArtworkFlight{};
    const std::optional<QRectF> page = co_await rect_of(page_artwork);
    co_return artwork_flight_between(bar, page);
}

NowPlayingMotion create_now_playing_motion() {
    NowPlayingMotion motion;
    motion.layer = anim::create_animated_value(0.0f);
    motion.x = anim::create_animated_value(0.0f);
    motion.y = anim::create_animated_value(0.0f);
    motion.scale = anim::create_animated_value(1.0f);
    motion.artwork_opacity = anim::create_animated_value(0.0f);
    motion.pulse = anim::create_animated_value(1.0f);
    motion.flying = reactive::create_signal(false);
    // Held by pointer so that each copy of the motion sees the same flag.
    motion.closing = std::make_shared<bool>(false);
    motion.reduced = kit::reduced_motion();
    return motion;
}

void start_now_playing_entrance(const NowPlayingMotion& motion) {
    (void)motion.layer.tween(1.0f, NOW_PLAYING_FADE_IN, now_playing_curve());
    (void)shell::player_bar_offset().spring(PLAYER_BAR_AWAY_PX, now_playing_spring());
    (void)fw::tasks::spawn_local(now_playing_open_task(motion));
    shell::set_now_playing_close_handler([motion] { start_now_playing_close(motion); });
    // Runs with the page's owner, so the bar comes back even if the page goes without a close.
    reactive::on_cleanup([] { restore_player_bar(); });
}

fw::tasks::Task<> now_playing_open_task(NowPlayingMotion motion) {
    ArtworkFlight flight;
    if (!motion.reduced)
        flight = co_await measure_artwork_flight(motion.page_artwork);
    if (!flight.valid) {
        (void)motion.artwork_opacity.tween(1.0f, NOW_PLAYING_FADE_IN, now_playing_curve());
        co_return;
    }
    // No await stands between these writes and the springs below, so the page's artwork is already
    // on the bar's place when it appears and the bar's is hidden.
    motion.x.set(flight.dx);
    motion.y.set(flight.dy);
    motion.scale.set(flight.scale);
    motion.artwork_opacity.set(1.0f);
    bar_artwork_opacity().set(0.0f);
    motion.flying.set(true);
    // All three springs start before the first await; awaiting each as it is made would move the
    // artwork one axis at a time.
    auto x_done = motion.x.spring(0.0f, now_playing_spring());
    auto y_done = motion.y.spring(0.0f, now_playing_spring());
    auto scale_done = motion.scale.spring(1.0f, now_playing_spring());
    // An interrupted flight leaves the flying flag alone, since the close task may have raised it
    // for its own flight.
    if (co_await x_done == anim::AnimationOutcome::Interrupted)
        co_return;
    if (co_await y_done == anim::AnimationOutcome::Interrupted)
        co_return;
    if (co_await scale_done == anim::AnimationOutcome::Interrupted)
        co_return;
    motion.flying.set(false);
}

void start_now_playing_close(const NowPlayingMotion& motion) {
    // exchange sets the flag and returns its old value, so a second close request stops here.
    if (std::exchange(*motion.closing, true))
        return;
    (void)fw::tasks::spawn_local(now_playing_close_task(motion), reactive::root_owner());
}

fw::tasks::Task<> now_playing_close_task(NowPlayingMotion motion) {
    ArtworkFlight flight;
    // Measured afresh, because the window may have changed size since the opening.
    if (!motion.reduced)
        flight = co_await measure_artwork_flight(motion.page_artwork);
    auto layer_done = motion.layer.tween(0.0f, NOW_PLAYING_FADE_OUT, now_playing_curve());
    (void)shell::player_bar_offset().spring(0.0f, now_playing_spring());
    if (flight.valid) {
        set_flying(motion, true);
        // The outcomes of these springs are ignored: an interrupted one must not keep the task
        // from reaching the end, where the view is dropped.
        auto x_done = motion.x.spring(flight.dx, now_playing_spring());
        auto y_done = motion.y.spring(flight.dy, now_playing_spring());
        auto scale_done = motion.scale.spring(flight.scale, now_playing_spring());
        (void)co_await x_done;
        (void)co_await y_done;
        (void)co_await scale_done;
        // The two artworks swap with no await in between, so the change happens in one step, with
        // the page's lying over the bar's.
        set_if_held(motion.artwork_opacity, 0.0f);
        bar_artwork_opacity().set(1.0f);
    } else {
        if (!motion.artwork_opacity.is_released())
            (void)motion.artwork_opacity.tween(0.0f, NOW_PLAYING_FADE_OUT, now_playing_curve());
        (void)bar_artwork_opacity().tween(1.0f, NOW_PLAYING_FADE_OUT, now_playing_curve());
        (void)co_await layer_done;
    }
    // Both branches end here, after the awaited animation, because this is what lets the view go.
    shell::finish_now_playing_close();
    fw::log::debug("kyv_app_tolvex::now_playing", "now playing closed");
}

void restore_player_bar() {
    shell::set_now_playing_close_handler({});
    (void)shell::player_bar_offset().spring(0.0f, now_playing_spring());
    bar_artwork_opacity().set(1.0f);
}

void artwork_pulse(const anim::AnimatedValue& pulse) {
    (void)reactive::create_effect([pulse] {
        const auto status = player::read_playback_status();
        const bool moving = status == player::PlaybackStatus::Playing || status == player::PlaybackStatus::Loading;
        const bool reduced = is_reduced_motion_tracked();
        // The status and the motion preference are read above, where the effect tracks them; the
        // animation calls in here add no dependencies.
        reactive::untrack([&] {
            if (!moving || reduced) {
                (void)pulse.tween(1.0f, PULSE_SETTLE, now_playing_curve());
                return;
            }
            const anim::Easing curve = anim::Easing::ease_in_out();
            // One breath is 1800 ms up to 1.025 and 1800 ms back to 1, so 3.6 s, repeated until
            // the effect runs again and settles it.
            anim::Keyframes breath = looping_animation({{PULSE_HIGH, PULSE_LEG, curve}, {1.0f, PULSE_LEG, curve}});
            breath.repeat = anim::Repeat::endlessly();
            (void)pulse.play(breath);
        });
    });
}

}  // namespace tolvex::pages
