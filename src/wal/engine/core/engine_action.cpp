/*
 * Turns an engine action into one line of text: the word for its kind, then the arguments that
 * kind uses. The kind's number picks the word from a table, and a switch adds only the fields
 * belonging to that kind, so a stray value in another field never shows.
 */
#include "wal/engine/core/engine_action.h"

#include <array>
#include <string_view>

namespace tolvex::wal::engine {

namespace {

// Indexed by the numeric value of EngineActionKind, so the order must match the enum's: a kind
// added or moved there needs the same change here.
constexpr std::array<std::string_view, 21> NAMES = {
    "play",
    "pause",
    "stop",
    "previous",
    "next",
    "eject",
    "seek",
    "set_volume",
    "set_pan",
    "set_eq_band",
    "set_eq_preamp",
    "set_eq",
    "shuffle",
    "repeat",
    "close_player",
    "minimize",
    "show_main_window",
    "show_library",
    "menu",
    "message_box",
    "open_url",
};

}  // namespace

std::string engine_action_text(const EngineAction& action) {
    std::string text(NAMES[static_cast<std::size_t>(action.kind)]);
    switch (action.kind) {
        case EngineActionKind::Seek:
        case EngineActionKind::SetVolume:
        case EngineActionKind::SetPan:
        case EngineActionKind::SetEqPreamp:
        case EngineActionKind::SetRepeat:
            text += " " + std::to_string(action.value);
            break;
        case EngineActionKind::SetEqBand:
            text += " " + std::to_string(action.band) + " " + std::to_string(action.value);
            break;
        case EngineActionKind::SetEqEnabled:
        case EngineActionKind::SetShuffle:
            text += action.flag ? " on" : " off";
            break;
        case EngineActionKind::Menu:
        case EngineActionKind::MessageBox:
        case EngineActionKind::OpenUrl:
            text += " " + action.text;
            break;
        default:
            break;
    }
    return text;
}

}  // namespace tolvex::wal::engine
