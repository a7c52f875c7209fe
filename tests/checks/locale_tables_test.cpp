// Checks the locale tables the program embeds: four languages with one key set, the same named
// placeholders per key, the required keys and the fixed English wording of the texts that carry
// meaning beyond a label. Test thread only.

#include "checks/locale_table_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tolvex::testing::LOCALE_LANGUAGES;
using Table = tolvex::testing::LocaleTable;

// Hands out a reference into the map that locale_table keeps for the whole run, so tests may hold
// it without copying. The language has to come from LOCALE_LANGUAGES.
const Table& table_for(std::string_view language) {
    return tolvex::testing::locale_table(language);
}

// The only placeholder names that the code fills in.
const std::set<std::string> PLACEHOLDER_NAMES = {"count",  "day",    "elapsed", "first",    "month",
                                                 "name",   "names",  "query",   "reason",   "redirect",
                                                 "rest",   "second", "source",  "sources",  "status",
                                                 "total",  "year"};

// One group of keys that share a prefix. The views point at string literals, so they stay valid
// for the whole run; a view of a temporary string would not.
struct KeyArea {
    std::string_view area;
    std::vector<std::string_view> names;
};

// Every key the program looks up, by area; a key that a table lacks would show up as the raw key.
const std::vector<KeyArea> REQUIRED_KEYS = {
    {"applemusic", {"playback_note", "playback_note_web", "tagline"}},
    {"blobs", {"file_link", "folder_link", "folder_other_user"}},
    {"common", {"cancel", "close", "delete", "dismiss", "list_more", "list_pair", "loading", "save"}},
    {"dj",
     {"backspin", "echo", "empty", "filter", "limited", "off", "open", "pitch", "radio_body", "radio_title",
      "start_stop"}},
    {"history",
     {"clear",       "clear_body", "clear_title", "count",       "count_one", "date",     "date_year",     "empty_body",
      "empty_title", "filter",     "month_1",     "month_10",    "month_11",  "month_12", "month_2",       "month_3",
      "month_4",     "month_5",    "month_6",     "month_7",     "month_8",   "month_9",  "play_playlist", "playlists",
      "recent",      "refresh",    "remove",      "sync_failed", "syncing",   "today",    "weekday_0",     "weekday_1",
      "weekday_2",   "weekday_3",  "weekday_4",   "weekday_5",   "weekday_6", "yesterday"}},
    {"home",
     {"afternoon", "empty_body", "empty_title", "evening", "from_files", "from_radio", "hero_body", "hero_body_one",
      "hero_count", "hero_count_one", "hero_title", "manage", "morning", "no_playlists", "no_playlists_yet", "play_all",
      "recent", "see_all", "sources"}},
    {"library", {"add_music",         "all",
                 "audio_files",       "count",
                 "count_one",         "empty_body",
                 "empty_title",       "filter",
                 "import_title",      "imported",
                 "imported_one",      "no_matches_body",
                 "no_matches_title",  "no_stations_body",
                 "no_stations_title", "unreadable",
                 "unreadable_more",   "unreadable_more_one",
                 "unreadable_named",  "unreadable_named_one",
                 "unreadable_one"}},
    {"links", {"not_found"}},
    {"local", {"name", "short", "tagline"}},
    {"nav",
     {"app", "back", "dj", "forward", "history", "home", "library", "more", "playlists", "queue", "radio", "search",
      "settings", "skins", "sources", "toggle_sidebar", "video"}},
    {"now_playing",
     {"instrumental", "lyrics", "lyrics_credit", "lyrics_failed", "lyrics_none", "lyrics_nothing", "queue",
      "queue_empty", "remove", "title"}},
    {"player",
     {"cannot_play",
      "failed",
      "failed_file_missing",
      "failed_file_no_sound",
      "failed_file_not_audio",
      "failed_file_unreadable",
      "failed_file_unsupported",
      "failed_internal",
      "failed_no_output",
      "failed_stream_address",
      "failed_stream_certificate",
      "failed_stream_insecure",
      "failed_stream_lost",
      "failed_stream_not_audio",
      "failed_stream_not_found",
      "failed_stream_refused",
      "failed_stream_server",
      "failed_stream_timed_out",
      "failed_stream_unreachable",
      "modern",
      "mute",
      "next",
      "nothing",
      "open_now_playing",
      "pause",
      "pick_something",
      "play",
      "plugin_not_ready",
      "position_of",
      "previous",
      "repeat",
      "seek",
      "shuffle",
      "stop",
      "unknown_source",
      "volume",
      "winamp_player"}},
    {"playlists",
     {"added_to",
      "by",
      "connect_body",
      "connect_title",
      "count",
      "count_one",
      "delete",
      "delete_body",
      "delete_remote_body",
      "delete_title",
      "deleted",
      "empty_body",
      "empty_remote",
      "empty_remote_body",
      "empty_title",
      "from",
      "import",
      "imported",
      "kind",
      "kind_at",
      "more_for_you",
      "new",
      "none_at",
      "none_body_tolvex",
      "none_title",
      "not_found",
      "open_failed",
      "open_imported",
      "refresh",
      "rename",
      "retry",
      "save",
      "saved_label",
      "saved_toast",
      "sign_in_for_yours",
      "subtitle",
      "suggested",
      "unsaved_toast",
      "unsupported",
      "untitled",
      "update_import",
      "yours",
      "yours_at"}},
    {"plugins",
     {"browser_failed", "need_client_id", "not_signed_in", "sign_in", "sign_in_cancelled", "sign_out", "signed_in",
      "signed_out", "waiting_browser", "waiting_window"}},
    {"queue", {"clear", "count", "count_one", "empty_body", "empty_title", "shuffle"}},
    {"radio",
     {"area_empty_body",
      "area_empty_title",
      "count",
      "count_one",
      "country_empty_body",
      "country_empty_title",
      "explore",
      "failed",
      "leave_country",
      "live",
      "loading_map",
      "map_label",
      "none_body",
      "none_title",
      "not_a_list",
      "on_map",
      "on_map_hint",
      "play_station",
      "playback_note",
      "results",
      "retry",
      "save",
      "saved",
      "saved_empty_body",
      "saved_empty_title",
      "saved_toast",
      "search_placeholder",
      "server_error",
      "subtitle",
      "tagline",
      "unnamed",
      "unreachable",
      "unsave",
      "unsaved_toast",
      "whole_world",
      "zoom_in",
      "zoom_out"}},
    {"search",
     {"failed", "idle_body", "idle_title", "liked", "local_count", "local_count_one", "local_looking",
      "local_none_body", "local_none_title", "local_rescan", "local_scanning", "none_body", "none_title",
      "open_sources", "placeholder", "retry", "setup_body", "setup_title", "subtitle"}},
    {"select",
     {"add_to_playlist", "added", "added_one", "all", "count", "count_one", "done", "drag", "queued", "remove",
      "remove_body", "remove_title", "remove_title_one", "saved", "saved_one", "select"}},
    {"settings",
     {"about",
      "appearance",
      "appearance_help",
      "check_updates",
      "dark",
      "language",
      "language_help",
      "launch_at_login",
      "launch_at_login_failed",
      "launch_at_login_help",
      "light",
      "player_help",
      "shortcut_next",
      "shortcut_player",
      "shortcut_previous",
      "shortcut_search",
      "shortcut_settings",
      "shortcuts",
      "subtitle",
      "system",
      "website"}},
    {"skins",
     {"active", "delete", "delete_body", "delete_title", "deleted", "drop_no_skin", "empty_body", "empty_title",
      "ended_default", "ended_held", "file_kind", "hint_drop", "hint_web", "install", "installed", "invalid",
      "invalid_more", "invalid_several", "pick_title", "player", "player_help", "reason_no_skin", "reason_not_archive",
      "reason_too_large", "reason_too_much", "reason_unchecked", "scale", "show_folder", "subtitle"}},
    {"soundcloud", {"playback_note", "playback_note_web", "tagline"}},
    {"sources",
     {"engine_failed", "needs_setup", "not_signed_in", "ready", "saved", "saved_secure", "secure_mac", "secure_none",
      "secure_other", "secure_web", "signed_in", "signed_in_as", "subtitle", "unreachable"}},
    {"spotify",
     {"client_id", "client_id_help", "no_device", "no_web_player", "not_started", "playback_note", "playback_note_web",
      "premium", "tagline"}},
    {"themes",
     {"accent",
      "accent_help",
      "blurb.tolvex",
      "blurb.bubblegum",
      "blurb.evergreen",
      "blurb.vitrane-aero",
      "blurb.heavy-metal",
      "blurb.late-night-jazz",
      "blurb.studio",
      "blurb.synthwave",
      "blurb.vinyl-cafe",
      "contrast",
      "copied",
      "copied_without_image",
      "copy_failed",
      "corners",
      "corners_round",
      "corners_sharp",
      "corners_soft",
      "custom",
      "customize",
      "default_name",
      "delete_body",
      "delete_title",
      "deleted",
      "edit",
      "editing",
      "gallery",
      "glow",
      "glow_help",
      "gradient",
      "gradient_end",
      "gradient_help",
      "gradient_middle",
      "gradient_start",
      "help",
      "image",
      "image_change",
      "image_choose",
      "image_help",
      "image_kind",
      "image_opacity",
      "image_pick",
      "image_remove",
      "image_unreadable",
      "import",
      "import_none",
      "imported",
      "name_placeholder",
      "options",
      "picker_area",
      "picker_hex",
      "picker_hue",
      "presets",
      "save",
      "save_as_new",
      "save_changes",
      "save_confirm",
      "save_title",
      "saved",
      "share",
      "surfaces",
      "surfaces_help",
      "surprise",
      "tint",
      "title",
      "unsaved",
      "updated",
      "yours",
      "yours_blurb"}},
    {"tracks",
     {"add_to", "add_to_queue", "added_to_playlist", "more", "move_down", "move_up", "new_playlist_with", "play_next",
      "remove_from_library", "remove_from_playlist", "save_to_library", "saved"}},
    {"video",
     {"allow", "aurora", "bars", "effect", "horizon", "idle", "listening", "live", "nebula", "open", "paused", "radial",
      "ribbons", "scope", "stand_in", "subtitle", "warp", "waterfall"}},
    {"webapp",
     {"cancelled", "desktop_only", "host_ended", "host_failed", "host_failed_root", "not_verified", "page_failed",
      "sign_in_title", "unreachable"}},
    {"winamp",
     {"add_dir",
      "add_file",
      "add_url",
      "always_on_top",
      "balance",
      "close",
      "close_eq",
      "close_playlist",
      "crop",
      "double_size",
      "eject",
      "eq_auto",
      "eq_on",
      "eq_presets",
      "eq_reset",
      "equalizer",
      "file_info",
      "list_load",
      "list_new",
      "list_save",
      "list_saved",
      "marquee_idle",
      "menu_preferences",
      "menu_skins",
      "minimize",
      "no_file",
      "no_skin_body",
      "no_skin_title",
      "options",
      "pl_add",
      "pl_list",
      "pl_misc",
      "pl_remove",
      "pl_select",
      "playlist",
      "preamp",
      "remove_all",
      "remove_dupes",
      "remove_selected",
      "resize",
      "saved_list_name",
      "scroll",
      "select_all",
      "select_invert",
      "select_none",
      "shade",
      "show_eq",
      "show_main",
      "show_playlist",
      "sort",
      "sort_artist",
      "sort_random",
      "sort_reverse",
      "sort_title",
      "time_remaining",
      "vis_off",
      "vis_oscilloscope",
      "vis_spectrum",
      "visualization"}},
    {"window", {"maximise", "minimise", "restore"}},
    {"youtube", {"api_key", "api_key_help", "need_key", "playback_note", "playback_note_web", "tagline"}},
    {"storage", {"blocked", "full", "in_use", "set_aside", "unreadable", "unwritable", "writable_again"}},
};

