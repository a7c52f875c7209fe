#pragma once
// The persistence layer: every record kept between runs is one compact JSON text under one storage key,
// read when its owner is created (`persist_load`) and written whole after each change (`persist_save`).
// A missing key is silent; an unreadable text is a warning and the owner's default; a failed write is an
// error in the log, the change stays in memory and nothing is retried. Before the first overwrite (or
// removal) of a key whose text was unreadable at load, the old text is copied to a side file in the data
// folder, so one bad member never silently loses a whole library. A kept text the store could not read
// this time (an I/O error at the start) is Unavailable: the owner runs on its defaults, and the store
// refuses its saves and removals (an error here, naming the key, once per key and run: every later save
// meets the same refusal) until a load reads it, so the kept record stays untouched. An owner that hands
// its record to await_record (unread_records.h) reads it again as the store can read and lays the run's
// changes over it; while it waits, every key of the record is refused here, the ones that were read too.
// Engine thread only, like the storage service underneath.

#include "framework/core/error.h"
#include "framework/json/json.h"
#include "framework/log/log.h"
#include "framework/storage/storage.h"

#include <concepts>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::persist {

// Target of every record this layer logs.
inline constexpr std::string_view LOG_TARGET = "kyv_app_tolvex::persist";
// The localisation key of the toast that tells, once per run, that a save was refused for lack of room.
inline constexpr std::string_view STORAGE_FULL_KEY = "storage.full";

// How the stored text of a T is parsed. The default is the strict reader (a member given twice is an
// error). A record whose stored form lets a later member replace an earlier one of the same name
// specialises this with its own options. A large record read or written whole often may also give
//     static std::optional<T> read_direct(std::string_view text);
//     static std::optional<std::string> write_direct(const T& record);
// which work on the text straight and give exactly what the general reader and writer give, or nothing
// where the text (or record) is outside what they take; the general reader or writer then does the work.
template <class T>
struct StoredForm {
    static framework::json::ParseOptions parse_options() { return {}; }
};

