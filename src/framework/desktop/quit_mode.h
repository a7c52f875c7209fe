#pragma once
// QuitMode: when the program ends by itself. The launcher takes it from the embedded configuration;
// "explicit" keeps the program alive with every window closed until something asks it to quit.
// Plain value and free functions; apply_quit_mode runs on the engine thread after the Qt application exists.

#include <optional>
#include <string_view>

namespace framework::desktop {

enum class QuitMode {
    Platform,          // "platform": the platform's usual rule (here: the last window closed ends it)
    LastWindowClosed,  // "lastWindowClosed"
    ExplicitQuit,      // "explicit": only a quit request ends the program
};

// The configuration's word for each mode: "platform", "lastWindowClosed", "explicit".
std::string_view quit_mode_text(QuitMode mode);

// The mode named by `text`, exactly as quit_mode_text writes it; nothing for any other text.
std::optional<QuitMode> quit_mode_from_text(std::string_view text);

// Tells the Qt application whether closing its last window ends the event loop.
void apply_quit_mode(QuitMode mode);

}  // namespace framework::desktop
