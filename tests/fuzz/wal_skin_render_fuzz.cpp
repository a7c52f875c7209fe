// Fuzz entry of modern skin rendering: any bytes as a skin's XML over a fixed set of drawn bitmaps, built in
// an engine and run a few ticks; then every object's view record and software picture, and the whole input
// as a colour text and a gradient's points. Nothing may crash or hang; pictures keep their promises: the
// painted size is the asked size, drawn images stay within the caps, hit regions lie inside their object.

#include "framework/tasks/fake_clock.h"
#include "fuzz/support/fuzz_support.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/preview/object_painter.h"
#include "wal/raster/gradient_stops.h"
#include "wal/raster/skin_colors.h"
#include "wal/views/object_view.h"
#include "wal/xml/skin_xml.h"

#include <algorithm>
#include <memory>

namespace {

using tolvex::fuzz::check;
namespace wal = tolvex::wal;

// Objects are drawn at most this large here, so one input stays fast under the sanitizers; the caps of
// larger sizes have tests of their own.
constexpr std::int32_t DRAWN_SIDE = 96;

wal::model::SkinImageRef drawn(std::uint32_t w, std::uint32_t h, std::uint8_t seed) {
    auto image = std::make_shared<wal::raster::RgbaImage>();
    image->width = w;
    image->height = h;
    image->pixels.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < image->pixels.size(); ++i)
        image->pixels[i] = std::uint8_t((i * 37 + seed) % 7 == 0 ? 0 : i * seed);
    return image;
}

wal::model::SkinModel model_of(std::string_view bytes) {
    wal::model::SkinModel skin;
    skin.name = "fuzz";
    skin.images["a.png"] = drawn(16, 16, 3);
    skin.images["b.png"] = drawn(40, 8, 5);
    skin.images["c.png"] = drawn(3, 30, 11);
    skin.bitmaps["a"] = wal::model::BitmapDef{"a.png"};
    skin.bitmaps["b"] = wal::model::BitmapDef{"b.png", 2, 1, 10, 5};
    skin.fonts["f"] = wal::model::FontDef{wal::model::FontKind::Bitmap, "id:a", 2, 3, 1, 0};
    if (auto elements = wal::xml::parse_skin_xml(bytes)) {
        for (const auto& element : *elements)
            wal::model::apply_skin_element(skin, element, wal::model::Origin::Skin);
    }
    return skin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = tolvex::fuzz::text_of(data, size);
    auto model = std::make_shared<const wal::model::SkinModel>(model_of(bytes));
    (void)wal::raster::resolve_skin_color(*model, bytes);
    const auto stops = wal::raster::read_gradient_stops(bytes);
    check(std::ranges::is_sorted(stops, [](const auto& a, const auto& b) { return a.position < b.position; }),
          "stops are sorted");

    framework::tasks::FakeClock clock;
    auto engine =
        wal::engine::new_skin_engine(std::make_shared<const wal::engine::builder::ModelSkinAccess>(model), clock);
    wal::engine::builder::build_gui_objects(engine);
    auto playing = wal::engine::initial_player_snapshot();
    playing.status = 1;
    playing.title = "Title";
    playing.position_ms = 7000;
    playing.length_ms = 200000;
    wal::engine::dispatch_player_events(engine, playing);
    for (int tick = 1; tick <= 3; ++tick)
        wal::engine::tick_skin_engine(engine, tick * 20.0);

    wal::views::RenderCaches caches;
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        wal::engine::GuiRecord* record = wal::engine::gui_record(engine, id);
        if (!record)
            continue;
        record->rect.w = std::clamp(record->rect.w, -4, DRAWN_SIDE);
        record->rect.h = std::clamp(record->rect.h, -4, DRAWN_SIDE);
        const wal::views::ObjectView view = wal::views::object_view(caches, engine, id);
        if (const auto* image = std::get_if<wal::views::visuals::Image>(&view.visual))
            check(image->image.width() <= 8192 && image->image.height() <= 8192, "drawn images within the caps");
        if (view.hit_region) {
            for (const auto& rect : *view.hit_region)
                check(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= record->rect.w &&
                          rect.y + rect.height <= record->rect.h,
                      "hit regions inside the object");
        }
        if (record->rect.w >= 1 && record->rect.h >= 1) {
            if (const auto picture = wal::preview::paint_object(engine, id, record->rect.w, record->rect.h))
                check(
                    picture->width == std::uint32_t(record->rect.w) && picture->height == std::uint32_t(record->rect.h),
                    "a picture has the asked size");
        }
    }
    wal::engine::unload_skin_engine(engine);
    return 0;
}
