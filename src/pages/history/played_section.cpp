/*
 * Draws the row of played playlists and starts one of them again. Each card opens its playlist's
 * page when pressed, while its small play button goes to play_played_playlist, which treats web
 * and local playlists differently. Cards compare their origin with the player's current one to
 * mark the playlist that is playing. The row is rebuilt from the memo's entries, and every closure
 * in a card owns a copy of the origin, so none depends on the list it was built from.
 */
#include "pages/history/played_section.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "library/library_store.h"
#include "pages/remote_playlist/remote_playlist_page.h"
#include "pages/tracks/play_time_label.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"

#include <algorithm>
#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;

namespace {

constexpr float COVER_PX = 44.0f;
constexpr float CARD_WIDTH_PX = 240.0f;

// A local playlist is found by its id alone; a web playlist needs its source as well.
shell::Route route_of(const PlayedFrom& origin) {
    return origin.kind == PlayedFrom::Kind::Playlist ? shell::Route::playlist(origin.id)
                                                     : shell::Route::remote_playlist(origin.source, origin.id);
}

// Local playlists carry the app's name. A web source without a matching plugin falls back to its
// raw id, so the label still says something.
std::string source_label(const PlayedFrom& origin) {
    if (origin.kind == PlayedFrom::Kind::Playlist)
        return "Tolvex";
    if (const auto* plugin = plugins::plugin_for_source(origin.source))
        return std::string(plugin->name());
    return origin.source;
}

Element card(const PlaylistPlayed& entry, std::size_t index) {
    // A copy, because the entry belongs to the memo's list and the handlers below run after this
    // call has returned.
    const PlayedFrom origin = entry.origin;
    // Compares through same_playlist, so a playlist renamed since it was started still counts as
    // playing. Nothing playing, or a play without an origin, gives false.
    const auto playing = [origin] {
        const auto now = player::use_player().origin.get();
        return now.has_value() && same_playlist(*now, origin);
    };
    // The clipped, rounded box holds either the artwork, laid over its whole area, or a music icon
    // on the muted background.
    Element cover = fw::ui::box(
        style().size(COVER_PX, COVER_PX).shrink(0).radius(8).overflow_hidden().center().background(token("muted")));
    if (entry.cover)
        cover.child(
            fw::ui::image(fw::ui::ImageSource(*entry.cover), fw::ui::ImageFit{fw::ui::ImageKind::Artwork, COVER_PX})
                .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover)));
    else
        cover.child(kit::icon_element(kit::Icon::Music, 18.48f).style(style().colour(token("muted-foreground"))));

    // Read as a closure so that the text line, its speaker icon and the card's border follow the
    // player without the card being built again.
    const auto line_colour = [playing] {
        return fw::ui::ColourValue(token(playing() ? "primary" : "muted-foreground"));
    };
    Element line = fw::ui::box(style().row().items_center().gap(kit::SPACE_XS_PX).min_width(0).colour(line_colour))
                       .child(fw::ui::show_when(playing, [] { return kit::icon_element(kit::Icon::Volume, 12); }))
                       .child(fw::ui::text(source_label(origin) + " \u00b7 " +
                                           tracks::history_date_label(entry.play.at_ms, entry.play.day_only))
                                  .style(style().font_size(kit::TEXT_XS_PX).one_line()));
    Element text =
        fw::ui::box(style().gap(kit::SPACE_2XS_PX).min_width(0).grow(1).shrink(1))
            .child(fw::ui::text(origin.name).style(style().font_size(kit::TEXT_LG_PX).font_weight(600).one_line()))
            .child(line);
    const std::string play_label = fw::i18n::tr("history.play_playlist", {{"name", origin.name}});
    Element play =
        kit::on_press(kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill)
                          .style(style().width(28).shrink(0))
                          .label(play_label)
                          .child(kit::icon_element(kit::Icon::Play, 14)),
                      [origin] { play_played_playlist(origin); });
    // A fixed width that may not shrink makes a long row overflow into the sideways scroll instead
    // of squeezing the cards. Of the 240 px, 16 go to padding, 2 to the border, 44 to the cover,
    // 28 to the play button and 20 to the two gaps, which leaves about 130 for the text; longer
    // names are held to one line.
    Element box =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        // The cover and its text in a card with only 8 px of padding: closer than a row's parts.
                        .gap(10)
                        .padding(8)
                        .width(CARD_WIDTH_PX)
                        .shrink(0)
                        .radius(12)
                        .background(token("card"))
                        .border(1, [playing] { return fw::ui::ColourValue(token(playing() ? "primary" : "border")); })
                        .cursor(fw::ui::Cursor::Pointer)
                        .pressed(kit::scale_style(style(), 0.98f)))
            .class_name(PLAYED_CARD_CLASS)
            .label(origin.name)
            .role(fw::ui::Role::Button)
            .child(cover)
            .child(text)
            .child(play);
    // Cards enter one after another, 40 ms apart: the card at index 3 waits 120 ms. The limit of
    // 12 keeps the wait at 480 ms or less, however long the list.
    kit::play_entrance(box,
                       {.duration = std::chrono::milliseconds(360),
                        .delay = std::chrono::milliseconds(40) * static_cast<int>(std::min<std::size_t>(index, 12)),
                        .from_y = 10.0f});
    return kit::on_press(box, [origin] { shell::navigate(route_of(origin)); });
}

}  // namespace

