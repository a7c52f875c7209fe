#pragma once
// The skin library's tasks: refresh_skins_list brings the store in line with the "Skins" collection
// (the list first, then a preview for each skin that has none, one at a time; a link in the folder is no
// skin, and an error toast names it once in the run); activate_skin reads and
// decodes one installed skin, loads it into the store and saves it as `active_skin`, and leaves
// everything as it was when it fails; restore_skins_task does both at start and forgets an active skin
// that no longer opens (gone, or no skin), but keeps one that could not be read this time, for the next
// start to try again (a warning under "kyv_app_tolvex::skins" either way; the player mode stays). Each preview and
// each activation runs under the skin's start mark (skin_start_mark.h): a skin whose opening the last run
// did not survive is held back at start, with an error toast: no preview, and the default skin in its
// place when it was the active one; choosing it again (activate_skin) lets it go.
// Local tasks on the engine thread; reading and decoding run on the blocking pool.

#include "framework/tasks/task.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skin_error.h"
#include "skins/wsz/skin_bitmap.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace tolvex::skins {

// Activation's own error when the decoding job fails (kind Unreachable).
inline constexpr const char* DECODING_FAILED_MESSAGE = "decoding failed";

[[nodiscard]] framework::tasks::Task<> refresh_skins_list();
[[nodiscard]] framework::tasks::Task<std::expected<void, SkinError>> activate_skin(std::string name);
[[nodiscard]] framework::tasks::Task<> restore_skins_task();

// Tests: what makes the previews (load_skin_task unless set; empty sets it back). It runs on the
// blocking pool.
using PreviewMaker = std::function<std::optional<SpriteImage>(std::string_view bytes, SkinKind kind)>;
void set_preview_maker_for_tests(PreviewMaker maker);

// Whether a stored name is shown as a skin: ".wsz", ".zip" or ".wal" in any letter case.
[[nodiscard]] bool has_skin_extension(std::string_view name);

}  // namespace tolvex::skins
