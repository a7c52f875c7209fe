#pragma once
// The library test's engine thread, clock, locales, storage and toasts, with the history store made
// from the plays given. Plays are built with `play`.
// Test thread only (it is the engine thread).

#include "history/history_store.h"
#include "library/library_fixture.h"

#include <string>
#include <vector>

namespace tolvex::testing {

inline Play play(std::string key, Track played, std::uint64_t at_ms, bool in_app = true,
                 std::optional<std::uint64_t> source_ms = std::nullopt) {
    Play p;
    p.key = std::move(key);
    p.track = std::move(played);
    p.at_ms = at_ms;
    p.in_app = in_app;
    p.source_ms = source_ms;
    return p;
}

inline std::vector<std::string> keys_of(const std::vector<Play>& plays) {
    std::vector<std::string> keys;
    for (const auto& p : plays)
        keys.push_back(p.key);
    return keys;
}

class HistoryTest : public LibraryTest {
protected:
    void init_history(std::vector<Play> plays = {}) { history::init(std::move(plays)); }
    std::vector<Play> plays() const { return history::use_history().plays.get_untracked(); }
};

}  // namespace tolvex::testing
