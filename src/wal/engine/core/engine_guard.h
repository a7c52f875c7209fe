#pragma once
// The engine's guards against hostile scripts: the dispatch budget (instructions and wall-clock time for
// all script work that one call from outside starts, with the work and time inside native calls), the
// caps on list length, text length and objects, and the error record. Past a budget or a cap the running
// script is disabled: one error is logged and recorded, its handlers stop at their next instruction and
// never run again.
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

// The work done inside one native call, or by one instruction on long texts, counted in bytes: each byte
// of text read, copied or made, and VISIT_WORK for each list value, menu entry, parameter or object
// moved or visited. Every WORK_BYTES_PER_INSTRUCTION of it counts as one instruction against the
// dispatch budget, so one call costs what the loop it stands for would, and a loop that calls a native on
// a long text or a long list stops at the budget as a loop of plain instructions does (an instruction
// costs about what copying or scanning 10 to 30 bytes does; a visit about what an instruction does).
inline constexpr std::uint64_t WORK_BYTES_PER_INSTRUCTION = 16;
inline constexpr std::uint64_t VISIT_WORK = WORK_BYTES_PER_INSTRUCTION;

// Counts work against the open dispatch budget; outside one (the skin's builders) nothing is counted.
// Past the instruction budget the budget runs out. Gives whether the dispatch may go on, so a native
// that walks a lot can stop as it goes.
bool charge_work(SkinEngine& engine, std::uint64_t bytes);

// The bytes of a value's text (0 for every other kind), for charge_work.
[[nodiscard]] std::uint64_t text_work(const maki::MakiValue& value);

// The time spent so far counts: past the dispatch's deadline the budget runs out. Read after each native
// call, so the time inside one counts as the time of instructions does. Gives whether the dispatch may go
// on; outside a dispatch always true.
bool within_dispatch_time(SkinEngine& engine);

// The two ways the dispatch budget runs out, with their messages: past the instructions, past the time.
void dispatch_instructions_ran_out(SkinEngine& engine);
void dispatch_time_ran_out(SkinEngine& engine);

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
