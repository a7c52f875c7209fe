// The child of the crash test: writes to the file store in a loop and prints each counter value that it
// knows has reached the disk, until the test kills it. It continues from the counter the file already
// holds, so every run also opens a store that the previous kill interrupted.

#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"

#include <cstdio>
#include <string>

int main() {
    using namespace framework;
    core::mark_engine_thread(true);
    log::set_file_output(false);
    storage::FileStorage store;
    unsigned long long counter = 0;
    if (auto stored = store.get("crash.counter"))
        counter = std::stoull(*stored);
    // A value large enough that a kill often lands in the middle of writing the file.
    const std::string filler(256 * 1024, 'f');
    for (;;) {
        ++counter;
        auto text = std::to_string(counter);
        if (!store.set("crash.counter", text) || !store.set("crash.blob", text + ":" + filler))
            return 2;
        // Every third value is waited for; the others pile up into batched writes.
        if (counter % 3 == 0 && store.flush(std::chrono::seconds(10))) {
            std::printf("%llu\n", counter);
            std::fflush(stdout);
        }
    }
}
