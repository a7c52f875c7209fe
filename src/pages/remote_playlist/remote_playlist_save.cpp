/*
 * Saves or unsaves a web playlist at its source and shows the result before the source has
 * answered. A press edits the source's loaded list in the store at once, keeping the earlier entry
 * as a snapshot, and then starts the plug-in's call under the root task owner. The heart follows
 * the store through a memo, so both the early change and its undoing on a refusal reach the button
 * without further calls.
 */
#include "pages/remote_playlist/remote_playlist_save.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/theme_colors.h"
#include "kit/toast/toast_host.h"
#include "pages/frame/root_task.h"
#include "plugins/source/plugin_table.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using plugins::RemotePlaylistInfo;

namespace {

// The source's entry as the store holds it; none when it holds no entry at all.
std::optional<remote::PlaylistsState> playlists_entry(const std::string& source_id) {
    // Untracked, since it is read for a press. A missing entry is kept apart from an empty one, so
    // that a refusal never writes an entry that did not exist before.
    return remote::use_remote().playlists.with_untracked(
        [&](const remote::StateMap<remote::PlaylistsState>& map) -> std::optional<remote::PlaylistsState> {
            const auto found = map.find(source_id);
            if (found == map.end())
                return std::nullopt;
            return found->second;
        });
}

// The steps depend on their order: the saved state is read before the list is edited, as the edit
// changes the answer, and the snapshot is taken before the new list is written.
void toggle_remote_saved(const std::string& source_id, rx::Memo<RemotePlaylistInfo> info, rx::Signal<std::string> id) {
    const RemotePlaylistInfo shown = info.get_untracked();
    const bool was_saved = rx::untrack([&] { return is_saved(source_id, id.get_untracked(), shown); });
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(shown.source);
    if (plugin == nullptr)
        return;
    std::optional<remote::PlaylistsState> snapshot = playlists_entry(shown.source);
    // Only a loaded list is edited. In any other state the store stays as it is and only the
    // request goes out.
    if (remote::PlaylistsState listed = remote::PlaylistsState(snapshot.value_or(remote::PlaylistsState{}));
        listed.is_loaded()) {
        // Erasing comes first in both directions: for unsaving it is the whole change, and for
        // saving it prevents a second record with the same id.
        std::erase_if(*listed.value, [&](const RemotePlaylistInfo& i) { return i.id == shown.id; });
        if (!was_saved) {
            RemotePlaylistInfo added = shown;
            added.saved = true;
            listed.value->push_back(std::move(added));
        }
        remote::write_playlists_entry(shown.source, std::move(listed));
    }
    // `follow` is the opposite of the state before the press, not of the store as it stands now,
    // which has already changed.
    spawn_root_task(
        [plugin, playlist_id = shown.id, follow = !was_saved, snapshot = std::move(snapshot), source = shown.source] {
            return follow_remote_playlist_task(plugin, playlist_id, follow, snapshot, source);
        });
}

}  // namespace

// Owned and fixed playlists are left out whatever the source allows.
bool can_save_remote_playlist(bool follow_flag, const RemotePlaylistInfo& info) {
    return follow_flag && !info.owned && !info.fixed;
}

// A loaded list with entries decides alone, by whether it holds the id, even against the summary's
// own `saved` flag.
bool is_saved(const std::string& source_id, const std::string& playlist_id, const RemotePlaylistInfo& info) {
    const remote::PlaylistsState listed = remote::source_playlists(source_id);
    if (listed.is_loaded() && !listed.value->empty())
        return std::any_of(listed.value->begin(), listed.value->end(),
                           [&](const RemotePlaylistInfo& i) { return i.id == playlist_id; });
    // Reached when the list is empty or not loaded. The summary's flag counts only while there is
    // no loaded list; a loaded but empty one means nothing is saved, so unsaving the last playlist
    // gives false although the summary may still say saved.
    if (info.saved && !info.id.empty())
        return !listed.is_loaded();
    return false;
}

Element remote_save_button(std::string source_id, rx::Memo<RemotePlaylistInfo> info, rx::Signal<std::string> id) {
    // One memo drives the border, fill, text colour, label and icon, so they cannot disagree.
    const auto saved = rx::create_memo([source_id, info, id] { return is_saved(source_id, id.get(), info.get()); });
    Element button =
        kit::base_control_style(kit::ControlSize::Large, kit::ControlShape::Rounded)
            .style(
                style()
                    .padding_x(14)
                    .shrink(0)
                    .border(1, [saved] { return ColourValue(token(saved.get() ? "primary" : "border")); })
                    .background(
                        [saved] { return ColourValue(kit::theme_primary_color()).alpha(saved.get() ? 1.0f : 0.0f); })
                    .colour([saved] { return ColourValue(token(saved.get() ? "primary-foreground" : "foreground")); })
                    .hover(style().background([saved] {
                        return saved.get() ? ColourValue(kit::theme_primary_color()).alpha(0.88f)
                                           : ColourValue(kit::theme_hover_color());
                    })))
            .label([saved] { return fw::i18n::tr(saved.get() ? "playlists.saved_label" : "playlists.save"); })
            .test_id(REMOTE_SAVE_TEST_ID)
            .child(fw::ui::reactive_child<bool>([saved] { return saved.get(); },
                                                [](const bool& on) -> fw::ui::Built {
                                                    return kit::icon_element(
                                                        on ? kit::Icon::HeartFilled : kit::Icon::Heart, 16);
                                                }))
            .child(fw::ui::text([saved] {
                       return fw::i18n::tr(saved.get() ? "playlists.saved_label" : "playlists.save");
                   }).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    // The press does not use the memo but works out the saved state anew.
    return kit::on_press(button,
                         [source_id = std::move(source_id), info, id] { toggle_remote_saved(source_id, info, id); });
}

fw::tasks::Task<> follow_remote_playlist_task(const plugins::SourcePlugin* plugin, std::string playlist_id, bool follow,
                                              std::optional<remote::PlaylistsState> snapshot, std::string source_id) {
    // The id is not needed after this call and is moved; the source id is kept for the toast and
    // the rollback.
    auto answer = co_await plugin->follow(std::move(playlist_id), follow);
    if (answer) {
        // Looked up only for the display name; without a plug-in the source id stands in for it.
        const plugins::SourcePlugin* named = plugins::plugin_for_source(source_id);
        const std::string name = named ? std::string(named->name()) : source_id;
        kit::push_toast(kit::ToastKind::Success,
                        fw::i18n::tr(follow ? "playlists.saved_toast" : "playlists.unsaved_toast", {{"name", name}}));
        co_return;
    }
    // Puts the whole earlier entry back, which undoes the early change; without a snapshot only
    // the toast is shown.
    if (snapshot)
        remote::write_playlists_entry(source_id, std::move(*snapshot));
    kit::toast_error(std::move(answer.error()));
}

}  // namespace tolvex::pages
