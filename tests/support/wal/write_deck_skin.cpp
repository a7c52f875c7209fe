// Writes Deck, the modern skin the tests draw in code, as a .wal file, for the screenshot script:
//     write_deck_skin OUT.wal
// Test code only; never installed.

#include "support/wal/deck_skin_fixture.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_deck_skin OUT.wal\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << tolvex::testing::make_zip(tolvex::testing::deck_skin_files());
    return out.good() ? 0 : 1;
}
