/*
 * Moves keys between states by editing rows that are made on demand through row() and erased by
 * tidy() once they say nothing. A change made blind is stored in its key's row by change() and
 * handed out by take_blind(), and blind_change_wins() judges such a change against the file read.
 * set_refused() keeps an atomic count in step with the rows' refused flags, so that question needs
 * no look at the map.
 */
#include "framework/storage/key_states.h"

#include <cassert>
#include <ctime>

namespace framework::storage {

BlindChange blind_change_now(const std::optional<SmallFileMark>& seen) {
    // File times come from the kernel's coarse clock: a finer one could put a file written a moment after
    // the change before it.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return BlindChange{seen, static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec};
}

bool blind_change_wins(const BlindChange& change, const SmallFileMark& read) {
    if (change.seen)
        return *change.seen == read;
    // With no mark to compare, a missing file lets the change win. Otherwise, for a change made at
    // 500, a file changed at 499 loses to it and one changed at 500 keeps its text.
    return !read.exists || read.changed_ns < change.made_at_ns;
}

KeyState KeyStates::state(std::string_view key) const {
    if (m_rows.empty())
        return KeyState::Known;
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? KeyState::Known : found->second.state;
}

KeyStates::Row& KeyStates::row(std::string_view key) {
    auto found = m_rows.find(key);
    if (found == m_rows.end())
        found = m_rows.emplace(std::string(key), Row{}).first;
    return found->second;
}

void KeyStates::tidy(Rows::iterator found) {
    const Row& row = found->second;
    if (row.state == KeyState::Known && !row.has_refused_change && !row.is_failure_logged)
        m_rows.erase(found);
}

void KeyStates::set_refused(Row& row, bool refused) {
    // The count moves only when the flag flips: refusing one key twice adds 1, and the unsigned
    // count can't drop below zero.
    if (row.has_refused_change == refused)
        return;
    row.has_refused_change = refused;
    if (refused)
        m_refused.fetch_add(1, std::memory_order_relaxed);
    else
        m_refused.fetch_sub(1, std::memory_order_relaxed);
}

void KeyStates::hold(std::string_view key) {
    Row& found = row(key);
    if (found.state == KeyState::Known)
        found.state = KeyState::Held;
}

void KeyStates::release(std::string_view key) {
    if (m_rows.empty())
        return;
    const auto found = m_rows.find(key);
    if (found == m_rows.end())
        return;
    if (found->second.state == KeyState::Held)
        found->second.state = KeyState::Known;
    // Clearing this lets the next failed read be logged again. A refused change is left noted, and
    // then tidy() keeps the row.
    found->second.is_failure_logged = false;
    tidy(found);
}

void KeyStates::change(std::string_view key, std::optional<BlindChange> blind) {
    // With no rows there is no state or refusal to clear, so a plain change needn't allocate a
    // row.
    if (!blind && m_rows.empty())
        return;
    Row& found = row(key);
    found.state = blind ? KeyState::Blind : KeyState::Known;
    found.blind = blind.value_or(BlindChange{});
    set_refused(found, false);
    // This comes last because it may erase the row that `found` refers to.
    tidy(m_rows.find(key));
}

void KeyStates::refuse(std::string_view key) {
    set_refused(row(key), true);
}

void KeyStates::make_unreachable(std::string_view key) {
    row(key).state = KeyState::Unreachable;
}

void KeyStates::make_damaged(std::string_view key) {
    row(key).state = KeyState::Damaged;
}

std::vector<std::pair<std::string, BlindChange>> KeyStates::take_blind() {
    std::vector<std::pair<std::string, BlindChange>> blind;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // Step on before tidy() may erase the current row; erasing from a std::map leaves other
        // iterators valid.
        auto current = it++;
        if (current->second.state != KeyState::Blind)
            continue;
        blind.emplace_back(current->first, current->second.blind);
        current->second.state = KeyState::Known;
        tidy(current);
    }
    return blind;
}

bool KeyStates::note_failure_logged(std::string_view key) {
    Row& found = row(key);
    return !std::exchange(found.is_failure_logged, true);
}

void KeyStates::check_invariants() const {
#ifndef NDEBUG
    std::size_t refused = 0;
    for (const auto& [key, row] : m_rows) {
        refused += row.has_refused_change ? 1 : 0;
        assert(row.state != KeyState::Known || row.has_refused_change || row.is_failure_logged);
    }
    assert(refused == m_refused.load(std::memory_order_relaxed));
#endif
}

}  // namespace framework::storage
