/*
 * Loads a skin's stored script values, tracks what changed while the stored text could not be
 * read, and writes changes back at a limited rate. In the writer, changed() either writes at once
 * or holds the text and arms a timer whose flush() writes it; both ways end in write(), which
 * records the time. The writer has to be owned by a shared_ptr, since the timer reaches it through
 * a weak pointer.
 */
#include "pages/modern/script_store.h"

#include "framework/log/log.h"
#include "framework/storage/storage.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/task.h"

#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;

std::optional<ScriptStore> read_kept_script_store(std::string_view skin_id) {
    const std::string key = script_store_key(skin_id);
    // Stays empty when the callback does not run, which tells "nothing stored" from a text that
    // was read but did not parse.
    std::optional<std::expected<ScriptStore, std::string>> store;
    const auto read =
        fw::storage::storage().read(key, [&store](std::string_view text) { store.emplace(read_script_store(text)); });
    if (read == fw::storage::ReadResult::Unreadable)
        return std::nullopt;
    if (!store)
        return ScriptStore{};
    if (!*store) {
        fw::log::warn(PERSIST_LOG_TARGET, "storage `" + key + "` is unreadable: " + store->error());
        return ScriptStore{};
    }
    return std::move(**store);
}

ScriptStore load_script_store(std::string_view skin_id) {
    return read_kept_script_store(skin_id).value_or(ScriptStore{});
}

void UnreadScriptStore::step(const ScriptStore& now, bool is_changed) {
    if (now == m_seen)
        return;
    for (const auto& [name, value] : now) {
        const auto seen = m_seen.find(name);
        // A default only ever comes in for a value that is missing; it never changes one.
        if (seen == m_seen.end() ? is_changed : seen->second != value)
            m_changed.insert(name);
    }
    m_seen = now;
}

// With kept a=1, b=2, present a=5, b=9, c=3 and only a marked as changed, the result is a=5, b=2,
// c=3.
ScriptStore UnreadScriptStore::laid_over(ScriptStore kept, const ScriptStore& now) const {
    for (const auto& [name, value] : now) {
        if (m_changed.contains(name))
            kept.insert_or_assign(name, value);
        else
            kept.try_emplace(name, value);
    }
    return kept;
}

ScriptStoreWriter::ScriptStoreWriter(std::string skin_id, fw::reactive::Owner owner)
    : m_key(script_store_key(skin_id)), m_owner(owner) {}

void ScriptStoreWriter::changed(std::string text) {
    if (text.size() > MAX_SCRIPT_STORE_BYTES) {
        // The values stay in the engine; storage keeps the last accepted ones.
        m_pending.reset();
        if (!m_refusal_logged)
            fw::log::error(PERSIST_LOG_TARGET, "storage `" + m_key + "`: " + script_store_too_large(text.size()));
        m_refusal_logged = true;
        return;
    }
    const auto now = fw::tasks::clock().now();
    if (!m_last_write || now - *m_last_write >= SCRIPT_STORE_WRITE_GAP) {
        // A held text is older than this one; left in place, the timer would later write it over
        // the newer values.
        m_pending.reset();
        write(std::move(text));
        return;
    }
    // After a write at 0 ms, a change at 400 ms waits for 1000 ms; one at 700 ms replaces the held
    // text without moving that deadline.
    m_pending = std::move(text);
    arm_timer();
}

void ScriptStoreWriter::flush() {
    if (!m_pending)
        return;
    std::string text = std::move(*m_pending);
    m_pending.reset();
    write(std::move(text));
}

void ScriptStoreWriter::write(std::string text) {
    // Recorded before the attempt, so a refused write also starts the gap and a failing store is
    // not tried on every change.
    m_last_write = fw::tasks::clock().now();
    if (auto set = fw::storage::storage().set(m_key, std::move(text)); !set) {
        // Refused for a kept text not read yet, every write meets the same refusal until a read finds it.
        const bool is_unread = set.error().kind == fw::storage::SetError::Kind::Unread;
        if (!is_unread || !m_unread_logged)
            fw::log::error(PERSIST_LOG_TARGET, "storage `" + m_key + "`: " + set.error().text);
        m_unread_logged = m_unread_logged || is_unread;
        return;
    }
    // A successful write lets the next too-large text be logged again.
    m_refusal_logged = false;
}

void ScriptStoreWriter::arm_timer() {
    if (m_timer.is_running() || !m_owner.is_alive())
        return;
    // m_last_write is set here: without an earlier write, changed() writes at once and never arms
    // the timer.
    const auto deadline = *m_last_write + SCRIPT_STORE_WRITE_GAP;
    // Weak, so a sleeping timer does not keep the writer alive. A text still held when the writer
    // is dropped needs a flush() first.
    std::weak_ptr<ScriptStoreWriter> weak = weak_from_this();
    m_timer = fw::tasks::spawn_local(
        [weak, deadline]() -> fw::tasks::Task<> {
            co_await fw::tasks::sleep_until(deadline);
            if (const auto writer = weak.lock())
                writer->flush();
        },
        m_owner);
}

}  // namespace tolvex::pages::modern
