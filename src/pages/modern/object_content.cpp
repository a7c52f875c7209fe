/*
 * Builds the elements for an object's visual and computes the pixels of the visualiser image.
 * object_content_view subscribes to the view, copies its visual and hands it to visual_elements,
 * which picks a builder by the variant's type. Sizes are read from the same view without
 * subscribing, since a view change rebuilds the content anyway. The visualiser differs: its image
 * source reads the feed itself, so new data repaints the image without rebuilding the elements.
 */
#include "pages/modern/object_content.h"

#include "framework/reactive/batch.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/image/image.h"
#include "framework/ui/theme/colour.h"
#include "pages/classic/classic_sprites.h"
#include "pages/modern/playlist_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;
namespace reactive = framework::reactive;
namespace visuals = wal::views::visuals;
using fw::ui::Element;
using fw::ui::Style;

namespace {

// Bytes 0..255 become floats 0..1: 255 gives 1 and 51 gives 0.2.
fw::ui::Rgba colour_of(wal::raster::SkinColor colour) {
    return {float(colour.r) / 255.0f, float(colour.g) / 255.0f, float(colour.b) / 255.0f, float(colour.a) / 255.0f};
}

Element inset_box() {
    return classic::style_inset_zero(fw::ui::box(Style().absolute()));
}

Element image_box(const fw::ui::Image& image) {
    return inset_box().child(classic::new_element(image));
}

// A text never shows past its object's box, however long it is (a title in a box of relative width).
Element clipped(Element content) {
    return inset_box().style(Style().overflow_hidden()).child(std::move(content));
}

// Untracked, because object_content_view already follows the whole view, its rectangle included.
wal::engine::ObjectRect own_rect(const ViewSignal& view) {
    return view.with_untracked([](const wal::views::ObjectView& shown) { return shown.rect; });
}

Element text_visual(const visuals::Text& text) {
    Style look = Style()
                     .width(fw::ui::percent(100))
                     .font_family(text.family)
                     .font_size(text.size)
                     .colour(fw::ui::ColourValue(colour_of(text.color)))
                     .no_wrap();
    if (text.bold)
        look.font_weight(700);
    if (text.align == wal::views::TextAlign::Center)
        look.text_align(fw::ui::TextAlign::Center);
    else if (text.align == wal::views::TextAlign::Right)
        look.text_align(fw::ui::TextAlign::Right);
    // Each offset is added on one side and taken off the other, so the box shifts without changing
    // size. With left padding 4, right padding 6 and offset_x 2, left is 6 and right is 4: still
    // 10 less than the parent's width.
    return fw::ui::box(Style()
                           .absolute()
                           .column()
                           .justify(fw::ui::layout::Justify::Center)
                           .top(text.offset_y)
                           .bottom(-text.offset_y)
                           .left(text.left_padding + text.offset_x)
                           .right(text.right_padding - text.offset_x))
        .child(fw::ui::text(text.text).style(look));
}

Element slider_visual(const visuals::Slider& slider) {
    Element box = inset_box();
    // The bar is added before the thumb, so the thumb is drawn over it. Either image may be
    // absent, and the box is then built without it.
    if (slider.bar)
        box.child(classic::style_inset_zero(classic::new_element(*slider.bar)));
    if (slider.thumb)
        box.child(classic::new_element(*slider.thumb)
                      .style(Style()
                                 .absolute()
                                 .left(slider.thumb_rect.x)
                                 .top(slider.thumb_rect.y)
                                 .width(slider.thumb_rect.width)
                                 .height(slider.thumb_rect.height)));
    return box;
}

Element vis_visual(const visuals::Vis& vis, const ViewSignal& view) {
    const auto feed = modern_vis();
    // Without a feed there is nothing to subscribe to, and mode 0 draws nothing, so both give an
    // empty box.
    if (vis.mode == 0 || !feed)
        return fw::ui::box();
    auto source = [vis, view, feed = *feed]() -> fw::ui::ImageSource {
        // This read subscribes the image source to the feed; the rectangle is read afresh at each
        // repaint.
        const VisData data = feed.get();
        const auto rect = own_rect(view);
        VisPixels pixels = paint_vis_pixels(vis, rect.w, rect.h, data);
        auto image = fw::ui::image_from_rgba(pixels.width, pixels.height,
                                             std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels.rgba)));
        if (!image)
            return std::monostate{};
        return *image;
    };
    // The image is stretched to the whole box with hard pixel edges, which matters when the box is
    // shown at another scale than the painted pixels.
    return inset_box().child(fw::ui::image(std::move(source))
                                 .style(Style().width(fw::ui::percent(100)).height(fw::ui::percent(100)).pixelated()));
}

