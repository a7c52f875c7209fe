#pragma once
// A modern skin's TrueType fonts: the font files the skin ships, registered once per content with the
// platform's font registry while the skin is shown, one after another in a task of the host, and released
// when the host's state goes. A file that is not a font, or names a family the interface draws with, is
// skipped and the next one still registers; when all are done the skin's texts are marked for redrawing.
// Engine thread only; the task ends with the host's owner and touches only its own host's state.

#include "framework/tasks/spawn.h"
#include "wal/model/skin_model.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::pages::modern {

using SkinFontFiles = std::vector<std::pair<std::string, wal::model::SharedFileBytes>>;

// The TrueType font definitions whose file is among the skin's files, in the model's order: (id, bytes).
[[nodiscard]] SkinFontFiles collect_skin_fonts(const wal::model::SkinModel& model);

// Starts the registration task under the current owner for the host of `generation`; an empty list starts
// nothing.
void spawn_font_task(SkinFontFiles fonts, std::uint64_t generation);

}  // namespace tolvex::pages::modern
