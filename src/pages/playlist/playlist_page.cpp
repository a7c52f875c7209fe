/*
 * Builds one playlist's page from memos over the library store and wires its buttons to library,
 * settings, player and navigation calls. The track list memo is the main source: the cover, the
 * summary line, the emptiness test, the selection and the list below derive from it, so a change
 * in the store reaches them without the page being built again. Renaming is local state in two
 * signals, a flag and a draft text, which swap the heading for an editor. Button handlers read
 * untracked, since they want the values at the moment of the press.
 */
#include "pages/playlist/playlist_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/clock.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "kit/dialog/dialog_host.h"
#include "library/library_store.h"
#include "library/playlist_writers.h"
#include "pages/frame/action_button.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/rename_editor.h"
#include "pages/frame/string_signal.h"
#include "pages/playlist/playlist_meta.h"
#include "pages/tracks/row_values.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/track_list.h"
#include "player/store/player_actions.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

constexpr float COVER_PX = 168.0f;
constexpr float NOTE_SHARE = 0.42f;

Element cover_tile(rx::Memo<std::vector<Track>> tracks) {
    // Takes the first track that has artwork, so a playlist whose first two tracks lack it shows
    // the third's; with none the memo is empty and the gradient with the note icon stays visible.
    const auto cover = rx::create_memo([tracks] {
        return tracks.with([](const std::vector<Track>& list) -> std::optional<std::string> {
            for (const Track& track : list)
                if (track.artwork)
                    return tracks::artwork_address(track);
            return std::nullopt;
        });
    });
    Element tile =
        fw::ui::box(style().size(COVER_PX, COVER_PX).shrink(0).radius(20).overflow_hidden().center().gradient([] {
            return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                          {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                           {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
        }))
            .child(kit::icon_element(kit::Icon::Music, COVER_PX * NOTE_SHARE).style(style().colour([] {
                return ColourValue(kit::theme_brand_foreground_color().with_alpha_factor(0.85f));
            })))
            .child(fw::ui::show_when([cover] { return cover.get().has_value(); },
                                     [cover] {
                                         // The image lies over the icon and fills the tile.
                                         // value_or keeps the inner lambda valid when the cover is
                                         // empty, as it can become while the page is open.
                                         return fw::ui::image([cover] {
                                                    return fw::ui::ImageSource(cover.get().value_or(std::string()));
                                                })
                                             .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover));
                                     }));
    return fw::ui::box(style().radius(20).shadow_preset("xl").shrink(0)).child(tile);
}

}  // namespace

