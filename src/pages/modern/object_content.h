#pragma once
// What a skin object's element draws inside its box: the view's visual turned into elements (an image, a
// bitmap-font text centred vertically and aligned, a system-font text, both cut at the object's box, a
// slider's bar and thumb, a colour fill, the visualiser, or nothing), rebuilt whenever the object's view
// signal changes. The drawn content never takes the pointer (the object's element decides), except the
// playlist editor's rows. The visualiser repaints one image of the object's size each time the visualiser
// feed changes.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "pages/modern/frame_tick.h"
#include "pages/modern/object_view_signal.h"

#include <cstdint>
#include <vector>

namespace tolvex::pages::modern {

// The reactive child showing the view's visual.
[[nodiscard]] framework::ui::Child object_content_view(ViewSignal view);

// The elements of one visual; the object's own size is read from `view` without subscribing.
[[nodiscard]] framework::ui::Element visual_elements(wal::views::ObjectVisual visual, const ViewSignal& view);

// Where a bitmap-font text sits in its object: left by alignment, centred vertically (both halvings round
// toward zero, so a text wider than its object gets a negative left).
struct BitmapTextPlace {
    std::int32_t left = 0;
    std::int32_t top = 0;
};
[[nodiscard]] BitmapTextPlace bitmap_text_place(const wal::views::visuals::BitmapText& text, std::int32_t width,
                                                std::int32_t height);

// The visualiser's pixels, straight RGBA, for an object of width x height (each at least 1): mode 1 the
// spectrum as bars whose colours belong to fixed heights of the object, any other mode the oscilloscope,
// one pixel per column.
struct VisPixels {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::vector<std::uint8_t> rgba;
};
[[nodiscard]] VisPixels paint_vis_pixels(const wal::views::visuals::Vis& vis, std::int32_t width, std::int32_t height,
                                         const VisData& data);

}  // namespace tolvex::pages::modern
