#pragma once
// The content of the classic player's window: keeps the window-active flag in step with the window's
// activation (the first report only sets the baseline, so a window that opens unfocused keeps its
// active title bars until its focus first changes), and shows the classic player root, built anew
// exactly when the loaded classic skin or the scale changes (without a skin, its card's size goes to
// `on_card_size`).
// Engine thread only; its state belongs to the window's content owner.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "pages/classic/classic_player_root.h"

#include <optional>

namespace tolvex::pages::classic {

[[nodiscard]] framework::ui::Element classic_player_window(framework::reactive::Signal<bool> active,
                                                           framework::reactive::Memo<float> scale,
                                                           CardSizeSink on_card_size = {});

// One step of the activation rule: the flag's new value, or nothing to write. `previous` is the last
// reported activation (nothing before the first report), `now` the new one.
[[nodiscard]] std::optional<bool> active_flag_change(std::optional<std::optional<bool>> previous,
                                                     std::optional<bool> now);

}  // namespace tolvex::pages::classic
