#include "persist/persist.h"

#include "framework/i18n/translate.h"
#include "framework/storage/storage.h"
#include "framework/storage/unreadable_copy.h"
#include "kit/toast/toast_host.h"
#include "persist/unread_records.h"

#include <set>
#include <utility>

namespace tolvex::persist {

namespace {

// The layer's state. Every storage call runs on the engine thread, so no lock guards it.
struct State {
    // Keys whose stored text could not be read at their last load and has not been copied aside yet.
    std::set<std::string, std::less<>> unreadable;
    // Keys whose write was refused in this run for a kept text not read yet, and logged.
    std::set<std::string, std::less<>> unread_refusals_logged;
    bool full_notice_given = false;  // a save was refused for lack of room in this run, and told
};

State& state() {
    static State* instance = new State();  // never destroyed: saves may run while the process exits
    return *instance;
}

std::string subject(std::string_view key) {
    return "storage `" + std::string(key) + "`";
}

// The user hears of a full storage once per run, as an error toast ("storage.full").
void give_full_notice() {
    auto& s = state();
    if (s.full_notice_given)
        return;
    s.full_notice_given = true;
    kit::toast_error(framework::i18n::tr(STORAGE_FULL_KEY));
}

// Before the first overwrite or removal of a key that was unreadable at load, its text goes to a side
// file. False when the text is still there and could not be copied: the caller then keeps it.
bool keep_unreadable_text(std::string_view key) {
    auto& s = state();
    auto found = s.unreadable.find(key);
    if (found == s.unreadable.end())
        return true;
    std::optional<std::string> text;
    const auto read = framework::storage::storage().read(key, [&text](std::string_view kept) { text.emplace(kept); });
    // A text that cannot be read now is still there: the store refuses the change anyway.
    if (read == framework::storage::ReadResult::Unreadable)
        return true;
    if (text) {
        // The side copy logs where the text went, or why it could not go.
        if (!framework::storage::set_aside_unreadable(key, *text, LOG_TARGET))
            return false;
    }
    s.unreadable.erase(found);
    return true;
}

// The storage service's kind of a refused set or remove, as this layer names it.
SaveFaultKind save_fault(framework::storage::SetError::Kind kind) {
    using Store = framework::storage::SetError::Kind;
    switch (kind) {
        case Store::Full:
            return SaveFaultKind::Full;
        case Store::NotUtf8:
            return SaveFaultKind::NotUtf8;
        case Store::Unread:
            return SaveFaultKind::Unread;
    }
    return SaveFaultKind::Unread;
}

// Every save of a key whose kept text was not read meets the same refusal until a load reads it (each
// change of a library saves it): the log hears it once per key and run. Other failures, each time.
bool worth_logging(std::string_view key, SaveFaultKind kind) {
    if (kind != SaveFaultKind::Unread)
        return true;
    return state().unread_refusals_logged.emplace(key).second;
}

// A key of a record that waits for a read: its save or removal brings the read forward. A key the store
// holds (its own load answered Unavailable) meets the store's refusal, which flush() counts; a key that
// was read is refused here, since it is written only together with the rest of its record.
std::optional<SaveError> awaited_refusal(std::string_view key) {
    if (!is_awaited(key))
        return std::nullopt;
    detail::read_again_soon(key);
    if (detail::was_unavailable(key))
        return std::nullopt;
    const auto unread = unread_key_of_record(key);
    if (!unread)
        return SaveError{SaveFaultKind::Unread, "kept as it is: its record could not be read in this run"};
    return SaveError{SaveFaultKind::Unread, "kept as it is: it is written only with `" + *unread +
                                                "`, whose stored text could not be read in this run"};
}

}  // namespace

std::expected<void, SaveError> storage_set(std::string_view key, std::string text) {
    auto& store = framework::storage::storage();
    if (auto refused = awaited_refusal(key))
        return std::unexpected(std::move(*refused));
    if (!keep_unreadable_text(key))
        return std::unexpected(
            SaveError{SaveFaultKind::NotCopiedAside, "not saved, so that its unreadable text is not lost"});
    auto stored = store.set(key, std::move(text));
    if (stored)
        return {};
    const SaveFaultKind kind = save_fault(stored.error().kind);
    if (kind == SaveFaultKind::Full)
        give_full_notice();
    return std::unexpected(SaveError{kind, std::move(stored.error().text)});
}

void persist_remove(std::string_view key) {
    auto& store = framework::storage::storage();
    if (auto refused = awaited_refusal(key)) {
        detail::log_refused_write(key, *refused);
        return;
    }
    if (!keep_unreadable_text(key)) {
        framework::log::error(LOG_TARGET, subject(key) + ": not removed, so that its unreadable text is not lost");
        return;
    }
    if (auto removed = store.remove(key); !removed)
        detail::log_refused_write(key, SaveError{save_fault(removed.error().kind), std::move(removed.error().text)});
}

void persist_save_string(std::string_view key, std::string_view text) {
    framework::json::Writer writer;
    writer.string(text);
    auto written = writer.finish();
    if (!written) {
        framework::log::warn(LOG_TARGET, subject(key) + ": " + written.error().text);
        return;
    }
    auto stored = storage_set(key, std::move(*written));
    if (!stored && worth_logging(key, stored.error().kind))
        framework::log::warn(LOG_TARGET, subject(key) + ": " + stored.error());
}

std::expected<std::string, LoadError> persist_load_string(std::string_view key) {
    return persist_load<std::string>(key);
}

bool is_marked_unreadable(std::string_view key) {
    return state().unreadable.contains(key);
}

namespace detail {

framework::storage::ReadResult read_text(std::string_view key, const std::function<void(std::string_view)>& visit) {
    const auto read = framework::storage::storage().read(key, visit);
    if (read == framework::storage::ReadResult::Absent)
        state().unreadable.erase(std::string(key));
    note_load(key, read == framework::storage::ReadResult::Unreadable);
    return read;
}

LoadError not_read(std::string_view key, framework::storage::ReadResult read) {
    // The store has logged and told a text it could not read; its key's mark, if any, stays.
    if (read == framework::storage::ReadResult::Unreadable)
        return LoadError{LoadFaultKind::Unavailable, subject(key) + " could not be read this time"};
    return LoadError{LoadFaultKind::Absent, subject(key) + " holds nothing"};
}

void note_readable(std::string_view key) {
    state().unreadable.erase(std::string(key));
    note_load(key, false);
}

LoadError note_unreadable(std::string_view key, std::string_view error) {
    std::string message = subject(key) + " is unreadable: " + std::string(error);
    framework::log::warn(LOG_TARGET, message);
    state().unreadable.insert(std::string(key));
    return LoadError{LoadFaultKind::Invalid, std::move(message)};
}

void log_write_failure(std::string_view key, std::string_view error) {
    framework::log::error(LOG_TARGET, subject(key) + ": " + std::string(error));
}

void log_refused_write(std::string_view key, const SaveError& error) {
    if (worth_logging(key, error.kind))
        log_write_failure(key, error.message);
}

}  // namespace detail

void reset_for_tests() {
    auto& s = state();
    s.unreadable.clear();
    s.unread_refusals_logged.clear();
    s.full_notice_given = false;
    detail::forget_unread_records();
}

}  // namespace tolvex::persist
