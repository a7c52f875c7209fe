#pragma once
// The test assembler of compiled skin scripts: readable text in, script file bytes out, with the mnemonics
// and class names of the engine's own tables. It also writes what no compiler would (counts that lie, cut
// files, bad indices, unknown opcodes, calls without their count word, raw bytes), so tests can build every
// hostile input they need. Test code only; never linked into the program.
//
//   version 23                              ; 21, 22 or 23 (any number is written)
//   class System                            ; a class table entry (versions 22, 23), or: class {GUID}
//   var sys System listen                   ; variable 0; "listen" sets the first flag, "create" the second
//   var n int 5                             ; int, float, double, bool, string, null, a class, @var, #type
//   var out string "out"                    ; a string constant becomes a string row
//   event sys onScriptLoaded start          ; an event row: variable, event (or Class.event), label or #offset
//   method System.getVolume                 ; a method row of its own (calls add theirs when first used)
//   start: push sys; push 5; push "text"    ; literals make constant variables: 5, 1.5 (double), 1.5f,
//          call System.setVolume argc 1     ;   "text", true, false, null; #n is a raw variable index
//          calln System.stop 0; pop; ret    ; every mnemonic of the opcode table; jmp/jz/jnz/callf take a
//          jmp start; jmp -5; bytes 04 FF   ;   label or a signed raw offset; bytes and word emit raw code
//   count methods 1000000                   ; write this count in place of the true one (any table)
//   codelength 99; truncate 40; trailer 00  ; lie about the code length, cut the file, add bytes after it
//   padto 1000                              ; add zero bytes after the code until the file has this size
//   magic XY                                ; other first two bytes
//
// A ";" ends a statement; what follows is another statement when it starts with a mnemonic or a label,
// otherwise a comment. Any thread.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::testing {

// The file bytes, or "line N: <problem>".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> assemble_maki(std::string_view source);

// As assemble_maki, failing the calling test (with the problem) when the text does not assemble.
[[nodiscard]] std::vector<std::uint8_t> assemble_maki_or_fail(std::string_view source);

}  // namespace tolvex::testing
