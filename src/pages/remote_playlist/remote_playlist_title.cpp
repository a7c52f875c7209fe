/*
 * Builds the heading area of a web playlist and carries out a rename in two stages, the remote
 * store first and the source second. Two signals made with the area link the title row and the
 * form: one says whether the form is open, the other holds its text. The pencil fills the text and
 * then opens the form; Save and Cancel both close it. Save takes the opened name from the store
 * before it overwrites it and hands that snapshot to a root task, which writes it back if the
 * source refuses.
 */
#include "pages/remote_playlist/remote_playlist_title.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/toast/toast_host.h"
#include "library/unicode_text.h"
#include "pages/frame/action_button.h"
#include "pages/frame/rename_editor.h"
#include "pages/frame/root_task.h"
#include "pages/remote_playlist/remote_playlist_page.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_edits.h"
#include "remote/remote_store.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using plugins::RemotePlaylistInfo;

namespace {

// Runs on a press, so the signals are read untracked and copied into plain strings. The task then
// works on the playlist shown at the press, even if `id` changes while the source is still
// answering.
void save_remote_rename(const std::string& source_id, rx::Signal<std::string> id, rx::Signal<std::string> rename_text,
                        rx::Signal<bool> renaming) {
    const std::string playlist_id = id.get_untracked();
    const std::string typed = rename_text.get_untracked();
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(source_id);
    // Typed "  Road trip " is stored and sent as "Road trip"; typed "   " becomes empty and skips
    // the branch below.
    const std::string name(library::trim_white_space(typed));
    // No comparison with the current name: an unchanged name is sent to the source again.
    if (plugin != nullptr && !name.empty()) {
        // The snapshot has to come before the store is renamed. Taken afterwards it would hold the
        // new name, and a refusal would have nothing older to put back.
        std::optional<std::string> snapshot = remote::opened_playlist_name(source_id, playlist_id);
        remote::rename_in_remote_store(source_id, playlist_id, name);
        // Everything is captured by value, because this function has returned long before the
        // source answers. The plug-in goes along as a raw pointer that the task does not own, so
        // it has to outlive the request.
        spawn_root_task([plugin, source_id, playlist_id, name, snapshot = std::move(snapshot)] {
            return rename_remote_playlist_task(plugin, source_id, playlist_id, name, snapshot);
        });
    }
    renaming.set(false);  // the form closes in every case
}

// `can_rename` is a plain value fixed for the life of the row, while ownership is read through the
// memo, so the pencil comes and goes with the info. A playlist with `owned` and `fixed` both true
// gets no pencil.
Element title_row(bool can_rename, rx::Memo<RemotePlaylistInfo> info, rx::Signal<std::string> rename_text,
                  rx::Signal<bool> renaming) {
    // `shrink(1)`, together with the row's `min_width(0)`, lets a long name give up width and wrap
    // to at most two lines; without them it could push the pencil out of the row.
    Element title =
        fw::ui::text([info] { return info.with([](const RemotePlaylistInfo& i) { return i.name; }); })
            .style(style().font_size(kit::TEXT_7XL_PX).font_weight(700).letter_spacing(-0.8f).line_clamp(2).shrink(1))
            .role(fw::ui::Role::Heading)
            .test_id(REMOTE_TITLE_TEST_ID);
    return fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX).min_width(0))
        .child(title)
        .child(fw::ui::show_when(
            [can_rename, info] {
                return can_rename && info.with([](const RemotePlaylistInfo& i) { return i.owned && !i.fixed; });
            },
            [info, rename_text, renaming] {
                return icon_only_button(
                    {kit::ButtonVariant::Ghost, kit::ControlSize::Small, 28, kit::Icon::Pencil, 14, "playlists.rename",
                     REMOTE_RENAME_TEST_ID},
                    [info, rename_text, renaming] {
                        // The text is set before the form opens, so the form starts with the
                        // current name and a draft left by an earlier Cancel is overwritten.
                        rename_text.set(info.with_untracked([](const RemotePlaylistInfo& i) { return i.name; }));
                        renaming.set(true);
                    });
            }));
}

// Cancel touches neither the store nor the draft; it only switches back to the title row.
Element rename_form(const std::string& source_id, rx::Signal<std::string> id, rx::Signal<std::string> rename_text,
                    rx::Signal<bool> renaming) {
    return rename_editor_row(
        rename_text,
        {.save = [source_id, id, rename_text, renaming] { save_remote_rename(source_id, id, rename_text, renaming); },
         .cancel = [renaming] { renaming.set(false); },
         .save_test_id = REMOTE_RENAME_SAVE_TEST_ID,
         .cancel_test_id = REMOTE_RENAME_CANCEL_TEST_ID});
}

}  // namespace

Element remote_title_area(bool can_rename, std::string source_id, rx::Memo<RemotePlaylistInfo> info,
                          rx::Signal<std::string> id) {
    // Both signals are made here and not inside a branch of the switch below, because the title
    // row and the form replace each other and both need them.
    const auto renaming = rx::create_signal(false);
    const auto rename_text = rx::create_signal(std::string());
    // Narrowed to one string, so the condition and the text below depend on the description alone
    // and not on the whole info record.
    const auto description =
        rx::create_memo([info] { return info.with([](const RemotePlaylistInfo& i) { return i.description; }); });
    return fw::ui::box(style().gap(kit::SPACE_LG_PX).min_width(0))
        .child(fw::ui::show_when(
            [renaming] { return renaming.get(); },
            [source_id, id, rename_text, renaming] { return rename_form(source_id, id, rename_text, renaming); },
            [can_rename, info, rename_text, renaming] { return title_row(can_rename, info, rename_text, renaming); }))
        .child(fw::ui::show_when([description] { return !description.get().empty(); },
                                 [description] {
                                     return fw::ui::text([description] { return description.get(); })
                                         .style(style()
                                                    .font_size(kit::TEXT_BASE_PX)
                                                    .line_clamp(2)
                                                    .max_width(640)
                                                    .colour(token("muted-foreground")))
                                         .test_id(REMOTE_DESCRIPTION_TEST_ID);
                                 }));
}

// The strings are taken by value because the coroutine still needs them after it has been
// suspended. `name` can be moved into the call, but `playlist_id` is used again for putting the
// name back.
fw::tasks::Task<> rename_remote_playlist_task(const plugins::SourcePlugin* plugin, std::string source_id,
                                              std::string playlist_id, std::string name,
                                              std::optional<std::string> snapshot) {
    auto renamed = co_await plugin->rename(playlist_id, std::move(name));
    if (renamed)
        co_return;
    // On success the store already holds the new name. An empty snapshot means the store had no
    // opened name at the press, so nothing is written back and the refusal only shows its toast.
    if (snapshot)
        remote::rename_in_remote_store(source_id, playlist_id, *snapshot);
    kit::toast_error(std::move(renamed.error()));
}

}  // namespace tolvex::pages
