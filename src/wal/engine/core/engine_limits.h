#pragma once
// EngineLimits: every bound that keeps a downloaded script from freezing or exhausting the program. The
// per-run limits bound one handler; the per-dispatch budget bounds all script work started by one call
// from outside (an event, a tick, a player update), nested events and the work inside native calls
// included; the caps bound memory.
// Past a budget or a cap the running script is disabled and one error is recorded. Plain data.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tolvex::wal::engine {

struct EngineLimits {
    // Instructions of one handler run; script functions count against their handler.
    std::uint64_t instructions_per_run = 2'000'000;
    // Return offsets held by one run before a further CallFunction is refused.
    std::size_t call_depth = 512;
    // Handler runs in progress one inside another (the 65th is the last that starts).
    std::uint32_t event_depth = 64;
    // Cells of the value stack, all runs together: compiled code keeps a few per run, while a loop that
    // only pushes would fill memory within its instruction budgets. The stack is allocated at this size.
    std::size_t stack_cells = 65'536;
    // Instructions of all runs started by one call from outside, nested ones included.
    std::uint64_t instructions_per_dispatch = 20'000'000;
    // Wall-clock time for the same, read on the engine's clock every few thousand instructions and after
    // each native call, whose time counts as the instructions' does.
    std::chrono::milliseconds time_per_dispatch{250};
    // Values of one List or BitList (or entries of one PopupMenu).
    std::size_t list_values = 1'000'000;
    // Values of all lists and menus of the engine together, so many lists under the cap cannot add up.
    std::size_t all_list_values = 4'000'000;
    // Bytes of one text that a script makes.
    std::size_t text_bytes = 16 * 1024 * 1024;
    // Bytes that the engine's values and records hold together (texts in variables, lists, attached values
    // and on the stack, objects, parameters): a script under every other cap could still hold gigabytes.
    // The largest real skins hold a few megabytes.
    std::size_t held_bytes = 64 * 1024 * 1024;
    // Bytes the scripts may make between two counts of what the engine holds: each count walks every value,
    // so it comes only after this much was made (a long text's worth). The budget can be passed by this much.
    std::size_t held_bytes_recount = 16 * 1024 * 1024;
    // Bytes of the scripts' stored values (keys and values); the page host saves far less (64 KiB).
    std::size_t store_bytes = 4 * 1024 * 1024;
    // Objects alive at once; shared with the skin's object builders.
    std::size_t live_objects = 100'000;
    // Slots of the object table, freed slots included: ids are never reused, so a script that makes and
    // deletes objects forever must stop somewhere. A freed slot costs 16 bytes.
    std::size_t object_slots = 4'000'000;
    // Decoded instructions of all the engine's scripts together, 8 bytes each: real code takes about four
    // bytes per instruction, a script of one-byte instructions takes eight times its size. The largest skins
    // measured hold about 60,000.
    std::size_t code_instructions = 4'000'000;
    // Texts kept in the engine's error list; later ones are only logged.
    std::size_t kept_errors = 200;
};

// How often the run loop reads the clock for the time budget.
inline constexpr std::uint64_t CLOCK_CHECK_INTERVAL = 4096;

}  // namespace tolvex::wal::engine