void put_pixel(VisPixels& pixels, std::int32_t x, std::int32_t y, wal::raster::SkinColor colour) {
    // Four bytes per pixel, row by row: in an image 10 wide, (3, 2) starts at (2 * 10 + 3) * 4 =
    // 92. Nothing is checked here, so callers must keep x and y inside the image.
    const std::size_t at = (std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)) * 4;
    pixels.rgba[at] = colour.r;
    pixels.rgba[at + 1] = colour.g;
    pixels.rgba[at + 2] = colour.b;
    pixels.rgba[at + 3] = colour.a;
}

// (1 - v) x rows as an unsigned row: NaN and below 0 give 0.
std::int64_t spectrum_top(float level, std::int32_t rows) {
    // The result is the first row the bar covers, counted from the top. Level 0.25 on 40 rows
    // gives 30, so rows 30..39 are filled; level 1 gives 0, the full height, and level 0 gives 40,
    // no bar at all.
    const float top = (1.0f - std::clamp(level, 0.0f, 1.0f)) * float(rows);
    if (!(top > 0.0f))
        return 0;
    return std::int64_t(top);
}

}  // namespace

BitmapTextPlace bitmap_text_place(const visuals::BitmapText& text, std::int32_t width, std::int32_t height) {
    BitmapTextPlace place;
    switch (text.align) {
        case wal::views::TextAlign::Left:
            place.left = 0;
            break;
        case wal::views::TextAlign::Right:
            // Widened to 64 bits so the subtraction cannot overflow. A text 130 wide in an object
            // 100 wide gets -30 here and -15 when centred, so its start is cut off by the clipping
            // box.
            place.left = std::int32_t(std::int64_t(width) - text.width);
            break;
        default:
            place.left = std::int32_t((std::int64_t(width) - text.width) / 2);
            break;
    }
    place.top = std::int32_t((std::int64_t(height) - text.height) / 2);
    return place;
}