// English texts whose exact wording other code and tests rely on: every text with a placeholder,
// every failure message and every "_one" variant.
const std::vector<std::pair<std::string_view, std::string_view>> FIXED_ENGLISH = {
    {"blobs.file_link",
     "%{name} is a link to another file, and Tolvex reads only files kept in the folder itself. Put a copy of the "
     "file there in place of the link."},
    {"blobs.folder_link",
     "The folder %{name} is a link, and Tolvex keeps its files only in a real folder. Move the link aside and try "
     "again."},
    {"blobs.folder_other_user",
     "The folder %{name} belongs to another user, so Tolvex keeps no files in it. Move it aside and try again."},
    {"common.list_more", "%{first}, %{rest}"},
    {"common.list_pair", "%{first} and %{second}"},
    {"dj.radio_body", "A live station can't be pulled back or sped up. Play a song to scratch."},
    {"dj.radio_title", "Scratching doesn't work with radio"},
    {"history.count", "%{count} plays"},
    {"history.count_one", "1 play"},
    {"history.date", "%{month} %{day}"},
    {"history.date_year", "%{month} %{day}, %{year}"},
    {"history.play_playlist", "Play %{name}"},
    {"history.sync_failed", "Could not read your %{name} history (%{reason})."},
    {"home.hero_body", "%{count} tracks in your library, from %{sources}."},
    {"home.hero_body_one", "1 track in your library, from %{sources}."},
    {"home.hero_count", "%{count} tracks in your library."},
    {"home.hero_count_one", "1 track in your library."},
    {"library.count", "%{count} tracks"},
    {"library.count_one", "1 track"},
    {"library.imported", "Added %{count} tracks"},
    {"library.imported_one", "Added 1 track"},
    {"links.not_found", "That link doesn't lead to a track Tolvex can play."},
    {"now_playing.lyrics_failed", "Couldn't load the lyrics."},
    {"now_playing.lyrics_none", "No lyrics found for this song."},
    {"player.cannot_play", "This track cannot be played."},
    {"player.failed", "Playback failed: %{reason}"},
    {"player.failed_file_missing",
     "The file is no longer where it was."},
    {"player.failed_file_no_sound",
     "The file holds no sound."},
    {"player.failed_file_not_audio",
     "The file isn't a sound file Tolvex knows."},
    {"player.failed_file_unreadable",
     "The file couldn't be read."},
    {"player.failed_file_unsupported",
     "Tolvex can't decode the sound in this file."},
    {"player.failed_internal",
     "Tolvex ran into a problem of its own."},
    {"player.failed_no_output",
     "No sound output could be opened."},
    {"player.failed_stream_address",
     "This address isn't one Tolvex can play."},
    {"player.failed_stream_certificate",
     "The server's secure connection couldn't be verified."},
    {"player.failed_stream_insecure",
     "The stream tried to switch to an unencrypted connection, so it wasn't played."},
    {"player.failed_stream_lost",
     "The connection to the server was lost."},
    {"player.failed_stream_not_audio",
     "The stream holds nothing Tolvex can play."},
    {"player.failed_stream_not_found",
     "Nothing is streaming at this address."},
    {"player.failed_stream_refused",
     "The server refused the stream."},
    {"player.failed_stream_server",
     "The server is having trouble. Try again later."},
    {"player.failed_stream_timed_out",
     "The server didn't answer in time."},
    {"player.failed_stream_unreachable",
     "The server can't be reached. Check your connection."},
    {"player.plugin_not_ready", "Set up %{name} in Sources to play this track."},
    {"player.unknown_source", "No plugin plays tracks from %{source}."},
    {"playlists.added_to", "Added to %{name}"},
    {"playlists.by", "by %{name}"},
    {"playlists.connect_body", "Sign in to %{name} in Sources to see your playlists and what it suggests."},
    {"playlists.connect_title", "Connect %{name}"},
    {"playlists.count", "%{count} tracks"},
    {"playlists.count_one", "1 track"},
    {"playlists.delete_remote_body", "It's deleted at %{name} too. This can't be undone."},
    {"playlists.delete_title", "Delete “%{name}”?"},
    {"playlists.from", "From %{name}"},
    {"playlists.imported", "Imported “%{name}” to Tolvex"},
    {"playlists.kind_at", "%{name} playlist"},
    {"playlists.none_at", "No playlists in your %{name} library yet."},
    {"playlists.not_found", "This playlist couldn't be found."},
    {"playlists.open_failed", "Couldn't open this playlist"},
    {"playlists.saved_toast", "Saved to your %{name} library"},
    {"playlists.sign_in_for_yours", "Sign in to %{name} in Sources to see your own playlists."},
    {"playlists.unsaved_toast", "Removed from your %{name} library"},
    {"playlists.unsupported", "This source can't do that with its playlists."},
    {"playlists.yours_at", "Your %{name} playlists"},
    {"plugins.browser_failed", "Could not open the browser to sign in."},
    {"plugins.need_client_id", "Enter and save a client ID first."},
    {"plugins.not_signed_in", "Not signed in. Sign in again in Sources."},
    {"plugins.sign_in", "Sign in to %{name}"},
    {"plugins.sign_in_cancelled", "Sign-in was cancelled."},
    {"plugins.waiting_window", "Sign in to %{name} in the window that opened…"},
    {"queue.count", "%{count} tracks"},
    {"queue.count_one", "%{count} track"},
    {"radio.count", "%{count} stations"},
    {"radio.count_one", "%{count} station"},
    {"radio.failed", "Stations could not be loaded"},
    {"radio.not_a_list", "Radio Browser sent something that is not a station list"},
    {"radio.play_station", "Play %{name}"},
    {"radio.results", "Results for “%{query}”"},
    {"radio.saved_toast", "Saved %{name}"},
    {"radio.server_error", "Radio Browser answered %{status}"},
    {"radio.unreachable", "Radio Browser cannot be reached"},
    {"radio.unsaved_toast", "Removed %{name} from saved"},
    {"search.failed", "Search failed"},
    {"search.local_count", "%{count} songs on this computer"},
    {"search.local_count_one", "1 song on this computer"},
    {"search.setup_title", "Set up %{name} first"},
    {"select.added", "Added %{count} tracks"},
    {"select.added_one", "Added 1 track"},
    {"select.count", "%{count} selected"},
    {"select.count_one", "1 selected"},
    {"select.remove_title", "Remove %{count} tracks from the library?"},
    {"select.remove_title_one", "Remove 1 track from the library?"},
    {"select.saved", "Saved %{count} tracks"},
    {"select.saved_one", "Saved 1 track"},
    {"settings.launch_at_login_failed", "Couldn't change this. Check your system's login items."},
    {"skins.delete_title", "Delete “%{name}”?"},
    {"skins.deleted", "Deleted %{name}"},
    {"skins.installed", "Installed %{name}"},
    {"skins.invalid", "%{name} is not a Winamp skin. %{reason}"},
    {"skins.invalid_more", "%{names} and %{count} more"},
    {"skins.invalid_several", "%{count} files are not Winamp skins: %{names}."},
    {"skins.reason_too_large", "It is larger than %{total}, the most a skin may take."},
    {"sources.signed_in_as", "Signed in as %{name}"},
    {"spotify.no_device", "Open Spotify on one of your devices first: Tolvex plays through Spotify Connect."},
    {"spotify.no_web_player", "Spotify's player is still starting. Try again in a few seconds."},
    {"spotify.not_started", "Spotify did not start the track. Try again."},
    {"spotify.premium", "Spotify Premium is needed to control playback."},
    {"themes.copy_failed", "Couldn't copy the theme: the clipboard refused it."},
    {"themes.customize", "Customize %{name}"},
    {"themes.default_name", "My theme %{count}"},
    {"themes.delete_title", "Delete “%{name}”?"},
    {"themes.deleted", "Deleted “%{name}”."},
    {"themes.editing", "Editing “%{name}”. Save to keep the changes in it."},
    {"themes.image_unreadable", "Couldn't read %{name} as an image."},
    {"themes.import_none", "No theme on the clipboard. Copy a theme someone shared, then press Import."},
    {"themes.options", "Options for %{name}"},
    {"themes.saved", "Saved “%{name}” to your themes."},
    {"themes.updated", "Saved your changes to “%{name}”."},
    {"tracks.add_to", "Add to %{name}"},
    {"webapp.cancelled", "Sign-in was cancelled."},
    {"webapp.desktop_only", "Signing in with your account works in the desktop app."},
    {"webapp.not_verified", "Could not confirm the %{name} sign-in. %{reason}"},
    {"webapp.sign_in_title", "Sign in to %{name}"},
    {"webapp.unreachable", "%{name} did not answer (%{reason}). Try again in a moment."},
    {"youtube.need_key", "Add a YouTube API key in Sources."},
};

