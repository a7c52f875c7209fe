// Runs the interpreter's fuzz entry over generated inputs in the ordinary test run: handler offsets and
// bytecode from a seeded generator, biased towards real opcodes and small operands, and a few hand-made
// programs that loop, recurse and make objects.

#include "wal/maki/opcodes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvex::wal {
namespace {

void run(const std::vector<std::uint8_t>& bytes) {
    (void)LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

void word(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

TEST(InterpreterFuzzEntry, takes_generated_programs) {
    std::mt19937 random(7);
    const auto opcodes = maki::all_opcodes();
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::uint8_t> input;
        const std::size_t instructions = random() % 60;
        std::vector<std::uint8_t> code;
        for (std::size_t k = 0; k < instructions; ++k) {
            if (random() % 16 == 0) {
                code.push_back(static_cast<std::uint8_t>(random()));
                continue;
            }
            const maki::OpcodeInfo& info = opcodes[random() % opcodes.size()];
            code.push_back(info.byte);
            switch (info.operands) {
                case maki::OperandKind::None:
                    break;
                case maki::OperandKind::Offset:
                    word(code, static_cast<std::uint32_t>(static_cast<std::int32_t>(random() % 64) - 40));
                    break;
                case maki::OperandKind::Method:
                    word(code, random() % 34);
                    if (random() % 2)
                        word(code, maki::count_word(static_cast<std::uint16_t>(random() % 5)));
                    break;
                case maki::OperandKind::MethodAndCount:
                    word(code, random() % 34);
                    code.push_back(static_cast<std::uint8_t>(random() % 5));
                    break;
                case maki::OperandKind::TypeCode:
                    word(code, random() % 3 == 0 ? 256 + random() % 12 : random() % 8);
                    break;
                default:
                    word(code, random() % 20);
                    break;
            }
        }
        for (int i = 0; i < 8; ++i)
            input.push_back(static_cast<std::uint8_t>(i % 2 == 0 && !code.empty() ? random() % code.size() : 0));
        input.insert(input.end(), code.begin(), code.end());
        run(input);
    }
    // A loop that makes groups until its limit, and a function that calls itself.
    run({0, 0, 0, 0,    0, 0, 0, 0, 0x01, 0,    0,    0,    0,    0x01, 15,
         0, 0, 0, 0x18, 3, 0, 0, 0, 0x02, 0x12, 0xEB, 0xFF, 0xFF, 0xFF});
    run({0, 0, 0, 0, 0, 0, 0, 0, 0x19, 0xFB, 0xFF, 0xFF, 0xFF});
    SUCCEED();
}

}  // namespace
}  // namespace tolvex::wal
