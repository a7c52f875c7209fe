#pragma once
// An engine on a skin model drawn in code (bitmaps, fonts, colours) with helpers to make GUI objects of a
// kind, size and parameters, and the render caches that object_view fills. Test code only.

#include "support/wal/engine_fixture.h"
#include "support/wal/pixel_fixture.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/views/object_view.h"

#include <memory>

namespace tolvex::wal::views {

inline std::shared_ptr<model::SkinModel> shared_test_model() {
    return std::make_shared<model::SkinModel>();
}

class ViewFixture : public engine::EngineFixture {
protected:
    explicit ViewFixture(std::shared_ptr<model::SkinModel> model = shared_test_model())
        : engine::EngineFixture(std::make_shared<const engine::builder::ModelSkinAccess>(model)), skin(*model) {}

    std::uint32_t object(engine::WidgetKind kind, engine::ParamList params, std::int32_t w = 20, std::int32_t h = 10) {
        const auto id = engine::new_gui_object(engine, 0xFFFFFFFFu, kind, "GuiObject", std::move(params));
        EXPECT_TRUE(id);
        engine::GuiRecord* record = engine::gui_record(engine, *id);
        record->parent.reset();
        record->rect = {0, 0, w, h};
        return *id;
    }

    engine::GuiRecord& record(std::uint32_t id) { return *engine::gui_record(engine, id); }

    ObjectView view(std::uint32_t id) { return object_view(caches, engine, id); }

    // The drawn picture of an image visual, as RGBA rows.
    static raster::RgbaImage pixels_of(const DrawableImage& image) {
        const QImage rgba = image.qimage().convertToFormat(QImage::Format_RGBA8888);
        raster::RgbaImage out;
        out.width = std::uint32_t(rgba.width());
        out.height = std::uint32_t(rgba.height());
        for (int y = 0; y < rgba.height(); ++y)
            out.pixels.insert(out.pixels.end(), rgba.constScanLine(y), rgba.constScanLine(y) + rgba.width() * 4);
        return out;
    }

    model::SkinModel& skin;  // fill before making objects that read it
    RenderCaches caches;
};

}  // namespace tolvex::wal::views
