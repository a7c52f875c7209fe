#pragma once
// The background image under the whole interface: while the active theme shows one, a layer filling the
// window whose opacity follows the palette's (a slider move re-fades nothing), holding the image, which
// fades in over half a second when it first shows. A new image, or a change between none and an image,
// builds the layer anew; an opacity change alone does not.
// Engine thread only; the main window's content owns the memos and the layer.

#include "framework/reactive/memo.h"
#include "framework/ui/element/children.h"
#include "shell/style_tokens.h"

#include <optional>

namespace tolvex::windows {

struct BackdropMemos {
    framework::reactive::Memo<std::optional<shell::ShownBackdrop>> shown;
    framework::reactive::Memo<float> opacity;  // 0 when none
};

// The two memos over current_backdrop, made under the current owner.
[[nodiscard]] BackdropMemos create_backdrop_memos();
[[nodiscard]] framework::ui::Child backdrop_layer(BackdropMemos memos);

}  // namespace tolvex::windows
