/*
 * Deletes a stored skin, then clears what the program still keeps under its file name: the loaded
 * copy, the saved choice, script values and the preview. The file goes first, so a failed removal
 * returns with all of that untouched. The list refresh comes last, once the store no longer refers
 * to the skin.
 */
#include "skins/library/skin_delete.h"

#include "blobs/blob_store.h"
#include "framework/i18n/translate.h"
#include "framework/storage/storage.h"
#include "kit/toast/toast_host.h"
#include "settings/settings_writers.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skins_store.h"

namespace tolvex::skins {

framework::tasks::Task<> delete_skin_task(std::string file, std::string name) {
    auto removed = co_await blobs::remove_blob(blobs::SKINS_COLLECTION, file);
    if (!removed) {
        kit::toast_error(std::move(removed.error()));
        co_return;
    }
    const Skins skins = use_skins();
    bool unloaded = false;
    if (const auto modern = skins.modern.get_untracked(); modern && (*modern)->file == file) {
        skins.modern.set(std::nullopt);
        skins.classic.set(std::nullopt);
        unloaded = true;
    } else if (const auto classic = skins.classic.get_untracked(); classic && (*classic)->name == file) {
        skins.classic.set(std::nullopt);
        unloaded = true;
    }
    // Deleting a skin that is not the loaded one leaves the active skin and the player mode alone.
    if (unloaded) {
        settings::update_settings([](settings::Settings& s) {
            s.active_skin.reset();
            s.player_mode = settings::PlayerMode::Modern;
        });
    }
    // A later skin stored under the same name must not inherit this one's script values.
    if (skin_kind_by_extension(file) == SkinKind::Modern)
        framework::storage::storage().remove(SCRIPT_STORE_KEY_PREFIX + file);
    // Must precede the refresh, which skips files that already have a preview entry, even an empty
    // one.
    skins.previews.update([&file](SkinPreviews& previews) { previews.erase(file); });
    co_await refresh_skins_list();
    kit::push_toast(kit::ToastKind::Info, framework::i18n::tr("skins.deleted", {{"name", name}}));
}

}  // namespace tolvex::skins
