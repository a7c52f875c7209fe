/*
 * Builds the queue page around one memo of the queue's tracks, which the subtitle's count, the
 * empty check and the track list share. The buttons do not touch the elements: they call the
 * player, the queue changes, and what reads the memo follows. Shuffle goes through the player's
 * own sort in its Random mode, not through shuffle_queue.
 */
#include "pages/queue/queue_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "order/queue_snapshot.h"
#include "pages/frame/action_button.h"
#include "pages/frame/empty_state.h"
#include "pages/queue/queue_subtitle.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/track_list.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/queue_sort.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

Element queue_page() {
    const auto queue_tracks = rx::create_memo([] { return order::queue_tracks_snapshot(); });
    // Emptiness has a memo of its own, so that both buttons and the choice of body rest on one
    // answer and cannot disagree.
    const auto queue_is_empty =
        rx::create_memo([=] { return queue_tracks.with([](const std::vector<Track>& all) { return all.empty(); }); });
    // Made once and handed to both the toggle in the header and the list; two separate states
    // would leave the toggle without effect on the rows.
    const tracks::SelectionState selection = tracks::selection_shortcuts(queue_tracks);

    Element shuffle = kit::on_press(page_action_button(kit::Icon::Shuffle, fw::i18n::tr("queue.shuffle"))
                                        .test_id(QUEUE_SHUFFLE_TEST_ID)
                                        .disabled([=] { return queue_is_empty.get(); }),
                                    [] { player::sort_queue(player::SortMode::Random); });
    Element clear = kit::on_press(
        page_action_button(kit::Icon::Trash, fw::i18n::tr("queue.clear")).test_id(QUEUE_CLEAR_TEST_ID).disabled([=] {
            return queue_is_empty.get();
        }),
        player::clear_queue);
    // The subtitle is a function, so it can be worked out again when the queue changes. The count
    // comes from the memo, the total and whether it is complete from the player.
    Element header = shell::header_row(
        fw::i18n::tr("nav.queue"), shell::SubtitleText([queue_tracks] {
            const auto count = queue_tracks.with([](const std::vector<Track>& all) { return all.size(); });
            const auto [total, all_known] = player::queue_total_duration();
            return queue_subtitle(fw::i18n::tr_count("queue.count", static_cast<std::int64_t>(count)), total,
                                  all_known);
        }),
        {tracks::select_mode_button(selection), shuffle, clear});

    tracks::TrackListOptions options;
    options.open_playlist = [](const std::string& id) { shell::navigate(shell::Route::playlist(id)); };
    // The first function chooses: the empty notice while the queue has no tracks, the track list
    // otherwise.
    auto body = fw::ui::show_when([queue_is_empty] { return queue_is_empty.get(); },
                                  [] {
                                      return empty_state_view(kit::Icon::Queue, fw::i18n::tr("queue.empty_title"),
                                                              fw::i18n::tr("queue.empty_body"), std::nullopt);
                                  },
                                  [queue_tracks, selection, options] {
                                      return tracks::show_track_list(queue_tracks, tracks::TrackListKind::queue(),
                                                                     selection, options);
                                  });
    return shell::page_frame(shell::header_column().child(header), body);
}

}  // namespace tolvex::pages
