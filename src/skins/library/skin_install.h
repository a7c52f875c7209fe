#pragma once
// Installing skin files: from the picker (the install buttons) or dropped on the main window. Each file
// must prove to be a classic skin (".wsz", ".zip") or a modern one (".wal", or an archive with
// "skin.xml"); it is stored in the "Skins" collection under a free name, the list is refreshed and the
// skin activated. Each installed file gets its toast; the files of a pick or drop that are no skins are
// told together at its end, in one error toast with their whole names (and, for one file, what is wrong
// in a sentence of the user's), while the log keeps each reader's own words. Unreadable files and dropped
// items of other kinds pass in silence, but a drop that holds no skin at all says so in a toast. A batch
// with one skin installed switches to the skinned player.
// Local tasks on the engine thread; reads, checks and the blob write run on the blocking pool.

#include "framework/tasks/task.h"
#include "skins/library/skin_error.h"
#include "skins/library/skins_store.h"

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

// A file brought in: its name and whole content, or the mark that it passed the skin size cap.
struct IncomingSkin {
    std::string name;
    std::string bytes;
    bool is_too_large = false;
};

// The name under which a file of this name is stored, free among the installed files (compared
// exactly): "Cool_Skin.zip" gives "Cool_Skin.wsz", then "Cool_Skin 2.wsz".
[[nodiscard]] std::string stored_skin_name(std::string_view name, std::span<const SkinEntry> installed);

// Checks, stores, lists and activates one file; the stored name, or the error whose message the error
// toast shows ("skins.invalid" with the file's whole name and a "skins.reason_…" sentence for a file that
// is no skin).
[[nodiscard]] framework::tasks::Task<std::expected<std::string, SkinError>> install_skin(IncomingSkin file);

// Installs files one after another with their toasts (the refusals in one at the end), then switches to
// the skinned player when any was installed. The number installed.
[[nodiscard]] framework::tasks::Task<std::size_t> install_skin_batch(std::vector<IncomingSkin> files);

// The picker, then the chosen files.
[[nodiscard]] framework::tasks::Task<> pick_skin_files();
// Dropped "file:" addresses: the local ones naming ".wsz", ".zip" or ".wal" files, each read just
// before it is installed; when none of them is a file that could be read, a toast says what a drop takes.
[[nodiscard]] framework::tasks::Task<> install_skin_files(std::vector<std::filesystem::path> paths);
// The main window's drop handler: starts install_skin_files under the root's scope and returns.
void skin_drop_handler(const std::vector<std::string>& addresses);

// A file read for installation (blocking): nothing when it cannot be read or names no file.
[[nodiscard]] std::optional<IncomingSkin> read_incoming_skin(const std::filesystem::path& path);

}  // namespace tolvex::skins
