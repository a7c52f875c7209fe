#pragma once
// A stable text listing of script bytecode, one instruction a line ("0012  call 3 argc 2"), decoded by the
// same table and count-word rule as the interpreter; bytes that are no instruction show as "byte 0x..".
// Used for debugging dumps and by tests; pure function; any thread.

#include <cstdint>
#include <span>
#include <string>

namespace tolvex::wal::maki {

[[nodiscard]] std::string disassemble(std::span<const std::uint8_t> code);

}  // namespace tolvex::wal::maki
