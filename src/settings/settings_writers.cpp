/*
 * Each named writer hands a small edit to update_settings, which applies it to a copy of the
 * record, guards its floats, sets the signal and saves, so ranges are worked out before or inside
 * the edit and saving happens in one place. The tracked readers at the top narrow the record to
 * one field for callers that must run again after a change. The pure clamping, stepping and
 * cycling functions hold the arithmetic, and two writers also call an optional function of the
 * root's wiring once the save is done.
 */
#include "settings/settings_writers.h"

#include "settings/finite_guard.h"
#include "settings/settings_store.h"
#include "wiring/root_wiring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tolvex::settings {

void update_settings(const std::function<void(Settings&)>& change) {
    // Step 1.
    auto signal = use_settings_ctx();
    // Step 2: a copy, so that the signal never holds a partly changed record.
    Settings next = signal.get_untracked();
    // Step 3.
    change(next);
    // This runs while the signal still holds the old record, since both calls need it beside the
    // new one. The guard goes first so that the noted change carries the floats that will be
    // stored, not a NaN about to be put back.
    signal.with_untracked([&next](const Settings& previous) {
        keep_finite_floats(next, previous);
        note_settings_change(previous, next);
    });
    // Step 4: an equal record notifies nobody.
    signal.set(std::move(next));
    // Step 5: saved also when nothing changed.
    signal.with_untracked([](const Settings& now) { save_settings(now); });
}

float read_balance_setting() {
    return use_settings_ctx().with([](const Settings& s) { return s.balance; });
}

Eq read_eq_setting() {
    return use_settings_ctx().with([](const Settings& s) { return s.eq; });
}

Repeat read_repeat_setting() {
    return use_settings_ctx().with([](const Settings& s) { return s.repeat; });
}

bool read_shuffle_setting() {
    return use_settings_ctx().with([](const Settings& s) { return s.shuffle; });
}

std::optional<float> clamped_balance(float balance) {
    // Without this test std::max would return its first argument for a NaN and the balance would
    // jump to -1.
    if (std::isnan(balance))
        return std::nullopt;
    float v = std::min(1.0f, std::max(-1.0f, balance));
    // The comparison is strict: 0.05 and -0.05 become 0, while 0.08f itself stays as it is.
    if (std::fabs(v) < BALANCE_DEAD_ZONE)
        v = 0.0f;
    return v;
}

std::optional<float> clamped_volume(float volume) {
    if (std::isnan(volume))
        return std::nullopt;
    return std::min(1.0f, std::max(0.0f, volume));
}

std::int32_t playlist_row_steps(std::optional<float> drag_distance, float scale) {
    // A drag of 45 at scale 1 is 45 / 29 = 1.55, so 2 rows; at scale 2 it is 45 / 58 = 0.78, so 1.
    // A zero scale gives NaN without a drag and an infinity with one, and the tests below take
    // both.
    float steps = std::round(drag_distance.value_or(0.0f) / (scale * PLAYLIST_ROW_STEP));
    if (std::isnan(steps))
        return 0;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (steps <= static_cast<float>(lowest))
        return lowest;
    // The highest 32-bit integer rounds up to 2147483648 as a float, so equality must saturate
    // too: casting that value would be undefined behaviour.
    if (steps >= static_cast<float>(highest))
        return highest;
    return static_cast<std::int32_t>(steps);
}

std::uint32_t playlist_rows_after(std::uint32_t rows, std::int32_t steps) {
    // Summed wide, so a stored row count beyond the 32-bit signed range cannot wrap around.
    std::int64_t sum = static_cast<std::int64_t>(rows) + steps;
    // 18 rows and 5 steps make 23, stored as 20; 3 rows and -5 steps make -2, stored as 0, where
    // unsigned arithmetic would have wrapped to a huge count.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 0, MAX_PLAYLIST_ROWS));
}

void set_balance_setting(float balance) {
    auto value = clamped_balance(balance);
    update_settings([value](Settings& s) {
        if (value)
            s.balance = *value;
    });
}

void set_volume_setting(float volume) {
    auto value = clamped_volume(volume);
    update_settings([value](Settings& s) {
        if (value)
            s.volume = *value;
    });
    // The command carries what is stored: the clamped value, or the kept one for a NaN.
    float stored = use_settings_ctx().with_untracked([](const Settings& s) { return s.volume; });
    if (auto send = wiring::root_wiring().send_volume_command)
        send(stored);
}

void toggle_shuffle_setting() {
    update_settings([](Settings& s) { s.shuffle = !s.shuffle; });
}

Repeat next_repeat(Repeat repeat) {
    switch (repeat) {
        case Repeat::Off:
            return Repeat::All;
        case Repeat::All:
            return Repeat::One;
        case Repeat::One:
            // The last mode leaves the switch for the shared return, which also turns a value
            // outside the enumeration into Off.
            break;
    }
    return Repeat::Off;
}

void cycle_repeat_setting() {
    update_settings([](Settings& s) { s.repeat = next_repeat(s.repeat); });
}

void switch_to_modern_player() {
    update_settings([](Settings& s) { s.player_mode = PlayerMode::Modern; });
    if (auto show = wiring::root_wiring().show_app_window)
        show();
}

void toggle_player_mode() {
    update_settings([](Settings& s) {
        s.player_mode = s.player_mode == PlayerMode::Modern ? PlayerMode::Winamp : PlayerMode::Modern;
    });
}

void resize_playlist_rows(std::optional<float> drag_distance, float scale) {
    auto steps = playlist_row_steps(drag_distance, scale);
    update_settings(
        [steps](Settings& s) { s.winamp.playlist_rows = playlist_rows_after(s.winamp.playlist_rows, steps); });
}

void set_winamp_scale(std::uint32_t tenths) {
    // The cast comes before the division so that 15 tenths give 1.5; integer division would give
    // 1.
    update_settings([tenths](Settings& s) { s.winamp_scale = static_cast<float>(tenths) / 10.0f; });
}

void set_appearance(Appearance appearance) {
    update_settings([appearance](Settings& s) { s.theme = appearance; });
}

void set_player_mode(PlayerMode mode) {
    update_settings([mode](Settings& s) { s.player_mode = mode; });
}

void set_language(const std::optional<std::string>& code) {
    if (!code)
        return;
    // Capturing the code by reference is enough because update_settings runs the edit before it
    // returns.
    update_settings([&code](Settings& s) {
        if (code->empty())
            s.language.reset();
        else
            s.language = *code;
    });
}

}  // namespace tolvex::settings
