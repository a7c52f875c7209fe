#include "wal/maki/opcodes.h"

#include <array>

namespace tolvex::wal::maki {

namespace {

constexpr OpcodeInfo OPCODES[] = {
#define TOLVEX_MAKI_OPCODE(name, byte, mnemonic, operands, pops, pushes) \
    {#name, byte, mnemonic, OperandKind::operands, pops, pushes},
#include "wal/maki/opcodes.def"
#undef TOLVEX_MAKI_OPCODE
};

constexpr std::array<std::int16_t, 256> make_index() {
    std::array<std::int16_t, 256> index{};
    for (auto& slot : index)
        slot = -1;
    for (std::size_t i = 0; i < std::size(OPCODES); ++i)
        index[OPCODES[i].byte] = static_cast<std::int16_t>(i);
    return index;
}

constexpr std::array<std::int16_t, 256> BY_BYTE = make_index();

}  // namespace

std::span<const OpcodeInfo> all_opcodes() {
    return OPCODES;
}

const OpcodeInfo* opcode_info(std::uint8_t byte) {
    const std::int16_t at = BY_BYTE[byte];
    return at < 0 ? nullptr : &OPCODES[at];
}

const OpcodeInfo* opcode_by_mnemonic(std::string_view mnemonic) {
    for (const OpcodeInfo& info : OPCODES) {
        if (info.mnemonic == mnemonic)
            return &info;
    }
    return nullptr;
}

}  // namespace tolvex::wal::maki
