#pragma once
// A script engine for tests: a fake clock, an engine without a skin (or with a test skin), and helpers to
// load assembled scripts and raise events. Test code only.

#include "framework/tasks/fake_clock.h"
#include "support/wal/maki_assembler.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/natives/script_natives.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wal::engine {

class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(std::shared_ptr<const SkinAccess> skin = nullptr)
        : engine(new_skin_engine(std::move(skin), clock)) {}

    // Loads an assembled script; fails the test when the source does not assemble or the load fails.
    std::uint16_t load(std::string_view source, std::string_view name = "test.maki") {
        const auto bytes = testing::assemble_maki_or_fail(source);
        const auto index = load_maki_script(engine, name, bytes, std::nullopt, "");
        EXPECT_TRUE(index) << (engine.errors.empty() ? std::string("no error") : engine.errors.back());
        return index.value_or(0);
    }

    // Raises an event on a script's System object and gives the handlers' result.
    maki::MakiValue raise(std::uint16_t script, std::string_view event, std::vector<maki::MakiValue> args = {}) {
        return run_maki_event(engine, engine.scripts[script].system_object, event, args);
    }

    // The public stored value that scripts write with setPublicString, or "(none)".
    std::string stored(const std::string& key) const {
        const auto found = engine.script_store.find(key);
        return found == engine.script_store.end() ? "(none)" : found->second;
    }

    // Loads a script whose onScriptLoaded runs `code` and stores the value it leaves as the public "out";
    // gives that text. Two references to sys are on the stack first: one for the store, one as the target of
    // the code's last call (earlier calls push their own). `declarations` adds classes and variables after
    // variable 0 (sys).
    std::string out_of(std::string_view code, std::string_view declarations = {}) {
        std::string source = "class System\nvar sys System listen\n";
        source += declarations;
        source += "\nevent sys onScriptLoaded start\nstart: push sys; push sys; ";
        source += code;
        source += "\npush \"out\"; call System.setPublicString argc 2; pop; ret\n";
        engine.script_store.erase("out");
        (void)load(source);
        return stored("out");
    }

    const maki::MakiValue& variable(std::uint16_t script, std::uint32_t index) const {
        return engine.scripts[script].variables[index].value;
    }

    framework::tasks::FakeClock clock;
    SkinEngine engine;
};

}  // namespace tolvex::wal::engine
