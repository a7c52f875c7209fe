#pragma once
// The engine's guards against hostile scripts: the dispatch budget (instructions and wall-clock time for
// all script work that one call from outside starts), the caps on list length, text length and objects,
// and the error record. Past a budget or a cap the running script is disabled: one error is logged and
// recorded, its handlers stop at their next instruction and never run again.
// Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::wal::engine {

inline constexpr std::string_view ENGINE_LOG_TARGET = "kyv_app_tolvex::wal::engine";

// Opens the dispatch budget when no budget is open (the outermost call from outside), and closes it at the
// end of its scope. Every public entry that may run a script holds one.
class DispatchScope {
public:
    explicit DispatchScope(SkinEngine& engine);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    SkinEngine& m_engine;
};

// Records a run-time error of a loaded script: "<script name>: <message>", logged at debug level and kept
// while the error list has room.
void report_script_error(SkinEngine& engine, std::uint16_t script, std::string_view message);

// Records an error that belongs to no script ("engine: <message>"), logged as an error.
void report_engine_error(SkinEngine& engine, std::string_view message);

// Disables a script for good: logs one error, records it, clears `enabled`. A script already disabled is
// left alone, so each script is reported once.
void disable_script(SkinEngine& engine, std::uint16_t script, std::string_view reason);

// The dispatch budget ran out: the running script is disabled and every run ends until the scope closes.
void exhaust_dispatch_budget(SkinEngine& engine, std::string_view reason);

// The caps a script can reach, each recorded once as an engine error when no script runs to blame.
enum class EngineCap : std::uint8_t {
    TextBytes,
    ListValues,
    AllListValues,
    StoreBytes,
    LiveObjects,
    ObjectSlots,
    StackCells,
    HeldBytes,
};

// A cap was reached: the running script is disabled; without one, an engine error is recorded once a cap.
void cap_reached(SkinEngine& engine, EngineCap cap, std::string_view reason);

// The text as a new script text, or none (after cap_reached) when it is longer than the text cap.
[[nodiscard]] std::optional<maki::MakiValue> checked_text_value(SkinEngine& engine, std::string text);

// Accounts a list or menu going from `from` to `to` values; past either list cap, cap_reached and false
// (nothing accounted). Shrinking always succeeds.
[[nodiscard]] bool resize_list_values(SkinEngine& engine, std::uint64_t from, std::uint64_t to);

// Stores a value in the script store within its cap and sets `store_dirty`; past the cap, cap_reached and
// false (nothing stored).
bool store_text(SkinEngine& engine, std::string key, std::string value);

}  // namespace tolvex::wal::engine
