#pragma once
// What the classic windows' buttons and menus change: one settings field each (by the settings writers'
// update procedure, which saves), and the player window's close rule. Closing the classic player quits
// the program only while the main window is hidden, since it is then the only way left to quit;
// otherwise it returns to the modern player in the main window.
// Engine thread only; each stops with the settings store's message before the root made it.

#include "settings/settings.h"

#include <optional>

namespace tolvex::pages::classic {

void toggle_main_shade();
void toggle_always_on_top();
void toggle_time_remaining();
void toggle_show_eq();
void toggle_show_playlist();
void toggle_repeat_setting();
// An info toast saying what the program is, in the language of the moment of the press.
void show_about_toast();
// 1 when the scale is 2 or more, else 2 (NaN counts as less than 2).
void toggle_double_size();
[[nodiscard]] float double_size_after(float scale);
// Spectrum, oscilloscope, off, and round again.
void cycle_vis_mode();
[[nodiscard]] settings::VisMode next_vis_mode(settings::VisMode mode);
void set_vis_mode(settings::VisMode mode);

// Whether the main window can still be seen or brought back by the user: true without a main window,
// before it reported a state, and while it is visible, minimised or closed; false only while it is
// hidden. Reads untracked.
[[nodiscard]] bool app_window_in_view();
// The close rule, run on the engine thread's next turn: back to the modern player while the main
// window is in view, else quit.
void close_classic_player();

}  // namespace tolvex::pages::classic
