// A child of the two-writers test: opens the data folder's store, says "open", waits for "go" on its
// standard input, then sets values under its own prefix, flushing every third, and prints each one a
// flush answered true for ("kept N": every value up to N is on the disk). It prints "in use" when the
// store tells that another copy writes it.

#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/storage.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace framework;
    if (argc != 3)
        return 2;
    const std::string prefix = argv[1];
    const int count = std::stoi(argv[2]);
    core::mark_engine_thread(true);
    log::set_file_output(false);
    storage::set_health_listener([](const storage::StoreHealth& health) {
        if (health.kind == storage::HealthKind::InUse) {
            std::printf("in use\n");
            std::fflush(stdout);
        }
    });
    {
        storage::FileStorage store;
        (void)store.get(prefix + ".0");
        std::printf("open\n");
        std::fflush(stdout);
        std::string line;
        if (!std::getline(std::cin, line) || line != "go")
            return 3;
        const std::string filler(6000, 'f');
        for (int i = 0; i < count; ++i) {
            const std::string text = std::to_string(i);
            if (!store.set(prefix + "." + text, text) || !store.set(prefix + ".large", text + ":" + filler))
                return 4;
            if (i % 3 == 2 && store.flush(std::chrono::seconds(10))) {
                std::printf("kept %d\n", i);
                std::fflush(stdout);
            }
        }
    }
    storage::set_health_listener(nullptr);
    return 0;
}
