#pragma once
// The now-playing view's choreography. Opening: the player bar slides down, the layer fades in and the
// page's artwork springs from the place and size of the bar's artwork to its own (the bar's artwork hidden
// meanwhile). Closing plays it backwards and only then drops the flag; the close task runs under the root
// owner so the view is removed even when the page goes first. Under reduced motion, or when either
// artwork cannot be measured, the artwork fades instead. The artwork breathes while the player plays.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/spring.h"
#include "framework/ui/element/element_ref.h"

#include <QRectF>

#include <chrono>
#include <memory>
#include <optional>

namespace tolvex::pages {

inline constexpr float PLAYER_BAR_AWAY_PX = 110.0f;
inline constexpr std::chrono::milliseconds NOW_PLAYING_FADE_IN{360};
inline constexpr std::chrono::milliseconds NOW_PLAYING_FADE_OUT{240};
inline constexpr std::chrono::milliseconds PULSE_LEG{1800};
inline constexpr std::chrono::milliseconds PULSE_SETTLE{240};
inline constexpr float PULSE_HIGH = 1.025f;

[[nodiscard]] framework::ui::animation::Spring now_playing_spring();
[[nodiscard]] framework::ui::animation::Easing now_playing_curve();

struct ArtworkFlight {
    bool valid = false;
    float dx = 0;  // bar artwork's centre minus the page artwork's, px
    float dy = 0;
    float scale = 1;  // shrinks the page's artwork onto the bar's

    bool operator==(const ArtworkFlight&) const = default;
};

// The flight between two measured rectangles (either missing, or a width of 0: not valid).
[[nodiscard]] ArtworkFlight artwork_flight_between(const std::optional<QRectF>& bar, const std::optional<QRectF>& page);

// Waits for the bar's artwork and then the page's to be laid out and measures the flight.
[[nodiscard]] framework::tasks::Task<ArtworkFlight> measure_artwork_flight(framework::ui::ElementRef page_artwork);

// The values the page binds and the tasks drive.
struct NowPlayingMotion {
    framework::ui::animation::AnimatedValue layer;  // opacity of the view's layers
    framework::ui::animation::AnimatedValue x;
    framework::ui::animation::AnimatedValue y;
    framework::ui::animation::AnimatedValue scale;
    framework::ui::animation::AnimatedValue artwork_opacity;
    framework::ui::animation::AnimatedValue pulse;
    framework::reactive::Signal<bool> flying;
    std::shared_ptr<bool> closing;
    framework::ui::ElementRef page_artwork;
    bool reduced = false;
};

// Made under the current owner (the page's), with the reduced-motion preference read now.
[[nodiscard]] NowPlayingMotion create_now_playing_motion();

// The page's part at build: layer fade-in, bar away, the open task (under the page's owner), the close
// handler in the shell's slot and the clean-up that puts the bar back.
void start_now_playing_entrance(const NowPlayingMotion& motion);

[[nodiscard]] framework::tasks::Task<> now_playing_open_task(NowPlayingMotion motion);
// The close handler: starts the close task once.
void start_now_playing_close(const NowPlayingMotion& motion);
[[nodiscard]] framework::tasks::Task<> now_playing_close_task(NowPlayingMotion motion);
// The page's clean-up: empties the handler slot, the bar springs back and its artwork shows.
void restore_player_bar();

// The artwork's breathing while playing or loading (and motion is not reduced); settles to 1 otherwise.
void artwork_pulse(const framework::ui::animation::AnimatedValue& pulse);

}  // namespace tolvex::pages
