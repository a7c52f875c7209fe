/*
 * Works out the string a text object shows, from its record and the engine's last player snapshot.
 * text_display_value chooses between script-set text and display_text, then applies the forced
 * letter case to whichever it got. display_text matches the lower-cased "display" key and hands
 * clock keys to time_text or timer_off_text. Keys it does not know, and some empty song fields
 * while stopped, end in static_text.
 */
#include "wal/engine/skin_objects/text_display.h"

#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/case_mapping.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>

namespace tolvex::wal::engine {

namespace {

// The text shown while stopped, by "timeroffstyle".
std::string timer_off_text(const ParamList& params) {
    switch (attr_int(params, "timeroffstyle", 0)) {
        case 1:
            return "00:00";
        case 2:
            return "";
        case 3:
            return "0:00:00";
        case 4:
            return " :  :  ";
        default:
            return "  :  ";
    }
}

std::string time_text(const ParamList& params, std::int32_t ms, bool remaining) {
    const bool hours = attr_bool(params, "timerhours");
    std::string text = hours ? maki::format_time_hms(ms) : maki::format_time_ms(ms);
    // Pads minutes and seconds to five characters, so "3:07" becomes "03:07"; longer texts and the
    // hour format stay as they are. The minus sign is added afterwards, so it does not count
    // towards the width.
    if (!hours && text.size() <= 4)
        text.insert(0, 5 - text.size(), '0');
    return remaining ? "-" + text : text;
}

std::string static_text(const ParamList& params) {
    // A "text" parameter that is present but empty still wins; "default" is used only when "text"
    // is missing.
    if (const auto text = find_param_value("text", params))
        return std::string(*text);
    return std::string(find_param_value("default", params).value_or(""));
}

std::string apply_forced_case(const ParamList& params, std::string text) {
    // The order matters: the first parameter that reads as true decides, so upper case wins when
    // both directions are asked for. One set to false is passed over.
    for (const std::string_view name : {"forceuppercase", "forceupcase", "forcelowercase", "forcelocase"}) {
        const auto value = find_param_value(name, params);
        if (!value || !maki::parse_bool_text(*value, false))
            continue;
        const bool upper = name == "forceuppercase" || name == "forceupcase";
        return upper ? maki::text_to_upper(text) : maki::text_to_lower(text);
    }
    return text;
}

// Steps 3 to 6: the text of the "display" parameter, or the static text.
std::string display_text(const SkinEngine& engine, const ParamList& params) {
    const PlayerSnapshot& player = engine.last_player;
    const bool stopped = player.status == 0;
    const bool fallback = stopped && player.title.empty();
    const auto display = find_param_value("display", params);
    if (!display)
        return static_text(params);
    const std::string key = maki::ascii_lower(*display);
    const std::int32_t elapsed = player.position_ms;
    // Subtracts in 64 bits and stops at 0. A length of 200000 ms at 65000 ms leaves 135000, while
    // a length of 0 leaves 0 rather than a negative time.
    const std::int32_t remaining =
        static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(player.length_ms) - elapsed, 0));
    std::string text;
    if (key == "songtitle" || key == "songname") {
        // Returns at once, so the static-text fallback further down never applies to the two title
        // keys.
        if (player.title.empty())
            return "Tolvex";
        text = player.artist.empty() ? player.title : player.artist + " - " + player.title;
        if (attr_bool(params, "showlen") && player.length_ms > 0)
            text += " (" + maki::format_time_ms(player.length_ms) + ")";
    } else if (key == "songartist") {
        text = player.artist;
    } else if (key == "songalbum") {
        text = player.album;
    } else if (key == "songlength") {
        text = player.length_ms > 0 ? maki::format_time_ms(player.length_ms) : "";
    } else if (key == "songinfo" || key == "songinfo_localise") {
        // Stream details are blanked while stopped, even if the snapshot still holds them.
        text = stopped ? "" : player.info;
    } else if (key == "songbitrate") {
        text = player.bitrate > 0 ? maki::format_int_text(player.bitrate) : "";
    } else if (key == "songsamplerate") {
        // Shown in whole kHz, with the fraction dropped: 44100 gives 44.
        text = player.sample_rate > 0 ? maki::format_int_text(player.sample_rate / 1000) : "";
    } else if (key == "time" || key == "timeelapsed" || key == "timeremaining") {
        // Stopped clocks leave here with their placeholder and do not reach the static-text
        // fallback.
        if (stopped)
            return timer_off_text(params);
        bool show_remaining = key == "timeremaining";
        if (key == "time") {
            // Only a stored value of exactly "1" turns "time" into a countdown; a missing entry or
            // any other text shows the elapsed time.
            show_remaining = read_skin_option_bool(engine.script_store) == std::optional<std::string_view>("1");
        }
        return time_text(params, show_remaining ? remaining : elapsed, show_remaining);
    } else if (key == "pl_time" || key == "pe_info") {
        // These keys are recognised but show nothing, whereas an unknown key shows the static
        // text.
        text = "";
    } else {
        return static_text(params);
    }
    // Applies only when stopped with no title: an empty "songartist" then shows the static text,
    // but during playback it stays empty.
    if (fallback && text.empty() && key.starts_with("song"))
        return static_text(params);
    return text;
}

}  // namespace

std::string text_display_value(const SkinEngine& engine, std::uint32_t id) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return {};
    std::string text;
    // An empty alternate text counts as not set. An empty display_text does count, so a script can
    // blank the object with it.
    if (record->alternate_text && !record->alternate_text->empty())
        text = *record->alternate_text;
    else if (record->display_text)
        text = *record->display_text;
    else
        text = display_text(engine, record->params);
    // Forced case also covers texts set by scripts, not just player values.
    return apply_forced_case(record->params, std::move(text));
}

}  // namespace tolvex::wal::engine