template <class T>
concept HasDirectReader = requires(std::string_view text) {
    { StoredForm<T>::read_direct(text) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept HasDirectWriter = requires(const T& record) {
    { StoredForm<T>::write_direct(record) } -> std::same_as<std::optional<std::string>>;
};

// The record held by `text`: the text is parsed by the record's StoredForm and read by the record's
// `read_value`, found by argument-dependent lookup; a T starts value-initialised (its defaults).
template <class T>
[[nodiscard]] std::expected<T, framework::json::Error> read_stored(std::string_view text) {
    if constexpr (HasDirectReader<T>) {
        if (auto direct = StoredForm<T>::read_direct(text))
            return std::move(*direct);
    }
    auto value = framework::json::parse(text, StoredForm<T>::parse_options());
    if (!value)
        return std::unexpected(value.error());
    T record{};
    using framework::json::read_value;
    auto result = read_value(*value, record);
    if (!result)
        return std::unexpected(result.error());
    return record;
}

// The compact JSON text of a record through its `write_value`, or the writer's error (a float that is not
// finite has no JSON form).
template <class T>
[[nodiscard]] std::expected<std::string, framework::json::Error> write_stored(const T& record) {
    if constexpr (HasDirectWriter<T>) {
        if (auto direct = StoredForm<T>::write_direct(record))
            return std::move(*direct);
    }
    framework::json::Writer writer;
    using framework::json::write_value;
    write_value(writer, record);
    return writer.finish();
}

// Why a write changed nothing: the storage service's kinds, and this layer's own refusal.
enum class SaveFaultKind {
    Full,     // lasting: the store's quota, the storage service's "storage is full: ..."
    NotUtf8,  // lasting: the key or the text is no UTF-8 text (the storage service's words)
    // Passing: the key's kept text could not be read in this run (a failure of the moment), so the store
    // keeps it as it is until a read finds it (framework::storage::UNREAD_TEXT)
    Unread,
    // The key's unreadable text could not be copied aside first: "not saved, so that its unreadable text
    // is not lost"
    NotCopiedAside,
};
using SaveError = framework::core::Error<SaveFaultKind>;

// The lower write: stores `text` under `key`, first copying aside an unreadable text the key still holds.
// The run's first refusal by the quota also shows the error toast of STORAGE_FULL_KEY. Only persist_save
// and persist_save_string call it.
[[nodiscard]] std::expected<void, SaveError> storage_set(std::string_view key, std::string text);

// Removes `key` (nothing when it is absent), first copying aside an unreadable text it holds. A key whose
// kept text the store could not read this run stays (an error "storage `KEY`: ..." in the log).
void persist_remove(std::string_view key);

// True while `key` holds a text that its last load found unreadable and that has not been copied aside
// yet (by the first save or removal of the key).
[[nodiscard]] bool is_marked_unreadable(std::string_view key);

// Why a load gave no record.
enum class LoadFaultKind {
    Absent,       // no text is stored: silent
    Invalid,      // the stored text is no record (the warning "... is unreadable: ..."); it is copied aside
                  // before the key is first written over
    Unavailable,  // the store could not read the kept text this time: the key's saves are refused until a
                  // load reads it
};
using LoadError = framework::core::Error<LoadFaultKind>;

namespace detail {
// Hands the stored text under `key` to `visit` in place (it must not call the storage); a key that holds
// nothing also forgets that the key was unreadable.
framework::storage::ReadResult read_text(std::string_view key, const std::function<void(std::string_view)>& visit);
[[nodiscard]] LoadError not_read(std::string_view key, framework::storage::ReadResult read);
void note_readable(std::string_view key);
[[nodiscard]] LoadError note_unreadable(std::string_view key, std::string_view error);
void log_write_failure(std::string_view key, std::string_view error);
// Logs a refused write as log_write_failure does; an Unread refusal only the first time in the run for its
// key, since every later save of the key meets the same one until a load reads the text.
void log_refused_write(std::string_view key, const SaveError& error);
}  // namespace detail

// Reads the record under `key`, or says why there is none: Absent (silently), Invalid (warning "storage
// `KEY` is unreadable: ERROR") or Unavailable (the store logged and told it). The caller substitutes its
// default for each. The stored text is never changed by a load.
template <class T>
[[nodiscard]] std::expected<T, LoadError> persist_load(std::string_view key) {
    // Parsed where the storage holds the text: a large library is not copied first.
    std::optional<std::expected<T, framework::json::Error>> record;
    const auto read =
        detail::read_text(key, [&record](std::string_view text) { record.emplace(read_stored<T>(text)); });
    if (read != framework::storage::ReadResult::Found)
        return std::unexpected(detail::not_read(key, read));
    if (!*record)
        return std::unexpected(detail::note_unreadable(key, record->error().text));
    detail::note_readable(key);
    return std::move(**record);
}

// The record a load gave, or nothing whatever the reason, for a caller with one default for every case.
template <class T>
[[nodiscard]] std::optional<T> record_or_nothing(std::expected<T, LoadError> loaded) {
    if (!loaded)
        return std::nullopt;
    return std::move(*loaded);
}

// Writes the record whole under `key`. Failures are logged at error level as "storage `KEY`: ERROR" (a
// refusal to write over a text not read this run once per key) and never reach the caller; the stored
// text then keeps its previous value.
template <class T>
void persist_save(std::string_view key, const T& record) {
    auto text = write_stored(record);
    if (!text) {
        detail::log_write_failure(key, text.error().text);
        return;
    }
    auto stored = storage_set(key, std::move(*text));
    if (!stored)
        detail::log_refused_write(key, stored.error());
}

// Writes `text` as a JSON string under `key` at once. A failure is a warning in the log ("storage `KEY`:
// ERROR", a refusal to write over a text not read this run once per key) and never reaches the caller.
void persist_save_string(std::string_view key, std::string_view text);

// The JSON string under `key`, or why there is none, as persist_load.
[[nodiscard]] std::expected<std::string, LoadError> persist_load_string(std::string_view key);

// For tests: forgets which keys were unreadable, which refusals were logged and whether the storage-full
// toast was shown.
void reset_for_tests();

}  // namespace tolvex::persist
