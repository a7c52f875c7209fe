/*
 * Builds the page from a few memos over one store entry: the opened playlist's state yields the
 * summary, the tracks and the view kind, and the header and body read those rather than the store.
 * The loads are requested first and fill the store later, so every part must cope with a state
 * that is not loaded yet. Presses read the summary or id untracked when they happen, and playing
 * runs as a coroutine under the root task owner. Refresh and the retry button repeat the same
 * load, but forced.
 */
#include "pages/remote_playlist/remote_playlist_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/clock.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/loading_indicator.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "kit/toast/toast_host.h"
#include "pages/frame/action_button.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/root_task.h"
#include "pages/frame/string_signal.h"
#include "pages/playlist/playlist_meta.h"
#include "pages/remote_playlist/remote_playlist_delete.h"
#include "pages/remote_playlist/remote_playlist_import.h"
#include "pages/remote_playlist/remote_playlist_save.h"
#include "pages/remote_playlist/remote_playlist_title.h"
#include "pages/tracks/row_cells.h"
#include "pages/tracks/row_values.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/track_list.h"
#include "player/store/player_actions.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_loading.h"
#include "remote/remote_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"

#include <QString>

#include <chrono>
#include <limits>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;
using plugins::RemotePlaylistInfo;
using Kind = RemoteViewState::Kind;
using namespace std::chrono_literals;

namespace {

// Side of the square cover in pixels; the placeholder icon scales with it, 168 * 0.42 giving about
// 70.6.
constexpr float COVER_PX = 168.0f;

// Loads the tracks first and changes settings and player only when there is something to play, so
// a failed or empty playlist leaves both as they were.
fw::tasks::Task<> play_remote_playlist(RemotePlaylistInfo info, bool shuffle) {
    auto tracks = co_await remote::load_remote_playlist_tracks(info);
    if (!tracks) {
        kit::toast_error(std::move(tracks.error()));
        co_return;
    }
    // Besides the notice, this keeps the modulo below from dividing by zero.
    if (tracks->empty()) {
        kit::push_toast(kit::ToastKind::Info, fw::i18n::tr("playlists.empty_remote"));
        co_return;
    }
    // Written for plain Play too, which turns off a shuffle left on from before. It comes ahead of
    // the call to the player, so the setting is already in place when playback starts.
    settings::update_settings([shuffle](settings::Settings& s) { s.shuffle = shuffle; });
    std::uint64_t start = 0;
    if (shuffle) {
        // The start position comes from the wall clock modulo the number of tracks:
        // 1,700,000,000,123 ms with 50 tracks starts at position 23. A negative clock value is
        // raised to 0 first, because the cast to unsigned would turn it into a huge number.
        const std::int64_t now = fw::tasks::clock().wall_ms();
        start = static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)) % tracks->size();
    }
    // The tracks go over in their playlist order; only the start position differs between Play and
    // Shuffle here.
    player::play_tracks(std::move(*tracks), start, PlayedFrom::remote(info.source, info.id, info.name));
}

// The summary to show before the playlist itself has loaded: the one the remote store already
// knows, or else a blank one.
RemotePlaylistInfo fallback_info(const std::string& source_id, const std::string& playlist_id) {
    if (auto found = remote::find_remote_playlist_info(source_id, playlist_id))
        return *found;
    // Even the blank summary has its source and id, so whatever reads it early can still tell
    // which playlist is meant; the other fields keep their defaults.
    RemotePlaylistInfo blank;
    blank.source = source_id;
    blank.id = playlist_id;
    return blank;
}

