#pragma once
// The settings store: the running program's one Settings record in a signal that every page, window and
// player part reads, with three memos over the slices that change the whole interface (appearance, colour
// theme, language). The store reads "tolvex.settings" once at start and writes nothing then (a text it
// could not read this time is read again later, the run's changes over it); every change goes through the
// update procedure (settings_writers.h), which saves the whole record.
// Engine thread only; the root component calls settings::init once, before anything reads settings.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "settings/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvex::settings {

// The stop of every accessor that runs before settings::init.
inline constexpr const char* SETTINGS_MISSING_MESSAGE = "settings::init runs in the root";

// The inputs of the colour theme: the chosen id, the custom palette and the saved themes.
struct ThemeChoice {
    std::string color_theme;
    std::optional<themes::Palette> custom_theme;
    std::vector<themes::Saved> saved_themes;

    friend bool operator==(const ThemeChoice&, const ThemeChoice&) = default;
};

// Equal ids, custom palettes both absent or equal field by field, saved themes position by position.
[[nodiscard]] bool theme_choice_eq(const ThemeChoice& a, const ThemeChoice& b);

// Creates the store under the current owner, in this order: reads the stored record (nothing stored: the
// default record, silently; unreadable: the persistence layer's warning and the default record, with no
// field taken from the text), the settings signal, then the appearance memo, the theme memo, and the
// language memo with the effect that hands the effective language to the localisation (the chosen
// language when it is a language tag, else the environment's interface locale). The appearance and the
// theme are handed to the framework by theme application, which makes its effects on appearance_memo()
// and theme_choice_memo() right after this returns.
void init();

// Writes the whole record under "tolvex.settings" through the persistence layer; failures are logged
// there, never returned. It does not touch the signal.
void save_settings(const Settings& settings);

// The update procedure's note of a change from `before` to `after`: while the stored settings wait for a
// read, the members it set are laid over them once they read (settings_overlay.h). Nothing otherwise.
void note_settings_change(const Settings& before, const Settings& after);

// True while the stored settings could not be read yet in this run (a failure of the moment at the
// start): the record in use is the defaults with the run's changes, and the stored text comes back, with
// those changes over it, as soon as a read finds it (on a timer, or at the next change).
[[nodiscard]] bool settings_wait_for_a_read();

// The settings signal; stops with SETTINGS_MISSING_MESSAGE before init.
[[nodiscard]] framework::reactive::Signal<Settings> use_settings_ctx();

// Tracked read of the whole record (a copy).
[[nodiscard]] Settings read_settings();

[[nodiscard]] framework::reactive::Memo<themes::Appearance> appearance_memo();
[[nodiscard]] framework::reactive::Memo<ThemeChoice> theme_choice_memo();
[[nodiscard]] framework::reactive::Memo<std::optional<std::string>> language_memo();

// True in a run whose stored settings text was present but unreadable at start, or could not be read yet:
// the record in use is then the default one, and start-up clean-ups that judge by the settings (unused
// background images) must not run, or they would delete what the kept text still refers to.
[[nodiscard]] bool settings_were_unreadable_at_start();

}  // namespace tolvex::settings
