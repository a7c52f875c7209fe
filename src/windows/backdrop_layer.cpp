/*
 * Builds the window's background picture from the shell's current backdrop. create_backdrop_memos
 * derives two memos from it; backdrop_layer reads one to decide what to build and the other inside
 * the style of the built box, so each drives its own part.
 */
#include "windows/backdrop_layer.h"

#include "framework/ui/element/element_kinds.h"
#include "kit/controls/motion_helpers.h"

#include <algorithm>
#include <chrono>

namespace tolvex::windows {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

BackdropMemos create_backdrop_memos() {
    auto shown = fw::reactive::create_memo([] { return shell::current_backdrop(); });
    // Read apart from `shown`, whose equality ignores the opacity: a slider move changes only this memo.
    auto opacity = fw::reactive::create_memo([] {
        const auto backdrop = shell::current_backdrop();
        return backdrop ? backdrop->opacity : 0.0f;
    });
    return BackdropMemos{shown, opacity};
}

fw::ui::Child backdrop_layer(BackdropMemos memos) {
    return fw::ui::reactive_child<std::optional<shell::ShownBackdrop>>(
        [memos] { return memos.shown.get(); },
        [memos](const std::optional<shell::ShownBackdrop>& backdrop) -> fw::ui::Built {
            // Without a backdrop nothing is built, not even an empty box.
            if (!backdrop)
                return {};
            Element picture =
                fw::ui::image(fw::ui::ImageSource(backdrop->image))
                    .style(Style().absolute().top(0).right(0).bottom(0).left(0).object_fit(fw::ui::ObjectFit::Cover));
            // The entrance plays on the picture, not the box, so it stays apart from the opacity
            // bound below.
            tolvex::kit::play_entrance(picture, {.duration = 500ms});
            // The clamp bounds the palette's number: 1.2 shows as fully opaque.
            return fw::ui::box(Style().absolute().top(0).right(0).bottom(0).left(0).opacity(
                                   [opacity = memos.opacity] { return std::clamp(opacity.get(), 0.0f, 1.0f); }))
                .test_id("backdrop-layer")
                .child(picture);
        });
}

}  // namespace tolvex::windows