// Joins each area and name with a dot into the full key as the tables spell it: area "links" with
// name "not_found" gives "links.not_found". A name may hold a dot of its own, so "blurb.studio"
// under "themes" becomes "themes.blurb.studio", which is still one flat key and not a nested
// object.
std::set<std::string> required_keys() {
    std::set<std::string> keys;
    // The binding follows the member order of KeyArea, and both members could be iterated as
    // ranges, so keep the area first if the struct changes.
    for (const auto& [area, names] : REQUIRED_KEYS)
        for (auto name : names)
            keys.insert(std::string(area) + "." + std::string(name));
    // Being a set, the result hides a name listed twice in REQUIRED_KEYS.
    return keys;
}

// What placeholders_in learns about one text. The names are kept as a sorted list and not as a
// set, so two texts compare equal when they use the same names equally often, in whatever order
// their grammar puts them.
struct Placeholders {
    std::vector<std::string> names;  // sorted, one entry per occurrence
    // Starts true and is only ever cleared, so one bad placeholder marks the whole text even when
    // later ones are fine.
    bool well_formed = true;
};

// Finds every "%{name}" in a text; a "%{" that is not closed, or that holds anything but lower-case
// letters and underscores, makes the text malformed.
Placeholders placeholders_in(std::string_view text) {
    Placeholders found;
    // The search resumes just after the opening "%{" and not after the closing brace, so an
    // opening inside another one is seen too. For "%{a%{b}" the first pass takes the name "a%{b",
    // which is malformed, and the second pass finds "b". A percent sign without a brace, as in
    // "100%", is ordinary text.
    for (auto at = text.find("%{"); at != std::string_view::npos; at = text.find("%{", at + 2)) {
        const auto close = text.find('}', at + 2);
        // With no closing brace after this opening there can be none after a later one either, so
        // the scan ends here. The unfinished name is not recorded; only the flag tells of it.
        if (close == std::string_view::npos) {
            found.well_formed = false;
            break;
        }
        // In "%{count} tracks" the opening is at 0 and the brace at 7, so the name starts at 2 and
        // is 7 - 0 - 2 = 5 characters long: "count".
        const auto name = text.substr(at + 2, close - at - 2);
        // The emptiness test is needed because all_of is true for an empty range, which would let
        // "%{}" pass. Digits, capitals, hyphens and spaces fail the character test, so "%{Name}"
        // and "%{name2}" are both malformed.
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(),
                                                        [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
        if (!plain)
            found.well_formed = false;
        // A malformed name is recorded as well, so it also shows up as an unknown name and in the
        // comparison between languages.
        found.names.emplace_back(name);
    }
    // Sorting removes the word order of the language: "%{month} %{day}, %{year}" gives day, month,
    // year, and so does a translation that puts the day first.
    std::sort(found.names.begin(), found.names.end());
    return found;
}

// True for an empty text too, since the search then finds nothing. Only ASCII space, tab, carriage
// return and newline count as blank; a no-break or ideographic space is made of other bytes and
// counts as content.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Fixture for the checks that look at one table by itself; its parameter is the language code. The
// file's struct of the same name is reached through the alias Table, which leaves this name free
// for the test suite.
class LocaleTable : public testing::TestWithParam<std::string_view> {
protected:
    // Called from the test bodies, so the files are read when a test first needs them and a load
    // error is reported by a test, not during start-up.
    const Table& table() const { return table_for(GetParam()); }
};

// This is the test that reports a table that could not be read or parsed. Several others loop over
// the values, and a failed load leaves those null, so their loops run zero times and find nothing
// to complain about.
TEST_P(LocaleTable, is_a_flat_object_of_non_empty_texts) {
    const auto& t = table();
    ASSERT_TRUE(t.error.empty()) << t.error;
    // Valid JSON may also be an array or a bare value, which would parse without an error yet hold
    // no keys.
    ASSERT_TRUE(t.values.is_object());
    for (const auto& [key, value] : t.values.items()) {
        // Has to be an ASSERT: the get on the next line throws for anything but a string. It also
        // rejects nested objects, which keeps the table flat.
        ASSERT_TRUE(value.is_string()) << key << " is not a text";
        EXPECT_FALSE(blank(value.get<std::string>())) << key << " is empty";
    }
}

// Works on the key list gathered during parsing, because the parsed object holds a repeated key
// only once.
TEST_P(LocaleTable, lists_its_keys_once_each_in_byte_order) {
    const auto& keys = table().keys_in_file_order;
    // The loop below has nothing to compare in an empty list and would pass, so an unloaded table
    // has to be caught here.
    ASSERT_FALSE(keys.empty());
    // std::string compares its chars as unsigned bytes, which is the byte order the files promise.
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(keys[i - 1], keys[i]) << "at position " << i;
}

// Fixes the layout by writing the parsed table out again and comparing it with the file's own
// text, so a difference in any byte fails.
TEST_P(LocaleTable, is_pretty_printed_with_one_key_per_line) {
    const auto& t = table();
    // Without this stop, a failed load would be compared as the text "null" and the real cause
    // would be buried in a mismatch.
    ASSERT_TRUE(t.error.empty()) << t.error;
    // The ordered JSON type writes keys in the order they were read, so this checks layout and not
    // sorting. The file needs two spaces of indentation, plain newlines and exactly one newline at
    // the end. Letters outside ASCII must stand as themselves, because dump writes them unescaped
    // and an escaped form in the file would differ.
    EXPECT_EQ(t.text, t.values.dump(2) + "\n");
}

// Checks spelling only: a name must be well formed and belong to PLACEHOLDER_NAMES. Whether it
// suits the key is settled by comparing the languages and by the fixed English wording.
TEST_P(LocaleTable, uses_only_well_formed_known_placeholders) {
    for (const auto& [key, value] : table().values.items()) {
        // Expects every value to be a string; any other type makes get throw, which fails the test
        // at that key.
        const auto found = placeholders_in(value.get<std::string>());
        EXPECT_TRUE(found.well_formed) << key << ": " << value;
        // A name that occurs twice in the text is checked, and if unknown reported, once per
        // occurrence.
        for (const auto& name : found.names)
            EXPECT_TRUE(PLACEHOLDER_NAMES.contains(name)) << key << " uses %{" << name << "}";
    }
}

// Runs the four LocaleTable tests once per language, 16 runs in all. A language added to
// LOCALE_LANGUAGES joins them without a change here.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTable, testing::ValuesIn(LOCALE_LANGUAGES), [](const auto& info) {
    std::string name(info.param);
    // GoogleTest accepts only letters, digits and underscores in the name of a parameter, so
    // "pt-BR" becomes "pt_BR". The names must also stay distinct after the replacement.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Compares the English table with REQUIRED_KEYS in both directions. The other languages are tied
// to the list through the test that compares their keys with the English ones, so the two tests
// are needed together. Adding or removing a key means changing REQUIRED_KEYS and every table.
TEST(LocaleTables, hold_every_required_key_and_nothing_else) {
    const auto required = required_keys();
    const auto& english = table_for("en").values;
    // The dots in a key have no meaning to contains, which looks for the whole string as one
    // member name.
    for (const auto& key : required)
        EXPECT_TRUE(english.contains(key)) << "missing " << key;
    // The reverse direction finds texts left in the table after their key was taken off the list.
    for (const auto& [key, value] : english.items())
        EXPECT_TRUE(required.contains(key)) << "no code looks up " << key;
}

// Compares the lists as the files hold them, so a missing key, an extra one, a repeated one or a
// different order all fail.
TEST(LocaleTables, share_one_key_set_across_languages) {
    const auto& english = table_for("en").keys_in_file_order;
    // English is compared with itself as well, which is harmless and spares a special case.
    for (auto language : LOCALE_LANGUAGES)
        EXPECT_EQ(table_for(language).keys_in_file_order, english) << language;
}

// English sets the expected names for each key. "queue.count_one" is "%{count} track" in English,
// so every translation must use the count, while "history.count_one" is "1 play" and its
// translations may hold no placeholder.
TEST(LocaleTables, give_each_key_the_same_placeholders_in_every_language) {
    for (const auto& [key, value] : table_for("en").values.items()) {
        // Only the names are compared here; the well_formed flag is left to the test of the single
        // table.
        const auto expected = placeholders_in(value.get<std::string>()).names;
        for (auto language : LOCALE_LANGUAGES) {
            const auto& other = table_for(language).values;
            // The check must come before other[key]: the table is const, and reading an absent key
            // from a const object through the index operator is undefined.
            if (!other.contains(key))
                continue;  // reported by the key-set test
            // Both sides are sorted, so translations are free to reorder placeholders but not to
            // drop, add or repeat one.
            EXPECT_EQ(placeholders_in(other[key].get<std::string>()).names, expected)
                << language << " " << key << ": " << other[key];
        }
    }
}

// Rewording one of these texts means changing the English table and FIXED_ENGLISH together. Keys
// outside that list may be reworded freely as far as this test goes.
TEST(LocaleTables, keep_the_fixed_english_wording) {
    const auto& english = table_for("en").values;
    for (const auto& [key, text] : FIXED_ENGLISH) {
        const std::string name(key);
        // Stops the whole test at the first missing key, since indexing the const object with it
        // is undefined. Entries after that one are not checked until the key is back.
        ASSERT_TRUE(english.contains(name)) << "missing " << name;
        // A wording mismatch does not stop the loop, so one run lists them all. The comparison is
        // by bytes: curly quotes and the single ellipsis character must not be swapped for their
        // ASCII forms.
        EXPECT_EQ(english[name].get<std::string>(), text) << name;
    }
}

// Goes one way only: a singular text needs its plural, but a key with a count may do without a
// singular, as "themes.default_name" does.
TEST(LocaleTables, pair_every_one_variant_with_its_plural_key) {
    const std::string suffix = "_one";
    for (const auto& [key, value] : table_for("en").values.items()) {
        // The underscore belongs to the suffix, so a word that merely ends in "one" is not taken
        // for a singular. The size test leaves out a key that is nothing but the suffix, as no
        // name would remain after cutting it off.
        if (key.size() <= suffix.size() || !key.ends_with(suffix))
            continue;
        // For "library.count_one" the length is 17, less 4 for the suffix leaves 13, which is
        // "library.count".
        EXPECT_TRUE(table_for("en").values.contains(key.substr(0, key.size() - suffix.size()))) << key;
    }
}

}  // namespace
