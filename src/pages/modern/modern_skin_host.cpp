#include "pages/modern/modern_skin_host.h"

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/ui/element/element_kinds.h"
#include "pages/classic/classic_window.h"
#include "pages/modern/frame_tick.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/page_update.h"
#include "pages/modern/player_snapshot_feed.h"
#include "pages/modern/skin_fonts.h"
#include "pages/modern/skin_windows.h"
#include "persist/unread_records.h"
#include "settings/settings_store.h"
#include "skins/library/skin_start_mark.h"
#include "skins/library/skins_store.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"

#include <memory>
#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;

std::string optional_text_debug(std::string_view text) {
    std::string out = "Some(\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if ((unsigned char)(c) < 0x20 || c == 0x7f) {
                    static constexpr char HEX[] = "0123456789abcdef";
                    const auto byte = (unsigned char)(c);
                    out += "\\u{";
                    if (byte >= 16)
                        out += HEX[byte >> 4];
                    out += HEX[byte & 15];
                    out += '}';
                } else
                    out += c;
        }
    }
    out += "\")";
    return out;
}

namespace {

// The skin's kept values the store could not read at the mount, read again: the scripts' changes of the
// run laid over them go to the engine and to the disk at once.
bool read_values_again(std::uint64_t generation) {
    bool is_read = false;
    std::shared_ptr<ScriptStoreWriter> writer;
    std::string text;
    const bool ran = with_host_state([&](ModernHostState& host) {
        if (host.generation != generation || !host.unread_store) {
            is_read = true;
            return;
        }
        std::optional<ScriptStore> kept = read_kept_script_store(host.skin_id);
        if (!kept)
            return;
        wal::engine::SkinEngine& engine = host.engine;
        host.unread_store->step(engine.script_store, engine.store_dirty);
        engine.script_store = host.unread_store->laid_over(std::move(*kept), engine.script_store);
        engine.store_bytes_known = false;
        engine.store_dirty = false;
        host.unread_store.reset();
        writer = host.store_writer;
        text = script_store_text(engine.script_store);
        is_read = true;
    });
    // A cell in use is read again later; a host that is gone took its record with it.
    if (!ran || !is_read)
        return false;
    if (writer) {
        writer->changed(std::move(text));
        writer->flush();
    }
    return true;
}

Element mount_modern_skin(const skins::ModernSkinRef& skin) {
    // The skin's building and first ticks are its own work: a program that ends meanwhile holds it back.
    const std::uint64_t run_mark = skins::mark_skin_run(skin->file);
    auto access = std::make_shared<const wal::engine::builder::ModelSkinAccess>(skin->skin);
    wal::engine::SkinEngine engine = wal::engine::new_skin_engine(std::move(access), fw::tasks::clock());
    std::optional<ScriptStore> kept = read_kept_script_store(skin->file);
    const bool is_unread = !kept;
    engine.script_store = kept ? std::move(*kept) : ScriptStore{};
    // The scripts hear only of what changes after the mount.
    engine.last_player = build_player_snapshot();

    const auto windows = reactive::create_signal(std::vector<SkinWindow>{});
    const reactive::Owner owner = reactive::current_owner();
    const std::uint64_t generation = next_host_generation();
    ModernHostState state;
    state.engine = std::move(engine);
    state.skin_id = skin->file;
    state.windows = windows;
    state.owner = owner;
    state.generation = generation;
    state.store_writer = std::make_shared<ScriptStoreWriter>(skin->file, owner);
    state.window_bytes_room = window_bytes_room(*skin->skin);
    // The host before this one (another skin) goes here, before this skin's objects are built.
    install_host_state(std::move(state));

    (void)with_host_state([is_unread](ModernHostState& host) {
        host.engine.now_ms = fw::tasks::clock().framework_ms();
        wal::engine::builder::build_gui_objects(host.engine);
        if (is_unread)
            host.unread_store = std::make_shared<UnreadScriptStore>(host.engine.script_store);
        if (!host.engine.errors.empty())
            fw::log::info(MODERN_LOG_TARGET,
                          "wal: " + std::to_string(host.engine.errors.size()) +
                              " script errors, first: " + optional_text_debug(host.engine.errors.front()));
    });
    if (is_unread)
        persist::await_record({script_store_key(skin->file)}, [generation] { return read_values_again(generation); });
    modern_page_wiring();

    spawn_font_task(collect_skin_fonts(*skin->skin), generation);
    (void)start_player_events_feed();
    const auto vis = start_frame_timers(skins::SKIN_FIRST_TICKS, [run_mark] { skins::end_skin_run(run_mark); });
    reactive::on_cleanup([generation, vis, run_mark] {
        release_host_generation(generation);
        clear_modern_vis(vis);
        skins::clear_skin_mark(run_mark);
    });

    const auto always_on_top = reactive::create_memo([] {
        return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.always_on_top; });
    });
    return skin_windows_view(windows, always_on_top);
}

}  // namespace

Element modern_skin_host() {
    return reactive::untrack([] {
        const auto current = skins::use_skins().modern.get_untracked();
        if (!current || !*current)
            return classic::skinned_player_host();
        return mount_modern_skin(*current);
    });
}

Element skin_player_mount() {
    // The identity of the loaded modern skin: the host is made anew when it changes, and only then.
    // The memo holds the record, so a later record can never reuse its address.
    const auto modern = reactive::create_memo([]() -> skins::ModernSkinRef {
        const auto skin = skins::use_skins().modern.get();
        return skin ? *skin : nullptr;
    });
    return fw::ui::box(fw::ui::Style().absolute().width(0).height(0))
        .test_id("skin-player-mount")
        .child(fw::ui::reactive_child([modern]() -> Element {
            (void)modern.get();
            return modern_skin_host();
        }));
}

}  // namespace tolvex::pages::modern
