// A child of the two-writers test that changes a key blind: its store cannot read "storage.json" (every
// open of it fails, and with "unmarked" every look at its status too), it sets `key` to `text`, says
// "changed" and waits for "read" on its standard input. Then the file reads again: it prints what the key
// reads ("reads TEXT", "reads nothing") and what its flush answered ("flushed 1" or "flushed 0").

#include "framework/core/engine_thread.h"
#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using framework::core::sys::Call;

// Fails the calls on the small file while it is armed.
class UnreadableSmallFile final : public framework::core::sys::FaultHook {
public:
    explicit UnreadableSmallFile(bool unmarked) : m_unmarked(unmarked) { framework::core::sys::set_fault_hook(this); }
    ~UnreadableSmallFile() override { framework::core::sys::set_fault_hook(nullptr); }
    int before(Call call, const char* name) override {
        if (!m_is_armed || name == nullptr ||
            !std::string_view(name).ends_with(framework::storage::FILE_NAME))
            return 0;
        return call == Call::Open || (m_unmarked && call == Call::Status) ? EIO : 0;
    }
    void disarm() { m_is_armed = false; }

private:
    const bool m_unmarked;
    std::atomic<bool> m_is_armed{true};
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace framework;
    if (argc != 4)
        return 2;
    const std::string key = argv[1];
    const std::string text = argv[2];
    core::mark_engine_thread(true);
    log::set_file_output(false);
    UnreadableSmallFile unreadable(std::string_view(argv[3]) == "unmarked");
    storage::FileStorage store;
    // Never read in this run, so not held: the change goes through, in memory only.
    if (!store.set(key, text))
        return 3;
    if (!store.keeps_changes_in_memory())
        return 4;
    say("changed");
    std::string line;
    if (!std::getline(std::cin, line) || line != "read")
        return 5;
    unreadable.disarm();
    const auto now = store.get(key);
    say("reads " + now.value_or("nothing"));
    say(std::string("flushed ") + (store.flush(std::chrono::seconds(10)) ? "1" : "0"));
    return 0;
}
