// Runs the script loader's fuzz entry over generated inputs in the ordinary test run: valid scripts, every
// cut of one, seeded random flips of their bytes, and random buffers behind a valid header.

#include "support/wal/maki_assembler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Declared by hand with C linkage, which has to match the definition of the entry for the linker
// to find it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvex::wal {
namespace {

// The scripts differ in version because the header decides the layout: version 21 carries no class
// table. The second loops, raising n until it reaches 100, and the third calls onScriptLoaded from
// that event's own handler.
const char* const SCRIPTS[] = {
    R"(
        class System
        class Timer
        class List
        var sys System listen
        var t Timer listen create
        var l List create
        var out string "out"
        event sys onScriptLoaded start
        event t onTimer tick
        start: push sys; push "hello"; push out; call System.setPublicString argc 2; pop
               push t; push 0; call Timer.setDelay; pop; push t; call Timer.start; pop; ret
        tick: push l; push out; call List.addItem; pop; ret
    )",
    R"(
        version 21
        var sys System listen
        var n int 0
        event sys onScriptLoaded start
        start: push n; preinc; push 100; lt; jnz start; ret
    )",
    R"(
        version 22
        class System
        var sys System listen
        event sys onScriptLoaded start
        start: push sys; call System.onScriptLoaded; pop; ret
    )",
};

void run(const std::vector<std::uint8_t>& bytes) {
    (void)LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

TEST(LoaderFuzzEntry, takes_valid_cut_and_mutated_scripts) {
    // The fixed seed gives the same mutations on each run, so a failing input can be produced
    // again.
    std::mt19937 random(20240601);
    for (const char* source : SCRIPTS) {
        const auto bytes = testing::assemble_maki_or_fail(source);
        run(bytes);
        for (std::size_t length = 0; length < bytes.size(); ++length)
            run(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> mutated = bytes;
            // One to four writes. Positions may repeat and a byte may receive its old value, so
            // fewer bytes can really change.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f)
                mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
            run(mutated);
        }
    }
    for (int round = 0; round < 200; ++round) {
        // The version byte runs through 21, 22 and 23, so the buffers get past the header check
        // and into the tables.
        std::vector<std::uint8_t> bytes = {'F', 'G', 0, 0, static_cast<std::uint8_t>(21 + round % 3), 0, 0, 0};
        const std::size_t length = random() % 200;
        for (std::size_t i = 0; i < length; ++i)
            bytes.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 8));
        run(bytes);
    }
    // Nothing is asserted about results: the test passes when no input crashes the entry.
    SUCCEED();
}

}  // namespace
}  // namespace tolvex::wal
