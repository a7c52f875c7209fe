// storage.json as the program meets it at start: the file image read by the store, then every stored
// record loaded by its owner in the root's order (settings, library, playlists, history, the kept queue
// and position, the per-track equalizer map, the found local files, window placements). Promises held:
// the store reads what the general JSON reader reads from the same image (texts, and references to the
// files of large values), and nothing it refuses; a
// damaged text costs its own record only (a warning, the owner's default, the text left as it was); a
// record that loads is saved as a text that loads back as the same record.

#include "framework/core/engine_thread.h"
#include "framework/desktop/window_placement.h"
#include "framework/json/parse.h"
#include "framework/json/read_value.h"
#include "framework/storage/file_stem.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_file.h"
#include "fuzz/support/fuzz_support.h"
#include "persist/kept_json.h"
#include "persist/kept_start.h"
#include "persist/persist.h"
#include "persist/track_eqs.h"
#include "persist/track_json.h"
#include "settings/settings_json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace storage = framework::storage;
namespace persist = tolvex::persist;
using tolvex::fuzz::check;

// The owner's load, then the record's way back: saved and loaded again, it is the same record.
template <class T>
void load_and_save(std::string_view key, const storage::Entries& entries) {
    auto record = persist::persist_load<T>(key);
    const bool is_stored = entries.contains(key);
    check(record.has_value() || !is_stored || persist::is_marked_unreadable(key),
          "an unreadable record was not marked for its side copy");
    if (!record)
        return;
    auto text = persist::write_stored(*record);
    check(text.has_value(), "a loaded record could not be saved");
    auto again = persist::read_stored<T>(*text);
    check(again.has_value(), "a saved record does not load");
    check(*again == *record, "a record changed on its way through storage");
}

// Each value as one text, so that two readings compare: "t" and the text, or "f", the file and its size.
using Described = std::map<std::string, std::string, std::less<>>;

Described described(const storage::Values& values) {
    Described out;
    for (const auto& [key, value] : values)
        out[key] = value.text ? "t" + *value.text : "f" + value.file + "/" + std::to_string(value.bytes);
    return out;
}

// The image read the general way, as the store falls back to for a shape its own road does not take.
std::optional<Described> general_values(std::string_view image) {
    framework::json::ParseOptions options;
    options.reject_duplicates = false;
    auto value = framework::json::parse(image, options);
    if (!value || !value->is_object())
        return std::nullopt;
    Described out;
    for (const auto& [key, element] : value->items()) {
        if (element.is_string()) {
            out[key] = "t" + element.get<std::string>();
            continue;
        }
        if (!element.is_object() || element.size() != 2 || !element.contains("file") || !element.contains("bytes"))
            return std::nullopt;
        const auto& file = element["file"];
        const auto& bytes = element["bytes"];
        if (!file.is_string() || !storage::is_plain_file_name(file.get<std::string>()) || !bytes.is_number_unsigned())
            return std::nullopt;
        out[key] = "f" + file.get<std::string>() + "/" + std::to_string(bytes.get<std::uint64_t>());
    }
    return out;
}

void check_kept_start(const persist::KeptStart& start) {
    if (!start.current_index) {
        check(!start.pending_seek && start.position_ms == 0, "a position without a current item");
        return;
    }
    check(*start.current_index < start.queue.size(), "the current item lies outside the queue");
    const auto& current = start.queue[*start.current_index];
    check(start.duration_ms == current.duration_ms, "the duration is not the current track's");
    if (current.duration_ms)
        check(start.position_ms <= *current.duration_ms, "the position lies beyond the track's end");
    check(start.pending_seek == (start.position_ms > 0 ? std::optional(start.position_ms) : std::nullopt),
          "the pending seek is not the position");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    framework::core::mark_engine_thread(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored = tolvex::fuzz::text_of(data, size);
    auto values = storage::decode_store(stored);
    const auto general = general_values(stored);
    check(values.has_value() == general.has_value(), "the store and the general reader disagree on the image");
    check(!values || described(*values) == *general, "the store read other values than the general reader");
    if (!values) {
        check(!values.error().empty(), "a store read error without a text");
        return 0;
    }
    auto image = storage::decode_store(storage::encode_store(*values));
    check(image.has_value() && described(*image) == described(*values), "the store's file image does not read back");

    // The records are loaded from the texts in the small file (a large value's file is not in the image).
    storage::Entries entries;
    for (const auto& [key, value] : *values) {
        if (value.text)
            entries.emplace(key, *value.text);
    }
    auto store = std::make_shared<storage::MemoryStorage>(entries);
    storage::install_storage(store);
    persist::reset_for_tests();

    load_and_save<tolvex::settings::Settings>(tolvex::settings::SETTINGS_KEY, entries);
    load_and_save<std::vector<tolvex::Track>>(persist::LIBRARY_KEY, entries);
    load_and_save<std::vector<tolvex::Playlist>>(persist::PLAYLISTS_KEY, entries);
    load_and_save<std::vector<tolvex::Play>>(persist::HISTORY_KEY, entries);
    load_and_save<tolvex::KeptQueue>(persist::QUEUE_KEY, entries);
    load_and_save<tolvex::KeptPosition>(persist::POSITION_KEY, entries);
    check_kept_start(persist::load_kept_start());
    load_and_save<tolvex::TrackEqs>(persist::TRACK_EQS_KEY, entries);
    (void)persist::load_track_eqs();
    load_and_save<std::vector<tolvex::Track>>(persist::LOCAL_FOUND_KEY, entries);
    for (const auto& [key, text] : entries) {
        if (!key.starts_with(framework::desktop::PLACEMENT_KEY_PREFIX))
            continue;
        const auto placement = framework::desktop::load_placement(
            std::string_view(key).substr(framework::desktop::PLACEMENT_KEY_PREFIX.size()));
        if (placement)
            check(framework::desktop::read_placement(framework::desktop::placement_text(*placement)) == placement,
                  "a window placement changed on its way through storage");
    }

    check(store->writes() == 0 && store->entries() == entries, "a load changed the stored texts");
    storage::install_storage(std::make_shared<storage::MemoryStorage>());
    return 0;
}
