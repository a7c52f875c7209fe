// The canvas host: the drawing function runs again only when what it read changes, a live number
// repaints without running it, images load through the loader once and repaint on arrival, and
// addresses and oversized images from outside are refused.

#include "framework/ui/canvas/canvas_view.h"

#include "canvas_support.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/canvas_layer.h"
#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework::ui::canvas {
namespace {

using testing_support::near;
using testing_support::pixel;

// The runtime is a fixture member, so it exists before the signals, effects and views a test
// creates and outlives those local objects.
class CanvasHost : public ::testing::Test {
protected:
    reactive::Runtime runtime;
};

TEST_F(CanvasHost, runs_the_drawing_again_when_a_value_it_read_changes) {
    auto width = reactive::create_signal(10.0F);
    auto unrelated = reactive::create_signal(0);
    // Reading width with get() while the drawing runs is what ties the drawing to it. The other
    // signal is not read there, so setting it must leave the draw count alone.
    const CanvasView view = CanvasView::create([width] {
        Canvas2D c;
        c.fill_rect(0, 0, width.get(), 10);
        return c.finish();
    });
    std::vector<std::uint64_t> revisions;
    // The effect runs once when created and again when the revision it read changes, so the two
    // entries expected below are the first run and the one new drawing.
    reactive::create_effect([&] { revisions.push_back(view.revision()); });
    EXPECT_EQ(view.draw_count(), 1U);
    EXPECT_EQ(view.dump(), "fill_rect 0 0 10 10\n");
    unrelated.set(1);
    EXPECT_EQ(view.draw_count(), 1U);
    width.set(30.0F);
    EXPECT_EQ(view.draw_count(), 2U);
    EXPECT_EQ(view.dump(), "fill_rect 0 0 30 10\n");
    EXPECT_EQ(revisions.size(), 2U) << "the new drawing asks for one repaint";
}

TEST_F(CanvasHost, a_live_number_repaints_without_running_the_drawing_again) {
    auto pan = reactive::create_signal(0.0F);
    const CanvasView view = CanvasView::create([pan] {
        Canvas2D c;
        // live_signal puts the signal itself into the recording. The function does not read its
        // value, so a change of pan does not run the function again.
        c.translate(live_signal("pan", pan), 0);
        c.fill_rect(0, 0, 10, 10);
        return c.finish();
    });
    int repaints = 0;
    reactive::create_effect([&] {
        (void)view.revision();
        ++repaints;
    });
    pan.set(40.0F);
    EXPECT_EQ(view.draw_count(), 1U);
    // One run comes from creating the effect and one from setting pan.
    EXPECT_EQ(repaints, 2);
    const QImage image = view.render(QSize(60, 20));
    // The rectangle from 0 to 10 has moved by 40 and covers 40 to 50, so x = 45 is black and its
    // old place at x = 5 is empty.
    EXPECT_TRUE(near(pixel(image, 45, 5), QColor(0, 0, 0), 0));
    EXPECT_TRUE(near(pixel(image, 5, 5), QColor(0, 0, 0, 0), 0));
}

TEST_F(CanvasHost, loads_an_image_once_skips_it_meanwhile_and_repaints_when_it_arrives) {
    std::vector<std::string> asked;
    // The loader below keeps the delivery here instead of answering, so the test decides when the
    // image arrives and can look at the canvas before that.
    ImageDelivery pending;
    const CanvasView view = CanvasView::create(
        [] {
            Canvas2D c;
            c.draw_image("https://img.example/cover.png", {0, 0, 8, 8}, {0, 0, 40, 40});
            return c.finish();
        },
        [&](const std::string& address, ImageDelivery deliver) {
            asked.push_back(address);
            pending = std::move(deliver);
        });
    std::uint64_t revision = 0;
    reactive::create_effect([&] { revision = view.revision(); });
    // Taken before the first render, so the comparison after the delivery shows that the revision
    // has moved on.
    const std::uint64_t before = revision;

    QImage first = view.render(QSize(40, 40));
    EXPECT_TRUE(near(pixel(first, 20, 20), QColor(0, 0, 0, 0), 0)) << "nothing is drawn in its place meanwhile";
    view.render(QSize(40, 40));
    EXPECT_EQ(asked, std::vector<std::string>{"https://img.example/cover.png"}) << "asked for once";

    pending(testing_support::test_scene_cover());
    EXPECT_GT(revision, before) << "the arrival asks for a repaint";
    const QImage second = view.render(QSize(40, 40));
    // The 8 × 8 source is one yellow square of the checkerboard, stretched over the whole destination.
    EXPECT_TRUE(near(pixel(second, 20, 20), QColor(240, 200, 60), 2))
        << testing_support::text_of(pixel(second, 20, 20));
    // The centre of the last pixel maps to 39.5 * 8 / 40 = 7.9 in the source, close to the blue
    // squares next to the crop. Smoothing that reached past the source rectangle would tint this
    // pixel.
    EXPECT_TRUE(near(pixel(second, 39, 39), QColor(240, 200, 60), 2));
}

TEST_F(CanvasHost, an_image_delivered_after_the_canvas_is_gone_is_dropped) {
    // Declared outside the inner block so that the delivery outlives the view.
    ImageDelivery pending;
    {
        const CanvasView view = CanvasView::create(
            [] {
                Canvas2D c;
                c.draw_image("/music/cover.jpg", 0, 0, 10, 10);
                return c.finish();
            },
            [&](const std::string&, ImageDelivery deliver) { pending = std::move(deliver); });
        // Rendering is what requests the image; without it there would be no delivery to keep.
        view.render(QSize(10, 10));
    }
    // An assertion that ends the test is needed here, as the next line calls the delivery.
    ASSERT_TRUE(pending);
    pending(testing_support::test_scene_cover());  // must not touch the freed canvas
}

struct AddressCase {
    const char* address;
    bool loadable;
};

TEST(ImageAddresses, only_paths_and_web_or_file_addresses_are_loaded) {
    // The refused entries each break a different rule: a relative path, schemes that are not on
    // the list, a web address with nothing after the scheme, a line break inside a path, and empty
    // text. The capital letters show that the scheme is matched without regard to case.
    const AddressCase cases[] = {
        {"/home/user/Music/cover.jpg", true},  {"C:\\Users\\me\\cover.png", true},
        {"file:///home/user/cover.png", true}, {"https://i.example/x.jpg", true},
        {"HTTP://I.EXAMPLE/X.JPG", true},      {"relative/cover.png", false},
        {"javascript:alert(1)", false},        {"data:image/png;base64,AAAA", false},
        {"ftp://host/cover.png", false},       {"https://", false},
        {"/path/with\nnewline.png", false},    {"", false},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(is_loadable_image_address(c.address), c.loadable) << c.address;
    // The slash makes this one byte longer than the cap, while the path would be acceptable
    // otherwise.
    EXPECT_FALSE(is_loadable_image_address("/" + std::string(MAX_IMAGE_ADDRESS_BYTES, 'a')));
}

TEST(ImageCacheRules, refused_addresses_never_reach_the_loader_and_oversized_images_are_refused) {
    int asked = 0;
    ImageDelivery pending;
    int arrivals = 0;
    // The cache is driven without a canvas: one callback counts requests and holds the delivery,
    // the other counts arrivals.
    ImageCache cache(
        [&](const std::string&, ImageDelivery deliver) {
            ++asked;
            pending = std::move(deliver);
        },
        [&] { ++arrivals; });
    // A refused address is marked Failed at once, and the loader count stays at zero.
    EXPECT_EQ(cache.find_or_request("javascript:alert(1)"), nullptr);
    EXPECT_EQ(cache.state("javascript:alert(1)"), ImageState::Failed);
    EXPECT_EQ(asked, 0);

    EXPECT_EQ(cache.find_or_request("/big.png"), nullptr);
    // One pixel too wide is enough to be refused. The height of 1 keeps the test image small.
    pending(QImage(MAX_IMAGE_SIDE + 1, 1, QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(cache.state("/big.png"), ImageState::Failed);
    // A refused image does not count as an arrival, so it asks for no repaint.
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(cache.find_or_request("/big.png"), nullptr);
    EXPECT_EQ(asked, 1) << "a failed image is not asked for again";

    cache.find_or_request("/broken.png");
    // A null image from the loader leaves the address Failed, the same state as an oversized one.
    pending(QImage());
    EXPECT_EQ(cache.state("/broken.png"), ImageState::Failed);
}

TEST(ImageCacheRules, keeps_at_most_its_cap_of_addresses_forgetting_the_oldest_arrived) {
    // This loader delivers during the request itself, so each image has arrived before the next
    // address is asked for. The order of arrival is therefore the order of the numbers, and cover
    // 0 is the oldest.
    ImageCache cache([](const std::string&, ImageDelivery deliver) { deliver(QImage(1, 1, QImage::Format_ARGB32)); },
                     [] {});
    // Ten addresses more than the cap force the cache to forget some. The highest number is the
    // cap plus 9, the one looked up at the end.
    for (std::size_t i = 0; i < MAX_CACHED_IMAGES + 10; ++i)
        cache.find_or_request("/cover" + std::to_string(i) + ".png");
    EXPECT_LE(cache.size(), MAX_CACHED_IMAGES);
    EXPECT_EQ(cache.state("/cover0.png"), ImageState::Unknown) << "the oldest was forgotten";
    EXPECT_NE(cache.find_or_request("/cover" + std::to_string(MAX_CACHED_IMAGES + 9) + ".png"), nullptr);
}

// The window paints in bands of a few dozen rows: through the layer the drawing is replayed once per
// revision however many bands there are, and the banded picture is the drawing replayed whole (a
// shadow across bands included), also at a scale and a sub-pixel offset; a rotated painter replays
// directly.
TEST_F(CanvasHost, a_canvas_painted_in_bands_is_replayed_once_per_revision) {
    // The value becomes the red channel of the background. Each case below adds 100, so it ends at
    // 200, which the rotated check at the end expects. A third case would reach 300, which wraps
    // to 44 in eight bits.
    auto hue = reactive::create_signal(0);
    const CanvasView view = CanvasView::create([hue] {
        Canvas2D c;
        c.set_fill_style(Colour{static_cast<std::uint8_t>(hue.get()), 120, 200, 255});
        c.fill_rect(0, 0, 120, 90);
        c.set_shadow_colour(Colour{0, 0, 0, 160});
        c.set_shadow_blur(8);
        c.set_line_cap(LineCap::Round);
        c.set_line_width(5);
        c.set_stroke_style(Colour{250, 240, 20, 200});
        c.begin_path();
        c.move_to(10, 80);
        c.line_to(110, 12);
        c.stroke();
        c.set_composite_operation(CompositeOperation::Lighter);
        c.set_fill_style(Colour{90, 20, 20, 180});
        c.begin_path();
        c.arc(60, 45, 30, 0, 6.2831853F);
        c.fill();
        return c.finish();
    });
    const struct {
        const char* name;
        double scale;
        QPointF offset;
    } cases[] = {{"whole pixels", 1.0, {8, 6}}, {"scaled, between pixels", 1.5, {8.25, 6.5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize device(static_cast<int>(140 * c.scale), static_cast<int>(110 * c.scale));
        auto paint_in_bands = [&](QImage& target, bool layered) {
            target.fill(QColor(20, 30, 40));
            QPainter painter(&target);
            // The layered picture is painted 7 rows at a time, the direct one in a single band. At
            // scale 1 the 110 rows make 16 bands, at 1.5 the 165 rows make 24, and the last band
            // reaches past the bottom edge.
            const int band = layered ? 7 : device.height();
            for (int top = 0; top < device.height(); top += band) {
                painter.save();
                // The band is set before scaling because it is meant in device pixels. The canvas
                // rectangle is set after the transform, in canvas units, and must intersect: a
                // plain setClipRect would replace the band.
                painter.setClipRect(QRect(0, top, device.width(), band));
                painter.scale(c.scale, c.scale);
                painter.translate(c.offset);
                painter.setClipRect(QRectF(0, 0, 120, 90), Qt::IntersectClip);
                // Passing a size goes through the layer, while the overload without one replays
                // straight into the painter and leaves replay_count alone.
                if (layered)
                    view.paint(painter, QSizeF(120, 90));
                else
                    view.paint(painter);
                painter.restore();
            }
        };
        QImage direct(device, QImage::Format_ARGB32_Premultiplied);
        QImage layered(device, QImage::Format_ARGB32_Premultiplied);
        // Read before both pictures, so the expected increase of one covers all the bands of the
        // layered picture and shows that the direct one adds nothing.
        const std::uint64_t before = view.replay_count();
        paint_in_bands(direct, false);
        paint_in_bands(layered, true);
        EXPECT_EQ(view.replay_count(), before + 1);
        // Going through an intermediate image rounds blended colours differently from painting
        // straight into the target, so a small difference is allowed.
        EXPECT_LE(framework::testing::largest_channel_difference(direct, layered), 3);
        paint_in_bands(layered, true);
        EXPECT_EQ(view.replay_count(), before + 1) << "nothing new";
        // get_untracked reads the old value without subscribing anything to it. The new value
        // makes the view draw again, and the bands that follow share one more replay.
        hue.set(hue.get_untracked() + 100);
        paint_in_bands(layered, true);
        EXPECT_EQ(view.replay_count(), before + 2) << "a new drawing";
    }
    QImage turned(200, 200, QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::black);
    QPainter painter(&turned);
    painter.translate(100, 20);
    painter.rotate(30);
    const std::uint64_t before = view.replay_count();
    // A size is passed here too, yet the count must stay the same, because a rotated painter does
    // not use the layer.
    view.paint(painter, QSizeF(120, 90));
    EXPECT_EQ(view.replay_count(), before);
    // Undoing the shift and the 30 degree turn takes device point (100, 60) to about (20, 35.6 -
    // 1) on the canvas. That is clear of the line, its shadow and the disc, so the plain
    // background shows.
    EXPECT_TRUE(near(pixel(turned, 100, 60), QColor(200, 120, 200), 40));
}

// On the pool a layer is drawn in strips at once, cut across its longer side; shadows across the
// strips' edges, an additive glow and an image come out as the drawing replayed whole, on a tall and
// on a wide (turned) canvas.
TEST_F(CanvasHost, a_layer_drawn_in_strips_is_the_drawing_replayed_whole) {
    QImage cover(16, 16, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(30, 200, 90));
    const auto draw = [](bool turned) {
        Canvas2D c;
        if (turned) {
            // Together the two steps send (x, y) to (y, 300 - x), so the 300 × 700 picture exactly
            // fills a canvas of 700 × 300. The longer side then runs across instead of down.
            c.translate(0, 300);
            c.rotate(-1.5707963F);
        }
        c.set_fill_style(Colour{30, 40, 60, 255});
        c.fill_rect(0, 0, 300, 700);
        c.set_shadow_colour(Colour{240, 80, 200, 220});
        // The bars grow taller from left to right and all end at y = 710, just past the canvas.
        // Their blur rises from 6 to 61, so narrow and wide shadows both fall across strip edges.
        for (int k = 0; k < 12; ++k) {
            c.set_shadow_blur(static_cast<float>(6 + 5 * k));
            c.set_fill_style(Colour{static_cast<std::uint8_t>(20 * k), 160, 220, 255});
            c.begin_path();
            c.round_rect(static_cast<float>(10 + 24 * k), static_cast<float>(690 - 55 * k), 16,
                         static_cast<float>(55 * k + 20), 4);
            c.fill();
        }
        // The shadow is switched off before the disc and the image. The additive mode set next
        // stays on for both, so the image is added to what lies below it.
        c.set_shadow_blur(0);
        c.set_composite_operation(CompositeOperation::Lighter);
        c.set_fill_style(Colour{90, 20, 20, 180});
        c.begin_path();
        c.arc(150, 350, 120, 0, 6.2831853F);
        c.fill();
        c.draw_image("/art/cover.png", 40, 100, 200, 500);
        return c.finish();
    };
    // The map holds a pointer to cover, which must therefore outlive both replays.
    const FoundImages images{{"/art/cover.png", &cover}};
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "wide" : "tall");
        const Drawing drawing = draw(turned);
        const QSize device = turned ? QSize(700, 300) : QSize(300, 700);
        const QImage whole = testing_support::replayed_whole(drawing, device, images);
        // A new layer for each orientation has no earlier picture, so revision 1 is new to it.
        CanvasLayer layer;
        const QImage strips = testing_support::replayed_in_strips(layer, drawing, device, 1, images);
        EXPECT_LE(framework::testing::largest_channel_difference(whole, strips), 2);
    }
}

// A layer keeps its image from one replay to the next; each picture starts from transparent pixels
// however it begins: a background over the whole layer written straight in, any other first paint
// after the old picture is cleared away.
TEST_F(CanvasHost, a_layers_new_picture_keeps_nothing_of_the_last) {
    const QSize device(90, 60);
    // The cases differ in what their first paint covers and how. Some fill the whole layer with a
    // plain fill, others leave pixels untouched or blend with what is below, where an old picture
    // could show through.
    const struct {
        const char* name;
        std::function<void(Canvas2D&)> draw;
    } cases[] = {
        {"radial background",
         [](Canvas2D& c) {
             c.set_fill_style(Gradient::radial(45, 36, 0, 45, 36, 60)
                                  .add_stop(0, Colour{120, 40, 200, 90})
                                  .add_stop(1, Colour{20, 10, 60, 0}));
             c.fill_rect(0, 0, 90, 60);
             c.set_fill_style(Colour{250, 250, 250, 255});
             c.fill_rect(30, 20, 10, 10);
         }},
        {"upright gradient past every side",
         [](Canvas2D& c) {
             c.set_fill_style(
                 Gradient::linear(0, 0, 0, 60).add_stop(0, Colour{0, 90, 0, 255}).add_stop(1, Colour{0, 0, 90, 128}));
             // The rectangle spans -5 to 95 and -5 to 65, past each side of the 90 × 60 layer.
             c.fill_rect(-5, -5, 100, 70);
         }},
        {"translucent colour",
         [](Canvas2D& c) {
             c.set_fill_style(Colour{200, 100, 0, 77});
             c.fill_rect(0, 0, 90, 60);
         }},
        {"transparent colour",
         [](Canvas2D& c) {
             // With alpha 0 the fill adds no colour, so a layer that merely blended it over the
             // old picture would stay red.
             c.set_fill_style(Colour{200, 100, 0, 0});
             c.fill_rect(0, 0, 90, 60);
         }},
        {"a smaller rectangle", [](Canvas2D& c) { c.fill_rect(10.5F, 10, 20, 20); }},
        {"a whole rectangle with a shadow",
         [](Canvas2D& c) {
             c.set_shadow_colour(Colour{0, 0, 0, 255});
             c.set_shadow_blur(8);
             c.set_fill_style(Colour{200, 100, 0, 120});
             c.fill_rect(0, 0, 90, 60);
         }},
        {"a whole rectangle under a clip",
         [](Canvas2D& c) {
             c.begin_path();
             c.rect(0, 0, 40, 60);
             // The rectangle covers the layer but the clip stops it at x = 40, so the columns to
             // the right must come out transparent.
             c.clip();
             c.fill_rect(0, 0, 90, 60);
         }},
        {"a whole rectangle at half alpha",
         [](Canvas2D& c) {
             c.set_global_alpha(0.5F);
             c.fill_rect(0, 0, 90, 60);
         }},
        {"a path first",
         [](Canvas2D& c) {
             c.begin_path();
             c.arc(45, 30, 20, 0, 6.2831853F);
             c.fill();
         }},
        {"nothing painted",
         [](Canvas2D& c) {
             // A style is set but no paint follows, so the old picture has to go without a first
             // paint to replace it.
             c.set_fill_style(Colour{1, 2, 3, 255});
         }},
    };
    // Opaque red over the whole layer makes a leftover easy to see: none of the cases paints that
    // colour.
    Canvas2D stale;
    stale.set_fill_style(Colour{255, 0, 0, 255});
    stale.fill_rect(0, 0, 90, 60);
    const Drawing old_picture = stale.finish();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas2D canvas;
        c.draw(canvas);
        const Drawing drawing = canvas.finish();
        QImage expected(device, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&expected);
            replay(drawing, painter);
        }
        CanvasLayer layer;
        QImage shown(device, QImage::Format_ARGB32_Premultiplied);
        // Both revisions go through the same layer: the first fills it with red, the second must
        // replace that with the picture of the case.
        for (std::uint64_t revision = 1; revision <= 2; ++revision) {
            // The target is cleared for each revision, so red in the final image can come from
            // nowhere but the layer.
            shown.fill(Qt::transparent);
            QPainter painter(&shown);
            layer.paint(painter, QSizeF(device), revision, [&](QPainter& target, ReplayStart start) {
                return replay(revision == 1 ? old_picture : drawing, target, nullptr, start);
            });
        }
        // No difference at all is allowed, since even a faint trace of the old picture would be an
        // error.
        EXPECT_EQ(framework::testing::largest_channel_difference(expected, shown), 0);
    }
}

// A layer may replay on another thread, but a drawing that reads live numbers or images from the
// cache must still see them: the live number as it is now, the image asked for once and drawn once here.
TEST_F(CanvasHost, a_layer_draws_live_numbers_and_arrived_images) {
    auto pan = reactive::create_signal(0.0F);
    const CanvasView panned = CanvasView::create([pan] {
        Canvas2D c;
        c.translate(live_signal("pan", pan), 0);
        c.fill_rect(0, 0, 10, 10);
        return c.finish();
    });
    std::vector<std::string> asked;
    ImageDelivery pending;
    const CanvasView cover = CanvasView::create(
        [] {
            Canvas2D c;
            c.draw_image("https://img.example/cover.png", {0, 0, 8, 8}, {0, 0, 40, 40});
            return c.finish();
        },
        [&](const std::string& address, ImageDelivery deliver) {
            asked.push_back(address);
            pending = std::move(deliver);
        });
    // Each call paints into a fresh transparent image through the overload that takes a size, so
    // what it returns is what the layer shows at that moment.
    const auto layered = [](const CanvasView& view) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, QSizeF(40, 40));
        return image;
    };
    pan.set(20.0F);
    const QImage moved = layered(panned);
    // With pan at 20 the rectangle covers 20 to 30, so x = 25 is black and x = 5 is empty.
    EXPECT_TRUE(near(pixel(moved, 25, 5), QColor(0, 0, 0), 0));
    EXPECT_TRUE(near(pixel(moved, 5, 5), QColor(0, 0, 0, 0), 0));

    EXPECT_TRUE(near(pixel(layered(cover), 20, 20), QColor(0, 0, 0, 0), 0)) << "not arrived yet";
    // Painted a second time just to show that a waiting image is not requested again; the picture
    // is not needed.
    layered(cover);
    EXPECT_EQ(asked, std::vector<std::string>{"https://img.example/cover.png"}) << "asked for once";
    pending(testing_support::test_scene_cover());
    // The layer already holds a picture without the cover, so the delivery has to make it replay
    // instead of showing that picture again.
    EXPECT_TRUE(near(pixel(layered(cover), 20, 20), QColor(240, 200, 60), 2));
}

}  // namespace
}  // namespace framework::ui::canvas
