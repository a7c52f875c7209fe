// Speed of object views: object_view over 1,000 objects of mixed kinds (layers with hit regions, buttons,
// bitmap-font and system-font texts, sliders, rectangles, grids) when every picture is already in the
// render caches, as on a frame where nothing changed. Reported as time per pass over all objects. And the
// dearest hit region a skin can ask for: a bitmap whose 3 × 3 cells alternate solid and clear, drawn at
// 8192 × 8192, so that no run of a row continues one above (3.7 million rectangles).

#include "framework/tasks/fake_clock.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/raster/alpha_regions.h"
#include "wal/views/object_view.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace wal = tolvex::wal;
using wal::engine::WidgetKind;

wal::model::SkinImageRef drawn(std::uint32_t w, std::uint32_t h) {
    auto image = std::make_shared<wal::raster::RgbaImage>();
    image->width = w;
    image->height = h;
    image->pixels.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < image->pixels.size(); ++i)
        image->pixels[i] = std::uint8_t(i % 4 == 3 && (i / 4) % 5 == 0 ? 0 : 200);
    return image;
}

void object_view_all_cached(benchmark::State& state) {
    auto skin = std::make_shared<wal::model::SkinModel>();
    skin->images["a.png"] = drawn(40, 30);
    skin->images["font.png"] = drawn(31 * 5, 3 * 6);
    skin->bitmaps["a"] = wal::model::BitmapDef{"a.png"};
    skin->bitmaps["font"] = wal::model::BitmapDef{"font.png"};
    skin->fonts["digits"] = wal::model::FontDef{wal::model::FontKind::Bitmap, "id:font", 5, 6, 1, 0};
    framework::tasks::FakeClock clock;
    auto engine =
        wal::engine::new_skin_engine(std::make_shared<const wal::engine::builder::ModelSkinAccess>(skin), clock);
    const std::pair<WidgetKind, wal::engine::ParamList> kinds[] = {
        {WidgetKind::Layer, {{"image", "a"}}},
        {WidgetKind::Button, {{"image", "a"}, {"downimage", "a"}}},
        {WidgetKind::Text, {{"font", "digits"}, {"text", "12:34"}}},
        {WidgetKind::Text, {{"font", "Arial"}, {"text", "Title"}, {"color", "1,2,3"}}},
        {WidgetKind::Slider, {{"action", "volume"}, {"barmiddle", "a"}, {"thumb", "a"}}},
        {WidgetKind::Rect, {{"color", "#102030"}, {"filled", "0"}}},
        {WidgetKind::Grid, {{"left", "a"}, {"middle", "a"}, {"right", "a"}}},
        {WidgetKind::Layout, {{"background", "a"}}},
    };
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 1000; ++i) {
        const auto& [kind, params] = kinds[std::size_t(i) % std::size(kinds)];
        const auto id = wal::engine::new_gui_object(engine, 0xFFFFFFFFu, kind, "GuiObject", params);
        wal::engine::gui_record(engine, *id)->rect = {i % 50, i / 50, 40 + i % 7, 20 + i % 3};
        ids.push_back(*id);
    }
    wal::views::RenderCaches caches;
    for (const std::uint32_t id : ids)
        benchmark::DoNotOptimize(wal::views::object_view(caches, engine, id));
    for (auto _ : state) {
        for (const std::uint32_t id : ids)
            benchmark::DoNotOptimize(wal::views::object_view(caches, engine, id));
    }
    wal::engine::unload_skin_engine(engine);
}
BENCHMARK(object_view_all_cached)->Unit(benchmark::kMillisecond);

void alpha_region_checkerboard_8192(benchmark::State& state) {
    // A cell samples the bitmap pixel under its centre: at 2731 pixels a side, cell (c, r) reads pixel (c, r).
    constexpr std::uint32_t SIDE = 2731;
    wal::raster::RgbaImage image;
    image.width = SIDE;
    image.height = SIDE;
    image.pixels.assign(std::size_t(SIDE) * SIDE * 4, 200);
    for (std::uint32_t y = 0; y < SIDE; ++y) {
        for (std::uint32_t x = 0; x < SIDE; ++x)
            image.pixels[(std::size_t(y) * SIDE + x) * 4 + 3] = (x + y) % 2 ? 255 : 0;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(wal::raster::alpha_region_rects(image, 8192, 8192));
}
BENCHMARK(alpha_region_checkerboard_8192)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
