/*
 * Registers a skin's TrueType fonts without stalling the engine thread. collect_skin_fonts picks
 * out the files, spawn_font_task hands them to a task, and the task registers one per turn,
 * leaving each family name and lease in the host's state. The host may be replaced between turns,
 * so each visit to its state checks the generation first.
 */
#include "pages/modern/skin_fonts.h"

#include "framework/tasks/sleep.h"
#include "framework/tasks/task.h"
#include "framework/ui/text/font_registry.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/page_update.h"

namespace tolvex::pages::modern {

namespace fw = framework;

namespace {

// Runs f on the state of the host `generation` when it is free; false otherwise.
template <class F>
bool with_own_host(std::uint64_t generation, F&& f) {
    // Stays false when the state could not be visited as well as when it belongs to another
    // generation, so the caller knows nothing was stored.
    bool own = false;
    (void)with_host_state([&](ModernHostState& state) {
        if (state.generation != generation)
            return;
        own = true;
        f(state);
    });
    return own;
}

fw::tasks::Task<> register_skin_fonts_task(SkinFontFiles fonts, std::uint64_t generation) {
    for (auto& [id, bytes] : fonts) {
        // One registration per turn, so a skin with many fonts does not hold the engine thread.
        co_await fw::tasks::yield_now();
        auto lease = fw::ui::register_font_bytes(*bytes);
        if (!lease)
            continue;
        const bool kept = with_own_host(generation, [&](ModernHostState& state) {
            state.caches.skin_fonts[id] = lease->family;
            state.font_leases.push_back(*lease);
        });
        // No host took the lease, so it is given back here; the loop still goes on to the next
        // font.
        if (!kept)
            fw::ui::release_font(*lease);
    }
    (void)with_own_host(generation, [](ModernHostState& state) {
        // Texts drawn before their font was registered would otherwise keep their old look.
        for (std::uint32_t object = 0; object < state.engine.objects.size(); ++object)
            if (const auto* record = wal::engine::gui_record(state.engine, object);
                record && record->kind == wal::engine::WidgetKind::Text)
                wal::engine::mark_changed(state.engine, object);
    });
    modern_page_wiring();
}

}  // namespace

SkinFontFiles collect_skin_fonts(const wal::model::SkinModel& model) {
    SkinFontFiles fonts;
    for (const auto& [id, font] : model.fonts) {
        if (font.kind != wal::model::FontKind::TrueType)
            continue;
        if (const auto file = model.files.find(font.file); file != model.files.end() && file->second)
            fonts.emplace_back(id, file->second);
    }
    return fonts;
}

void spawn_font_task(SkinFontFiles fonts, std::uint64_t generation) {
    if (fonts.empty())
        return;
    (void)fw::tasks::spawn_local(register_skin_fonts_task(std::move(fonts), generation));
}

}  // namespace tolvex::pages::modern
