#include "modern_skin_run.h"

#include "framework/tasks/real_clock.h"
#include "wal/archive/skin_loader.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/preview/skin_preview.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

namespace tolvex::tools {

namespace {

using namespace tolvex::wal;

constexpr double TICK_MS = 20.0;
constexpr auto RUN_TIME_LIMIT = std::chrono::seconds(20);

// An engine for one run: built, the stopped player handed in, released with its skin at the end.
class BuiltSkin {
public:
    explicit BuiltSkin(model::SkinModel loaded)
        : m_engine(engine::new_skin_engine(std::make_shared<const engine::builder::ModelSkinAccess>(
                                               std::make_shared<const model::SkinModel>(std::move(loaded))),
                                           m_clock)) {
        engine::builder::build_gui_objects(m_engine);
        engine::dispatch_player_events(m_engine, engine::initial_player_snapshot());
    }
    ~BuiltSkin() { engine::unload_skin_engine(m_engine); }
    BuiltSkin(const BuiltSkin&) = delete;
    BuiltSkin& operator=(const BuiltSkin&) = delete;

    engine::SkinEngine& engine() { return m_engine; }

private:
    framework::tasks::RealClock m_clock;
    engine::SkinEngine m_engine;
};

std::string counted(std::size_t count) {
    return std::to_string(count);
}

// Runs the ticks; an error text when the scripts ran past the whole-run time limit.
std::optional<std::string> run_ticks(engine::SkinEngine& engine, int ticks) {
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIME_LIMIT;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (std::chrono::steady_clock::now() > deadline)
            return "the scripts ran past the time limit of 20 s after " + std::to_string(tick - 1) + " ticks";
        engine::tick_skin_engine(engine, double(tick) * TICK_MS);
    }
    return std::nullopt;
}

}  // namespace

std::expected<std::string, std::string> modern_skin_report(const std::string& name, std::string_view bytes, int ticks,
                                                           bool list_errors) {
    auto skin = archive::load_wal_skin(bytes);
    if (!skin)
        return std::unexpected("modern \"" + name + "\": " + skin.error());
    std::size_t groupdefs = 0;
    for (const auto& [id, definitions] : skin->groupdefs)
        groupdefs += definitions.size();
    std::string line = "modern \"" + name + "\": \"" + skin->name + "\", containers " +
                       counted(skin->containers.size()) + ", group definitions " + counted(groupdefs) + ", bitmaps " +
                       counted(skin->bitmaps.size()) + ", images " + counted(skin->images.size()) + ", scripts " +
                       counted(skin->scripts.size()) + ", files " + counted(skin->files.size()) + ", preview " +
                       (skin->preview ? "yes" : "no");
    BuiltSkin built(std::move(*skin));
    const std::optional<std::string> stopped = run_ticks(built.engine(), ticks);
    const engine::SkinEngine& engine = built.engine();
    std::size_t layouts = 0;
    std::size_t shown = 0;
    for (const std::uint32_t container : engine.containers) {
        if (const engine::ContainerRecord* record = engine::container_record(engine, container)) {
            layouts += record->layouts.size();
            shown += record->visible ? 1 : 0;
        }
    }
    std::size_t objects = 0;
    for (const engine::ObjectSlot& slot : engine.objects)
        objects += slot.kind == engine::ObjectKind::Gui ? 1 : 0;
    line += "; built: containers " + counted(engine.containers.size()) + " (" + counted(shown) + " shown), layouts " +
            counted(layouts) + ", objects " + counted(objects) + ", scripts loaded " + counted(engine.scripts.size()) +
            ", script errors " + counted(engine.errors.size());
    if (!engine.errors.empty())
        line += ", first: " + engine.errors.front();
    if (stopped)
        line += "; " + *stopped;
    if (list_errors) {
        for (const std::string& error : engine.errors)
            line += "\nscript error: " + error;
    }
    return line;
}

std::expected<QImage, std::string> render_modern_skin(std::string_view bytes, int ticks) {
    auto skin = archive::load_wal_skin(bytes);
    if (!skin)
        return std::unexpected(skin.error());
    BuiltSkin built(std::move(*skin));
    if (const auto stopped = run_ticks(built.engine(), ticks))
        return std::unexpected(*stopped);
    const model::SkinImageRef picture = preview::paint_main_layout(built.engine(), preview::PaintCut::WholeLayout);
    if (!picture)
        return std::unexpected("no container is shown");
    QImage image(int(picture->width), int(picture->height), QImage::Format_RGBA8888);
    for (std::uint32_t y = 0; y < picture->height; ++y)
        std::memcpy(image.scanLine(int(y)), picture->pixels.data() + std::size_t(y) * picture->width * 4,
                    std::size_t(picture->width) * 4);
    return image;
}

}  // namespace tolvex::tools