// Builds the body for one view kind. It runs again for a new view, so it may take the id
// untracked; the tracks are passed on as a memo and not copied in.
Element body_for(const RemoteViewState& view, const std::string& source_id, rx::Signal<std::string> id,
                 rx::Memo<std::vector<Track>> tracks, const tracks::SelectionState& selection) {
    // Forced, because the press asks for a new attempt whatever the store holds; the id is read at
    // the press.
    const auto retry = [source_id, id] {
        remote::load_remote_playlist(source_id, id.get_untracked(), remote::LoadMode::Forced);
    };
    switch (view.kind) {
        case Kind::Loading:
            return fw::ui::box(style().height(240).center().shrink(0))
                .test_id(REMOTE_LOADING_TEST_ID)
                .child(kit::loading_indicator(28));
        case Kind::Failed:
            return empty_state_view(
                kit::Icon::Warning, fw::i18n::tr("playlists.open_failed"), view.message,
                kit::on_press(labelled_button(kit::ButtonVariant::Secondary, kit::Icon::Refresh,
                                              fw::i18n::tr("playlists.retry"), REMOTE_RETRY_TEST_ID),
                              retry));
        case Kind::Empty:
            // The hint beneath the title is given only for a playlist the user can add to;
            // otherwise that text is empty.
            return empty_state_view(kit::Icon::ListMusic, fw::i18n::tr("playlists.empty_remote"),
                                    view.editable ? fw::i18n::tr("playlists.empty_remote_body") : std::string(),
                                    std::nullopt);
        // Leaves the switch for the track list below, the one kind that needs the tracks and the
        // selection.
        case Kind::Tracks:
            break;
    }
    return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
        .child(tracks::show_track_list(
            tracks, tracks::TrackListKind::remote(source_id, id.get_untracked(), view.editable), selection));
}

}  // namespace

// Collects the facts that are known and joins them at the end, so a missing one leaves no stray
// separator. Two loaded tracks, one of 200,000 ms and one without a duration, and an owner give
// three pieces: the owner, a count of 2 and a total of 3:20.
std::string remote_playlist_meta_text(const RemotePlaylistInfo& info, const std::vector<Track>& tracks) {
    std::vector<std::string> pieces;
    if (!info.owner.empty())
        pieces.push_back(fw::i18n::tr("playlists.by", {{"name", info.owner}}));
    if (!tracks.empty()) {
        pieces.push_back(fw::i18n::tr_count("playlists.count", static_cast<std::int64_t>(tracks.size())));
        std::uint64_t total = 0;
        // An unknown duration counts as 0, so the total covers only the known ones and is left out
        // when none is known.
        for (const Track& track : tracks)
            total += track.duration_ms.value_or(0);
        if (total > 0)
            pieces.push_back(playlist_duration_text(total));
    } else if (info.count) {
        // The count reported by the source is used only while there are no tracks to count, so the
        // loaded list wins when the two differ.
        pieces.push_back(fw::i18n::tr_count("playlists.count", static_cast<std::int64_t>(*info.count)));
    }
    std::string line;
    // The separator depends on whether the line has text yet, so it never comes before the first
    // piece.
    for (const std::string& piece : pieces)
        line += (line.empty() ? "" : " \u00b7 ") + piece;
    return line;
}

// A named function so that it can be handed to a memo as its comparison.
bool remote_playlist_info_eq(const RemotePlaylistInfo& a, const RemotePlaylistInfo& b) {
    return a == b;
}

void spawn_play_remote_playlist(RemotePlaylistInfo info, bool shuffle) {
    // The coroutine takes its own copy of the summary, so the page may go away while the tracks
    // load.
    spawn_root_task([info = std::move(info), shuffle] { return play_remote_playlist(info, shuffle); });
}

