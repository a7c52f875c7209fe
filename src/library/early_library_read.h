#pragma once
// EarlyLibraryRead: the kept library read ahead of the store. "tolvex.library" is read and parsed on a
// thread of its own from the data folder's store (read only, see framework/storage/early_value.h) while
// the Qt application starts, and the store's load takes the tracks only when the opened store still names
// the file and byte count they were read from (a value's file name is never given to another text).
// The launch wiring owns one and hands it to the root, which passes it to the store's load; the handle
// start() answers owns the thread, so the launcher keeping it for the run keeps the result, and dropping
// it (a start handed over to a running copy) joins the thread and leaves nothing to take.
// Main (engine) thread only; the read's thread writes only its own result, read after the join.

#include "persist/track.h"

#include <memory>
#include <optional>
#include <vector>

namespace tolvex::library {

class EarlyLibraryRead {
public:
    // Starts the read: once the data folder is checked, before anything reads the store. Nothing, and
    // nothing to take, when the data folder has no handle or no thread could be started.
    [[nodiscard]] std::shared_ptr<void> start();

    // The tracks when the read was started, its handle is still held, it made them, and the store still
    // names the file and byte count it read; nothing otherwise. Joins the read first; the first call takes
    // the result.
    [[nodiscard]] std::optional<std::vector<Track>> take();

private:
    struct Running;
    std::weak_ptr<Running> m_running;
};

}  // namespace tolvex::library
