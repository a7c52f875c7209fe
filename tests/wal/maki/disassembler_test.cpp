/*
 * Assembles short sources, reads them back as script files and compares the disassembled code with
 * an exact listing, in which jump targets count from the end of the jump: at 0019, jz ends at
 * 001e, and 30 - 30 gives 0000.
 */
#include "wal/maki/disassembler.h"

#include "support/wal/maki_assembler.h"
#include "wal/maki/script_file.h"

#include <gtest/gtest.h>

namespace tolvex::wal::maki {
namespace {

std::string listing(std::string_view source) {
    const auto bytes = testing::assemble_maki_or_fail(source);
    const auto file = read_script_file(bytes);
    EXPECT_TRUE(file) << file.error();
    // A failed read is reported above and yields an empty listing, since file->code may not be
    // touched then.
    return file ? disassemble(file->code) : std::string();
}

TEST(Disassembler, lists_every_operand_form_and_bytes_that_are_no_instruction) {
    EXPECT_EQ(listing(R"(
        class System
        var sys System
        loop: push sys; call System.getVolume; call System.setVolume argc 1
        calln System.stop 0; jz loop; member int; new Timer; bytes 04; ret
    )"),
              "0000  push 0\n"
              "0005  call 0\n"
              "000a  call 1 argc 1\n"
              "0013  calln 2 0\n"
              "0019  jz -30 -> 0000\n"
              "001e  member 2\n"
              "0023  new 257\n"
              "0028  byte 0x04\n"
              "0029  ret\n");
}

TEST(Disassembler, leaves_a_short_backward_jump_after_a_call_alone) {
    // The jump's offset bytes read FF FF in the upper half, but its low half is no small count.
    EXPECT_EQ(listing("class System\nvar sys System\nback: push sys; call System.stop; jmp back"),
              "0000  push 0\n"
              "0005  call 0\n"
              "000a  jmp -15 -> 0000\n");
}

}  // namespace
}  // namespace tolvex::wal::maki