Element remote_playlist_page(std::string source_id, std::string playlist_id) {
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(source_id);
    // Returns before any load is requested or memo created; everything below may rely on the
    // plug-in being there.
    if (plugin == nullptr)
        return shell::page_frame(
            fw::ui::box(),
            empty_state_view(kit::Icon::Warning, fw::i18n::tr("playlists.not_found"), std::string(), std::nullopt));
    // Asks for the playlist and for the source's lists. The lists are needed as well: the save
    // button looks in them to tell whether this playlist is saved.
    remote::load_remote_playlist(source_id, playlist_id, remote::LoadMode::IfNotLoaded);
    remote::load_source_playlists(source_id, remote::LoadMode::IfNotLoaded);
    // The header parts and the body take the id as a signal, tracked where they must follow it and
    // untracked inside presses.
    const rx::Signal<std::string> id = string_signal_new(playlist_id);
    const auto state = rx::create_memo([source_id, id] { return remote::remote_playlist_state(source_id, id.get()); });
    // Taken once here and captured by value, so later changes to the source's lists do not alter
    // it; the loaded summary replaces it.
    const RemotePlaylistInfo fallback = fallback_info(source_id, playlist_id);
    // The comparison over every field keeps a reload with an equal summary from disturbing the
    // header parts that depend on it.
    const auto info = rx::create_memo(
        [state, fallback] {
            return state.with([&](const remote::OpenedState& s) { return s.is_loaded() ? s.value->info : fallback; });
        },
        remote_playlist_info_eq);
    // Gives an empty list while loading and after a failure too, which is what keeps Play and
    // Shuffle disabled then.
    const auto list = rx::create_memo([state] {
        return state.with(
            [](const remote::OpenedState& s) { return s.is_loaded() ? s.value->tracks : std::vector<Track>{}; });
    });
    // Failure is asked about first, so it shows its message instead of falling into the not-loaded
    // case, whose default value means Loading.
    const auto view = rx::create_memo([state, plugin] {
        const remote::OpenedState s = state.get();
        if (s.is_failed())
            return RemoteViewState{Kind::Failed, false, s.message};
        if (!s.is_loaded())
            return RemoteViewState{};
        // Editing needs both the playlist's own flag and the plug-in's ability to add tracks;
        // either one missing makes the list read-only.
        const bool editable = s.value->info.editable && plugin->capabilities().can_add_to_playlists;
        return RemoteViewState{s.value->tracks.empty() ? Kind::Empty : Kind::Tracks, editable, {}};
    });
    // One selection over the page's tracks, shared by the toggle in the header and the list in the
    // body.
    const tracks::SelectionState selection = tracks::selection_shortcuts(list);

    const auto cover = rx::create_memo([info] {
        return info.with([](const RemotePlaylistInfo& i) -> std::optional<std::string> {
            if (!i.cover)
                return std::nullopt;
            // The address helper takes a track, so a temporary one is made with just the two
            // fields set here, the source and the cover.
            return tracks::artwork_address(Track{.source = i.source, .artwork = i.cover});
        });
    });
    // The gradient and the music icon form the bottom layer and the cover is laid over them,
    // filling the tile. A playlist without a cover therefore shows the icon, with no separate
    // branch.
    Element tile =
        fw::ui::box(style()
                        .size(COVER_PX, COVER_PX)
                        .shrink(0)
                        .radius(20)
                        .overflow_hidden()
                        .center()
                        .shadow_preset("xl")
                        .gradient([] {
                            return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                                          {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                                           {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
                        }))
            .child(kit::icon_element(kit::Icon::Music, COVER_PX * 0.42f).style(style().colour([] {
                return ColourValue(kit::theme_brand_foreground_color().with_alpha_factor(0.85f));
            })))
            .child(fw::ui::show_when([cover] { return cover.get().has_value(); },
                                     [cover] {
                                         return fw::ui::image([cover] {
                                                    return fw::ui::ImageSource(cover.get().value_or(std::string()));
                                                })
                                             .style(style().absolute().inset(0).object_fit(fw::ui::ObjectFit::Cover));
                                     }));

    // Reads the summary at the press, so the player is given the name as it is then, not as it was
    // when the page was built.
    const auto play = [info](bool shuffle) { spawn_play_remote_playlist(info.get_untracked(), shuffle); };
    const auto nothing_shown = [list] { return list.with([](const std::vector<Track>& t) { return t.empty(); }); };
    Element buttons =
        fw::ui::box(style().row().wrap().gap(kit::SPACE_MD_PX))
            .child(kit::on_press(labelled_button(kit::ButtonVariant::Brand, kit::Icon::Play,
                                                 fw::i18n::tr("player.play"), REMOTE_PLAY_TEST_ID)
                                     .disabled(nothing_shown),
                                 [play] { play(false); }))
            .child(kit::on_press(labelled_button(kit::ButtonVariant::Secondary, kit::Icon::Shuffle,
                                                 fw::i18n::tr("player.shuffle"), REMOTE_SHUFFLE_TEST_ID)
                                     .disabled(nothing_shown),
                                 [play] { play(true); }))
            .child(tracks::select_mode_button(selection, kit::ControlSize::Large))
            .child(remote_import_area(source_id, id, info, list))
            .child(fw::ui::show_when(
                [follow = plugin->capabilities().can_save_playlists, info] {
                    // The plug-in's ability is read once when the page is built, while the summary
                    // is tracked, so the button can appear when the loaded summary replaces the
                    // early one.
                    return info.with([&](const RemotePlaylistInfo& i) { return can_save_remote_playlist(follow, i); });
                },
                [source_id, info, id] { return remote_save_button(source_id, info, id); }))
            .child(fw::ui::box(style().grow(1)))
            .child(kit::on_press(
                kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Large, kit::ControlShape::Rounded)
                    .style(style().width(34).shrink(0))
                    .label(fw::i18n::tr("playlists.refresh"))
                    .test_id(REMOTE_REFRESH_TEST_ID)
                    .child(kit::icon_element(kit::Icon::Refresh, 16)),
                [source_id, id] {
                    // Forced, since a load only if not loaded would do nothing for a playlist
                    // already on show.
                    remote::load_remote_playlist(source_id, id.get_untracked(), remote::LoadMode::Forced);
                }))
            .child(fw::ui::show_when(
                [manage = plugin->capabilities().can_manage_playlists, info] {
                    // Follows the summary like the save button above. That one wants a playlist
                    // the user does not own and this one a playlist they do, so the two never show
                    // together.
                    return info.with(
                        [&](const RemotePlaylistInfo& i) { return can_manage_remote_playlist(manage, i); });
                },
                [plugin, source_id, info, id] { return remote_delete_button(*plugin, source_id, info, id); }));
    // The kind label is upper-cased through QString because that handles letters beyond ASCII,
    // which a byte-by-byte conversion of UTF-8 text would not.
    Element column =
        fw::ui::box(style().flex(1, 1, Len(0)).min_width(260).gap(kit::SPACE_LG_PX))
            .child(
                fw::ui::box(
                    style().row().items_center().gap(kit::SPACE_SM_PX).colour(tracks::theme_color_lookup(plugin->id())))
                    .child(kit::icon_element(plugin->icon(), 14))
                    .child(fw::ui::text(QString::fromStdString(
                                            fw::i18n::tr("playlists.kind_at", {{"name", std::string(plugin->name())}}))
                                            .toUpper()
                                            .toStdString())
                               .style(style().font_size(kit::TEXT_2XS_PX).font_weight(600).letter_spacing(1))))
            .child(remote_title_area(plugin->capabilities().can_manage_playlists, source_id, info, id))
            .child(fw::ui::text([info, list] {
                       // Reads both memos tracked, so the line is renewed when the summary or the
                       // tracks change.
                       return info.with([&](const RemotePlaylistInfo& i) {
                           return list.with(
                               [&](const std::vector<Track>& t) { return remote_playlist_meta_text(i, t); });
                       });
                   })
                       .style(style().font_size(kit::TEXT_BASE_PX).colour(token("muted-foreground")))
                       .test_id(REMOTE_META_TEST_ID))
            .child(buttons);
    Element header =
        fw::ui::box(style().row().wrap().align_items(fw::ui::layout::Align::FlexEnd).gap(kit::SPACE_3XL_PX))
            .child(fw::ui::box(style().radius(20).shrink(0)).child(tile))
            .child(column);
    kit::play_entrance(header, {.duration = 360ms, .from_y = 8.0f});

    // The view carries no tracks, only kind, editable flag and message. New tracks in a list that
    // stays filled leave it equal, and they reach the shown list through its own memo.
    auto body = fw::ui::reactive_child<RemoteViewState>(
        [view] { return view.get(); },
        [source_id, id, list, selection](const RemoteViewState& shown) -> fw::ui::Built {
            return body_for(shown, source_id, id, list, selection);
        });
    return shell::page_frame(header, body);
}

}  // namespace tolvex::pages
