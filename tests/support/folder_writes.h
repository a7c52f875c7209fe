#pragma once
// Waits for files in one folder to be made or written, through inotify: for a test whose awaited state
// moves only as another thread or process writes there (SDL's disk driver writing what the device
// played), so the test wakes at each write instead of at a wall-clock step. Test-only; one thread.

#include <chrono>
#include <filesystem>

namespace tolvex::testing {

class FolderWrites {
public:
    explicit FolderWrites(const std::filesystem::path& folder);
    ~FolderWrites();
    FolderWrites(const FolderWrites&) = delete;
    FolderWrites& operator=(const FolderWrites&) = delete;

    // Checks `done` after each write in the folder until it holds; false when it did not within `limit`,
    // a guard against a hang (not a timing).
    template <typename Predicate>
    [[nodiscard]] bool wait_until(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !next_write(left))
                return done();
        }
        return true;
    }

private:
    // Blocks until a file in the folder was made or written (true), or `limit` passed (false).
    bool next_write(std::chrono::milliseconds limit);

    int m_fd = -1;
};

}  // namespace tolvex::testing