void play_played_playlist(const PlayedFrom& origin) {
    if (origin.kind == PlayedFrom::Kind::Remote) {
        // Starts from the stored details when there are any and from an empty record otherwise.
        // Source and id are then set from the origin in both cases, so the request names the right
        // playlist even when nothing was stored.
        plugins::RemotePlaylistInfo info =
            remote::find_remote_playlist_info(origin.source, origin.id).value_or(plugins::RemotePlaylistInfo{});
        info.source = origin.source;
        info.id = origin.id;
        // The name saved with the play stands in only when the stored details have none.
        if (info.name.empty())
            info.name = origin.name;
        spawn_play_remote_playlist(std::move(info), settings::read_shuffle_setting());
        return;
    }
    std::vector<Track> tracks = library::playlist_tracks(origin.id);
    std::uint64_t start = 0;
    // With shuffle on, the start is picked by the clock: 1003 ms with 10 tracks gives index 3. The
    // test for an empty list guards the remainder against division by zero. With shuffle off,
    // playback starts at the first track.
    if (settings::read_shuffle_setting() && !tracks.empty()) {
        const auto now_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        start = static_cast<std::uint64_t>(now_ms) % tracks.size();
    }
    // The origin goes along with the tracks, so the player is told which playlist they come from.
    player::play_tracks(std::move(tracks), start, origin);
}

Element played_playlists_section(fw::reactive::Memo<std::vector<PlaylistPlayed>> entries) {
    Element row = fw::ui::box(style().row().gap(kit::SPACE_LG_PX));
    // Reads the memo inside the reactive body, so a changed list rebuilds the cards while the
    // heading and the scroll area stay. The position in the list is passed on for the staggered
    // entrance.
    row.child(fw::ui::reactive_child([entries]() -> fw::ui::Built {
        std::vector<Element> cards;
        entries.with([&](const std::vector<PlaylistPlayed>& all) {
            for (std::size_t i = 0; i < all.size(); ++i)
                cards.push_back(card(all[i], i));
        });
        return cards;
    }));
    // The heading stands outside the horizontal scroll, so it stays in place while the cards move
    // under it.
    return fw::ui::box(style().gap(kit::SPACE_LG_PX).padding_x(12).padding_top(8).padding_bottom(16))
        .test_id(PLAYED_PLAYLISTS_TEST_ID)
        .child(fw::ui::text(fw::i18n::tr("history.playlists"))
                   .style(style().font_size(kit::TEXT_2XL_PX).font_weight(700).letter_spacing(-0.3f)))
        .child(fw::ui::horizontal_scroll().child(row));
}

}  // namespace tolvex::pages
