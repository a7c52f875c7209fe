#pragma once
// Reading and changing the settings. Every change follows one update procedure: copy the record without
// subscribing, change the copy, set the signal (an equal record notifies nobody), then save the record the
// signal holds, also when nothing changed (the storage keeps an identical text without rewriting the file).
// The named writers hold the ranges of their fields: volume 0..1, balance -1..1 with a dead zone around the
// centre, playlist rows 0..20. No change ever stores a float that is not finite: the previous value stays.
// Engine thread only; each stops with "settings::init runs in the root" before the store exists.

#include "settings/settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolvex::settings {

// Balance magnitudes below this are centred (the 32-bit float nearest 0.08).
inline constexpr float BALANCE_DEAD_ZONE = 0.08f;
inline constexpr std::uint32_t MAX_PLAYLIST_ROWS = 20;
// One row step of the classic playlist editor, in skin pixels.
inline constexpr float PLAYLIST_ROW_STEP = 29.0f;

// The update procedure. `change` edits a copy of the record; a float it leaves non-finite is put back.
void update_settings(const std::function<void(Settings&)>& change);

// Tracked reads of single fields: a memo, effect or view that calls one runs again after a settings change.
[[nodiscard]] float read_balance_setting();
[[nodiscard]] Eq read_eq_setting();
[[nodiscard]] Repeat read_repeat_setting();
[[nodiscard]] bool read_shuffle_setting();

void set_balance_setting(float balance);
// Also sends the player's volume command with the stored volume, after saving, whether or not anything
// plays (the root's wiring: send_volume_command).
void set_volume_setting(float volume);
void toggle_shuffle_setting();
// The repeat writer of the player bar and of modern skins: off -> all -> one -> off, set and saved.
void cycle_repeat_setting();
// Sets the modern player face, saves, then shows the app window (the root's wiring: show_app_window).
void switch_to_modern_player();
void toggle_player_mode();
// The classic playlist editor's resize grip: changes the rows by the drag distance in whole 29-pixel steps
// of the editor's scale; no distance counts as 0 and still saves. The editor puts its own drag offset back
// to 0 when it calls this.
void resize_playlist_rows(std::optional<float> drag_distance, float scale);
// The skins page's window size choice: the scale is the option's tenths divided by 10.
void set_winamp_scale(std::uint32_t tenths);
// The settings page's choices; each saves also when the value is the stored one.
void set_appearance(Appearance appearance);
void set_player_mode(PlayerMode mode);
// The language select's change: no value writes nothing; the empty code follows the system (no language
// stored); any other code is stored as given.
void set_language(const std::optional<std::string>& code);

// The rules of the writers above, as pure functions.
// The repeat mode after `repeat` in the cycle above.
[[nodiscard]] Repeat next_repeat(Repeat repeat);
// -1..1, then 0 when the magnitude is below the dead zone; nothing for NaN (the previous value stays).
[[nodiscard]] std::optional<float> clamped_balance(float balance);
// 0..1; nothing for NaN.
[[nodiscard]] std::optional<float> clamped_volume(float volume);
// Drag distance over (scale x 29), rounded half away from zero, saturated to 32 bits; NaN gives 0.
[[nodiscard]] std::int32_t playlist_row_steps(std::optional<float> drag_distance, float scale);
// rows + steps kept within 0..20.
[[nodiscard]] std::uint32_t playlist_rows_after(std::uint32_t rows, std::int32_t steps);

}  // namespace tolvex::settings
