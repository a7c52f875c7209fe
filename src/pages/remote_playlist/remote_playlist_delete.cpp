/*
 * Turns one press into a confirmed delete: the button opens a dialog, the dialog's confirm starts
 * a coroutine under the root task owner, and that coroutine asks the plug-in. The playlist id
 * travels as a signal until the confirm and as a plain copy from then on. Store, route and success
 * toast are touched only after the plug-in has agreed, so a refusal leaves nothing to roll back.
 */
#include "pages/remote_playlist/remote_playlist_delete.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/dialog/dialog_host.h"
#include "kit/toast/toast_host.h"
#include "pages/frame/action_button.h"
#include "pages/frame/root_task.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;

namespace {

// The id is read at the confirm, not when the dialog opened, and the plug-in is looked up afresh
// by its source id. With no such plug-in the press ends without a toast.
void start_remote_delete(const std::string& source_id, rx::Signal<std::string> id) {
    std::string playlist_id = id.get_untracked();
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(source_id);
    if (plugin == nullptr)
        return;
    // The lambda is no coroutine itself: it hands its captures to the task, which takes the two
    // ids by value and so keeps its own copies across the wait.
    spawn_root_task([plugin, source_id, playlist_id = std::move(playlist_id)] {
        return delete_remote_playlist_task(plugin, source_id, playlist_id);
    });
}

void confirm_remote_delete(const plugins::SourcePlugin& plugin, const std::string& source_id,
                           rx::Memo<plugins::RemotePlaylistInfo> info, rx::Signal<std::string> id) {
    // Read untracked, so the dialog keeps the name it opened with. The title gets the playlist's
    // name, the body the plug-in's.
    const std::string name = info.with_untracked([](const plugins::RemotePlaylistInfo& i) { return i.name; });
    kit::open_dialog(
        kit::dialog_request(fw::i18n::tr("playlists.delete_title", {{"name", name}}),
                            fw::i18n::tr("playlists.delete_remote_body", {{"name", std::string(plugin.name())}}),
                            fw::i18n::tr("common.delete"), kit::ConfirmLook::Destructive,
                            [source_id, id] { start_remote_delete(source_id, id); }));
}

// The source's loaded list without every record of the deleted id; any other state is left alone.
void forget_deleted_playlist(const std::string& source_id, const std::string& playlist_id) {
    remote::PlaylistsState listed = remote::source_playlists(source_id);
    if (!listed.is_loaded() || listed.value->empty())
        return;
    // Works on a local copy of the entry and writes it back whole, which is why the empty list
    // returned early: it has nothing to erase.
    std::erase_if(*listed.value, [&](const plugins::RemotePlaylistInfo& i) { return i.id == playlist_id; });
    remote::write_playlists_entry(source_id, std::move(listed));
}

}  // namespace

// All three must agree: an owned playlist with `fixed` set gives false even when the source's flag
// is true.
bool can_manage_remote_playlist(bool manage_flag, const plugins::RemotePlaylistInfo& info) {
    return manage_flag && info.owned && !info.fixed;
}

Element remote_delete_button(const plugins::SourcePlugin& plugin, std::string source_id,
                             rx::Memo<plugins::RemotePlaylistInfo> info, rx::Signal<std::string> id) {
    // The press handler holds the plug-in by reference, so the plug-in must outlive the button.
    return icon_only_button(
        {kit::ButtonVariant::Destructive, kit::ControlSize::Large, 34, kit::Icon::Trash, 16, "playlists.delete",
         REMOTE_DELETE_TEST_ID},
        [&plugin, source_id = std::move(source_id), info, id] { confirm_remote_delete(plugin, source_id, info, id); });
}

fw::tasks::Task<> delete_remote_playlist_task(const plugins::SourcePlugin* plugin, std::string source_id,
                                              std::string playlist_id) {
    auto removed = co_await plugin->remove(playlist_id);
    if (!removed) {
        kit::toast_error(std::move(removed.error()));
        co_return;
    }
    // The list is cut before the route changes, so the store no longer holds the playlist when the
    // overview opens.
    forget_deleted_playlist(source_id, playlist_id);
    shell::navigate(shell::Route(shell::RouteKind::Playlists));
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("playlists.deleted"));
}

}  // namespace tolvex::pages