VisPixels paint_vis_pixels(const visuals::Vis& vis, std::int32_t width, std::int32_t height, const VisData& data) {
    VisPixels pixels;
    // Zero and negative sizes become 1 as well, so the buffer is never empty and the divisions by
    // columns and rows below are defined.
    pixels.width = width < 2 ? 1 : width;
    pixels.height = height < 2 ? 1 : height;
    const std::int32_t columns = pixels.width;
    const std::int32_t rows = pixels.height;
    // Filled with zeros, so each pixel not painted later stays fully transparent.
    pixels.rgba.assign(std::size_t(columns) * std::size_t(rows) * 4, 0);
    if (vis.mode == 1) {
        const std::int64_t levels = std::int64_t(data.spectrum.size());
        // 75 columns and 19 levels give bars 3 wide, using 57 columns and leaving 18 clear at the
        // right. With more levels than columns each bar is 1 wide, and the loop stops at the right
        // edge, dropping the remaining levels. The inner max keeps an empty spectrum from dividing
        // by zero.
        const std::int64_t bar = std::max<std::int64_t>(columns / std::max<std::int64_t>(levels, 1), 1);
        for (std::int64_t k = 0; k < levels; ++k) {
            const std::int64_t first = k * bar;
            if (first >= columns)
                break;
            for (std::int64_t row = spectrum_top(data.spectrum[std::size_t(k)], rows); row < rows; ++row) {
                // The colour depends on the row alone, not on the bar's height: of 32 rows, row 0
                // takes colour 0, row 16 colour 8 and row 31 colour 15.
                const auto band = std::min<std::int64_t>(std::int64_t(std::floor(double(row) / rows * 16.0)), 15);
                for (std::int64_t x = first; x < first + bar && x < columns; ++x)
                    put_pixel(pixels, std::int32_t(x), std::int32_t(row), vis.colors[std::size_t(band)]);
            }
        }
        return pixels;
    }
    const wal::raster::SkinColor colour = vis.colors[17];
    const std::int64_t samples = std::int64_t(data.waveform.size());
    // Column x shows sample x * step / columns, kept as a running sum in 64 bits: 576 samples over
    // 72 columns take every eighth. The minimum of 2 matters for short data: a single sample fills
    // the left half and the right half falls past the end, which reads as 0.
    const std::int64_t step = samples >= 3 ? samples : 2;
    std::int64_t accumulated = 0;
    for (std::int32_t x = 0; x < columns; ++x, accumulated += step) {
        const std::int64_t index = accumulated / columns;
        float value = index < samples ? data.waveform[std::size_t(index)] : 0.0f;
        // Replaced before the clamp, which would let NaN through to the integer conversion below,
        // where it has no defined result.
        if (std::isnan(value))
            value = 0.0f;
        value = std::clamp(value, -1.0f, 1.0f);
        // Value 1 lands on row 0 and -1 on the last row. Silence lands in the middle, rounded up
        // the image: for 16 rows, 7.5 becomes row 7.
        const auto y = std::int32_t((0.5f - value * 0.5f) * float(rows - 1));
        if (y >= 0 && y < rows)
            put_pixel(pixels, x, y, colour);
    }
    return pixels;
}

Element visual_elements(wal::views::ObjectVisual visual, const ViewSignal& view) {
    // The last branch takes whatever the earlier ones do not name, so a new visual type needs its
    // own branch or it will show the playlist editor.
    Element built = std::visit(
        [&view](auto& shown) -> Element {
            using Shown = std::decay_t<decltype(shown)>;
            if constexpr (std::is_same_v<Shown, visuals::None>) {
                return fw::ui::box();
            } else if constexpr (std::is_same_v<Shown, visuals::Image>) {
                return image_box(shown.image);
            } else if constexpr (std::is_same_v<Shown, visuals::BitmapText>) {
                const auto rect = own_rect(view);
                const BitmapTextPlace place = bitmap_text_place(shown, rect.w, rect.h);
                return clipped(fw::ui::box(Style()
                                               .absolute()
                                               .left(float(place.left))
                                               .top(float(place.top))
                                               .width(float(shown.width))
                                               .height(float(shown.height)))
                                   .child(classic::new_element(shown.image)));
            } else if constexpr (std::is_same_v<Shown, visuals::Text>) {
                return clipped(text_visual(shown));
            } else if constexpr (std::is_same_v<Shown, visuals::Slider>) {
                return slider_visual(shown);
            } else if constexpr (std::is_same_v<Shown, visuals::Fill>) {
                return inset_box().style(Style().background(fw::ui::ColourValue(colour_of(shown.color))));
            } else if constexpr (std::is_same_v<Shown, visuals::Vis>) {
                return vis_visual(shown, view);
            } else {
                return skin_playlist_editor();
            }
        },
        visual);
    // Set once on the outermost element, whichever builder made it.
    if (!std::holds_alternative<visuals::PlaylistEditor>(visual))
        built.style(Style().pointer_events(fw::ui::PointerEvents::None));
    return built;
}

fw::ui::Child object_content_view(ViewSignal view) {
    return fw::ui::reactive_child([view]() -> fw::ui::Built {
        // The only subscription made here. Building runs untracked, so signals read by the
        // builders do not make this child rebuild.
        view.track();
        wal::views::ObjectVisual visual =
            view.with_untracked([](const wal::views::ObjectView& shown) { return shown.visual; });
        return reactive::untrack([&] { return visual_elements(std::move(visual), view); });
    });
}

}  // namespace tolvex::pages::modern
