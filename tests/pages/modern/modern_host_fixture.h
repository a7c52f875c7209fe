#pragma once
// The modern skin host's test fixture: the player bar's fixture (harness, 400 × 300 unless told, in-memory
// storage, settings, history and player stores, a recording engine behind the real session), the skins and
// shell stores, and modern skins generated in the test: skin.xml and scripts assembled from readable text,
// zipped and loaded through the program's own loader.
// Test thread only (it is the engine thread).

#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/modern_skin_host.h"
#include "pages/player_bar/player_bar_fixture.h"
#include "shell/navigation.h"
#include "skins/library/skins_store.h"
#include "support/wal/maki_assembler.h"
#include "support/wal/skin_fixture.h"
#include "support/zip_fixture.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/core/value_assign.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::pages::testing {

// A script whose System listener runs `handlers`, e.g. {"onScriptLoaded", "push sys; ...; ret"}.
inline std::string system_script(const std::vector<std::pair<std::string, std::string>>& handlers) {
    std::string source = "class System\nvar sys System listen\n";
    std::string code;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        source += "event sys " + handlers[i].first + " h" + std::to_string(i) + "\n";
        code += "h" + std::to_string(i) + ": " + handlers[i].second + "\n";
    }
    const auto bytes = tolvex::testing::assemble_maki_or_fail(source + code);
    return std::string(bytes.begin(), bytes.end());
}

// The code that stores `value` under `name` (a public string).
inline std::string store_code(const std::string& name, const std::string& value) {
    return "push sys; push \"" + value + "\"; push \"" + name + "\"; call System.setPublicString argc 2; pop; ";
}

// A skin file: `body` inside the skin's root element, plus more files.
inline skins::ModernSkinRef modern_skin(const std::string& file, const std::string& body,
                                        std::vector<tolvex::testing::ZipEntrySpec> files = {}) {
    files.insert(files.begin(), tolvex::testing::ZipEntrySpec{
                                    "skin.xml", "<WinampAbstractionLayer>" + body + "</WinampAbstractionLayer>"});
    auto loaded = skins::load_wal_skin(tolvex::testing::make_zip(files));
    EXPECT_TRUE(loaded.has_value()) << (loaded ? std::string() : loaded.error().message);
    if (!loaded)
        return nullptr;
    return std::make_shared<const skins::ModernSkin>(skins::ModernSkin{file, std::move(*loaded)});
}

// Two windows shown at start ("Main", named, and "eq", unnamed) and a hidden playlist.
inline constexpr const char* THREE_CONTAINERS =
    R"(<container id="Main" name="Main Window"><layout id="normal" w="120" h="40"/></container>)"
    R"(<container id="eq"><layout id="eqlayout" w="60" h="30"/></container>)"
    R"(<container id="pl" default_visible="0"><layout id="pllayout" w="50" h="50"/></container>)";

class ModernHostTest : public PlayerBarTest {
protected:
    explicit ModernHostTest(fw::testing::HarnessOptions options = {.width = 400, .height = 300})
        : PlayerBarTest(options) {
        skins::init();
        shell::init_shell_state();
        start_player();
    }

    ~ModernHostTest() override {
        if (m_host.is_alive())
            m_host.dispose();
        h.settle();
    }

    // Mounts the host as the shell does (untracked) under an owner of the test's.
    void mount_host(const skins::ModernSkinRef& skin) {
        skins::set_modern_skin(skin);
        m_host = framework::reactive::create_child_owner();
        framework::reactive::with_owner(m_host, [] { (void)modern::modern_skin_host(); });
        h.settle();
    }

    // Ends the host as the shell does when the skin changes.
    void unmount_host() {
        m_host.dispose();
        h.settle();
    }

    // Runs f on the host's state; fails the test when there is none or it is in use.
    template <class F>
    void on_host(F&& f) {
        EXPECT_TRUE(modern::with_host_state(std::forward<F>(f)));
    }

    // The skin object whose id is `name`; fails the test (and gives the largest id) when there is none.
    std::uint32_t object_named(const std::string& name) {
        std::optional<std::uint32_t> found;
        on_host([&](modern::ModernHostState& state) {
            for (std::uint32_t id = 0; id < state.engine.objects.size(); ++id)
                if (const auto* record = wal::engine::gui_record(state.engine, id); record && record->id == name)
                    found = id;
        });
        EXPECT_TRUE(found) << name;
        return found.value_or(std::numeric_limits<std::uint32_t>::max());
    }

    // A script listening to the object that logs the named events with their integer arguments, and
    // what it logged so far.
    std::uint16_t record_on(std::uint32_t target, std::vector<std::pair<std::string, int>> events,
                            const std::string& class_name) {
        const auto bytes =
            tolvex::testing::assemble_maki_or_fail(wal::engine::event_recorder_script(events, class_name));
        std::uint16_t script = 0;
        on_host([&](modern::ModernHostState& state) {
            const auto loaded = wal::engine::load_maki_script(state.engine, "recorder.maki", bytes, std::nullopt, "");
            ASSERT_TRUE(loaded);
            script = *loaded;
            (void)wal::engine::assign_variable(state.engine, script, 1, wal::maki::MakiValue::object(target));
        });
        return script;
    }
    std::string log_of(std::uint16_t recorder) {
        std::string log;
        on_host([&](modern::ModernHostState& state) {
            log = std::string(state.engine.scripts[recorder].variables[2].value.text());
        });
        return log;
    }

    std::vector<modern::SkinWindow> shown_windows() {
        std::vector<modern::SkinWindow> windows;
        on_host([&](modern::ModernHostState& state) { windows = state.windows.get_untracked(); });
        return windows;
    }

    std::optional<std::string> stored(const std::string& key) { return m_memory->get(key); }

    framework::reactive::Owner m_host;
};

}  // namespace tolvex::pages::testing