Element playlist_page(std::string playlist_id) {
    const std::string id = playlist_id;
    const auto list = rx::create_memo([id] { return library::playlist_tracks(id); });
    const auto name = rx::create_memo([id] {
        const std::optional<Playlist> found = library::find_playlist(id);
        return found ? found->name : std::string();
    });
    // Changes only when the list goes between empty and not empty, so adding a second track
    // neither rebuilds the body nor touches the buttons' disabled state.
    const auto empty = rx::create_memo([list] { return list.with([](const auto& l) { return l.empty(); }); });
    const tracks::SelectionState selection = tracks::selection_shortcuts(list);
    const auto renaming = rx::create_signal(false);
    const auto rename_text = rx::create_signal(std::string());
    const auto play_id = string_signal_new(id);
    const auto rename_id = string_signal_new(id);

    // Shared by both buttons. The flag goes into the settings, so it outlasts this start: pressing
    // Play also turns shuffle off. It is written before play_tracks is called.
    const auto play_playlist = [list, name, play_id](bool shuffle) {
        settings::update_settings([shuffle](settings::Settings& s) { s.shuffle = shuffle; });
        std::vector<Track> tracks = list.get_untracked();
        std::uint64_t start = 0;
        // Shuffle picks its first track from the clock: at 1,000,007 ms with 10 tracks it starts
        // at index 7. The emptiness test keeps the remainder from dividing by zero, and max with 0
        // keeps a negative clock value from becoming a huge unsigned number. Plain Play starts at
        // 0.
        if (shuffle && !tracks.empty()) {
            const std::int64_t now = fw::tasks::clock().wall_ms();
            start = static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)) % tracks.size();
        }
        player::play_tracks(std::move(tracks), start,
                            PlayedFrom::playlist(play_id.get_untracked(), name.get_untracked()));
    };
    // The name in the question is the one at the time of the press; the confirm handler captures
    // only a copy of the id and so needs nothing that belongs to the page.
    const auto ask_delete = [id, name] {
        kit::open_dialog(kit::dialog_request(fw::i18n::tr("playlists.delete_title", {{"name", name.get_untracked()}}),
                                             fw::i18n::tr("playlists.delete_body"), fw::i18n::tr("common.delete"),
                                             kit::ConfirmLook::Destructive, [id] {
                                                 // Back to where playlists are chosen, as for a source's.
                                                 shell::navigate(shell::Route(shell::RouteKind::Playlists));
                                                 // Deleting comes after the navigation because this
                                                 // page follows the store: deleted first, the
                                                 // playlist would turn into a nameless, empty page
                                                 // before the user is taken away.
                                                 library::delete_playlist(id);
                                             }));
    };

    Element play =
        labelled_button(kit::ButtonVariant::Brand, kit::Icon::Play, fw::i18n::tr("player.play"), PLAYLIST_PLAY_TEST_ID)
            .disabled([empty] { return empty.get(); });
    Element shuffle = labelled_button(kit::ButtonVariant::Secondary, kit::Icon::Shuffle, fw::i18n::tr("player.shuffle"),
                                      PLAYLIST_SHUFFLE_TEST_ID)
                          .disabled([empty] { return empty.get(); });
    Element buttons = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX))
                          .child(kit::on_press(play, [play_playlist] { play_playlist(false); }))
                          .child(kit::on_press(shuffle, [play_playlist] { play_playlist(true); }))
                          .child(tracks::select_mode_button(selection, kit::ControlSize::Large))
                          .child(icon_only_button({kit::ButtonVariant::Destructive, kit::ControlSize::Large, 34,
                                                   kit::Icon::Trash, 16, "playlists.delete", PLAYLIST_DELETE_TEST_ID},
                                                  ask_delete));

    auto title_area = fw::ui::reactive_child([=]() -> fw::ui::Built {
        // The only tracked read of this child: flipping the flag rebuilds the row, while a new
        // name reaches the heading through its own lambda below.
        const bool editing = renaming.get();
        // Built untracked, so a signal read while the editor is made, such as the draft text,
        // cannot make typing rebuild the field. The lambda may capture by reference because it
        // runs before this one returns.
        return rx::untrack([&]() -> Element {
            Element row = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX).min_width(0));
            if (!editing) {
                return row
                    .child(fw::ui::text([name] { return name.get(); })
                               .style(style()
                                          .font_size(kit::TEXT_7XL_PX)
                                          .font_weight(700)
                                          .letter_spacing(-0.8f)
                                          .one_line()
                                          .shrink(1))
                               .role(fw::ui::Role::Heading)
                               .test_id(PLAYLIST_NAME_TEST_ID))
                    .child(icon_only_button({kit::ButtonVariant::Ghost, kit::ControlSize::Small, 28, kit::Icon::Pencil,
                                             14, "playlists.rename", PLAYLIST_RENAME_TEST_ID},
                                            [name, rename_text, renaming] {
                                                // The draft is filled before the flag is set, so the
                                                // editor opens on the current name and not on a
                                                // draft left by an earlier cancel.
                                                rename_text.set(name.get_untracked());
                                                renaming.set(true);
                                            }));
            }
            return rename_editor_row(rename_text, {.save =
                                                       [rename_id, rename_text, renaming] {
                                                           (void)library::rename_playlist(rename_id.get_untracked(),
                                                                                          rename_text.get_untracked());
                                                           // The field closes whatever rename_playlist answers;
                                                           // the heading that returns shows the name the store
                                                           // holds.
                                                           renaming.set(false);
                                                       },
                                                   .cancel = [renaming] { renaming.set(false); },
                                                   .save_test_id = PLAYLIST_RENAME_SAVE_TEST_ID,
                                                   .cancel_test_id = PLAYLIST_RENAME_CANCEL_TEST_ID});
        });
    });

    Element info = fw::ui::box(style().flex(1, 1, Len(0)).min_width(240).gap(kit::SPACE_LG_PX))
                       .child(fw::ui::text(fw::i18n::tr("playlists.kind"))
                                  .style(style()
                                             .font_size(kit::TEXT_2XS_PX)
                                             .font_weight(600)
                                             .letter_spacing(1)
                                             .colour(token("muted-foreground"))))
                       .child(fw::ui::box(style().min_width(0)).child(title_area))
                       .child(fw::ui::text([list] { return list.with(playlist_summary_text); })
                                  .style(style().font_size(kit::TEXT_BASE_PX).colour(token("muted-foreground")))
                                  .test_id(PLAYLIST_SUMMARY_TEST_ID))
                       .child(buttons);
    // The info column takes the width beside the 168 px cover but needs at least 240 px; in a
    // window too narrow for both and the gap it wraps under the cover.
    Element header =
        fw::ui::box(style().row().wrap().align_items(fw::ui::layout::Align::FlexEnd).gap(kit::SPACE_3XL_PX))
            .child(cover_tile(list))
            .child(info);
    kit::play_entrance(header, {.duration = 360ms, .from_y = 8.0f});

    // Chooses by emptiness alone, so the list appears in place as soon as a first track is added
    // and gives way to the notice when the last one goes.
    auto body = fw::ui::show_when(
        [empty] { return empty.get(); },
        [] {
            Element search = labelled_button(kit::ButtonVariant::Secondary, kit::Icon::Search,
                                             fw::i18n::tr("nav.search"), "playlist-go-search");
            return empty_state_view(
                kit::Icon::ListMusic, fw::i18n::tr("playlists.empty_title"), fw::i18n::tr("playlists.empty_body"),
                kit::on_press(search, [] { shell::navigate(shell::Route(shell::RouteKind::Search)); }));
        },
        [list, id, selection] {
            tracks::TrackListOptions options;
            options.open_playlist = [](const std::string& other) { shell::navigate(shell::Route::playlist(other)); };
            // A basis and minimum height of 0 let the list take just the height the header leaves
            // instead of growing to fit its rows.
            return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
                .child(tracks::show_track_list(list, tracks::TrackListKind::playlist(id), selection, options));
        });
    return shell::page_frame(header, body);
}

}  // namespace tolvex::pages
