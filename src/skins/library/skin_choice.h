#pragma once
// Choosing an installed skin as the player's skin (a press on its card): the skin is activated, the
// program switches to the skinned player, and the skin revision advances so the skinned windows come to
// the front. A failed activation shows its error and changes nothing. The revision is one counter per
// engine thread, made on first use under the runtime's root owner so no page's disposal removes it; it
// counts successful choices only. Engine thread only.

#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"

#include <cstdint>
#include <string>

namespace tolvex::skins {

// The counter of successful skin choices (0 when first made); windows watch it to come to the front.
[[nodiscard]] framework::reactive::Signal<std::uint64_t> use_skin_revision();

// Activates `file`; on success sets the player kind to the skinned player (saved) and adds 1 to the
// revision; on failure one error toast with the activation's text.
[[nodiscard]] framework::tasks::Task<> use_skin_task(std::string file);

}  // namespace tolvex::skins
