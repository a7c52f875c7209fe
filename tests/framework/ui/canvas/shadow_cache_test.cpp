// Shadows reused from the cache of blurred masks: a repeated shape takes its mask, then its layer,
// from the cache and draws exactly what a fresh mask draws; a shape that differs in any way (place by a quarter pixel,
// paint, blur, transform) is never served another's mask; the cache stays within its bounds. The cache is
// shared by all threads.

#include "framework/ui/canvas/shadow_cache.h"

#include "canvas_support.h"
#include "framework/ui/canvas/canvas2d.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>

namespace framework::ui::canvas {
namespace {

using testing_support::render;

struct Glow {
    float x = 30;
    Colour fill{40, 40, 40, 255};
    float blur = 24;
    float turn = 0;
};

QImage glow_picture(const Glow& g) {
    return render(160, 120, [&](Canvas2D& c) {
        c.translate(80, 60);
        c.rotate(g.turn);
        c.translate(-80, -60);
        c.set_shadow_colour(Colour{255, 0, 128, 200});
        c.set_shadow_blur(g.blur);
        c.set_shadow_offset(3, 5);
        c.set_fill_style(g.fill);
        c.begin_path();
        c.round_rect(g.x, 30, 90, 50, 8);
        c.fill();
        c.set_stroke_style(Colour{255, 255, 255, 255});
        c.set_line_width(3);
        c.begin_path();
        c.move_to(g.x, 100);
        c.line_to(g.x + 80, 95);
        c.stroke();
        c.fill_rect(g.x + 10, 10, 20, 6);
    });
}

void clear_shared_cache() {
    SharedShadowCache& shared = shared_shadow_cache();
    const std::scoped_lock lock(shared.lock);
    shared.cache.clear();
}

std::pair<std::size_t, std::size_t> shared_cache_size_and_bytes() {
    SharedShadowCache& shared = shared_shadow_cache();
    const std::scoped_lock lock(shared.lock);
    return {shared.cache.size(), shared.cache.bytes()};
}

// Drawn with the cache empty, which it leaves empty: what a fresh mask draws.
QImage fresh_glow_picture(const Glow& g) {
    clear_shared_cache();
    const QImage picture = glow_picture(g);
    clear_shared_cache();
    return picture;
}

TEST(ShadowCache, a_repeated_shape_reuses_its_mask_and_then_its_layer_and_draws_the_same) {
    // The first frame makes the masks, the second keeps their layers, the third only blends them.
    const Glow g;
    const QImage fresh = fresh_glow_picture(g);
    const QImage first = glow_picture(g);
    const auto [kept, mask_bytes] = shared_cache_size_and_bytes();
    const QImage second = glow_picture(g);
    EXPECT_GT(shared_cache_size_and_bytes().second, mask_bytes) << "the layers are kept";
    // Another thread (a canvas replayed on Qt's pool) meets the same masks and layers.
    QImage third;
    std::thread([&] { third = glow_picture(g); }).join();
    EXPECT_EQ(shared_cache_size_and_bytes().first, kept) << "later frames found every shadow";
    EXPECT_EQ(first, fresh);
    EXPECT_EQ(second, fresh);
    EXPECT_EQ(third, fresh);
}

TEST(ShadowCache, a_shape_that_differs_never_gets_another_shapes_mask) {
    const Glow base;
    const struct {
        const char* what;
        Glow g;
    } changes[] = {
        {"moved a quarter pixel", {.x = 30.25f}},
        {"a paint with less alpha", {.fill = Colour{40, 40, 40, 128}}},
        {"a wider blur", {.blur = 30}},
        {"turned", {.turn = 0.01f}},
    };
    for (const auto& change : changes) {
        const QImage fresh = fresh_glow_picture(change.g);
        (void)glow_picture(base);
        EXPECT_EQ(glow_picture(change.g), fresh) << change.what;
        EXPECT_NE(glow_picture(change.g), glow_picture(base)) << change.what;
    }
}

TEST(ShadowCache, keeps_within_its_bounds_dropping_the_least_recently_used) {
    ShadowCache cache;
    for (std::size_t i = 0; i < MAX_CACHED_SHADOWS + 10; ++i) {
        cache.keep("shape " + std::to_string(i), ShadowMask::covering(QSize(8, 8), 0));
        if (i == MAX_CACHED_SHADOWS - 1) {
            ASSERT_NE(cache.find("shape 0"), nullptr);  // used again: now among the newest
        }
    }
    EXPECT_EQ(cache.size(), MAX_CACHED_SHADOWS);
    EXPECT_NE(cache.find("shape 0"), nullptr);
    EXPECT_EQ(cache.find("shape 1"), nullptr);
    EXPECT_NE(cache.find("shape " + std::to_string(MAX_CACHED_SHADOWS + 9)), nullptr);

    // A mask past the byte bound alone stays, as the one being drawn, and pushes out everything else.
    const CachedShadow& huge = cache.keep("huge", ShadowMask::covering(QSize(4096, 4096), 0));
    EXPECT_EQ(huge.mask.width, 4096);
    EXPECT_EQ(cache.size(), 1U);
    cache.keep("small", ShadowMask::covering(QSize(8, 8), 0));
    EXPECT_EQ(cache.size(), 1U);
    EXPECT_LE(cache.bytes(), MAX_CACHED_SHADOW_BYTES);
}

}  // namespace
}  // namespace framework::ui::canvas
