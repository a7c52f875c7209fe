#pragma once
// The values a modern skin's scripts keep across runs: one storage value per installed skin under
// "wal-store-" and the skin's id, a JSON object of texts. Read leniently (white space anywhere, a name given
// twice keeps its later value); an unreadable value is logged and the scripts start with none. A skin is
// outside input: a value above 64 KiB is neither read nor written (logged), and a script that changes its
// values every frame is written at most once a second, the last change always written (also when the
// skin goes away). Values the store could not read this time are read again as it can, with the scripts'
// changes of the run laid over them (UnreadScriptStore).
// Engine thread only (storage and the write timer).

#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/spawn.h"
#include "pages/modern/script_store_text.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvex::pages::modern {

inline constexpr const char* PERSIST_LOG_TARGET = "kyv_app_tolvex::persist";
inline constexpr std::chrono::milliseconds SCRIPT_STORE_WRITE_GAP{1000};

// The skin's stored values; nothing stored gives none silently, an unreadable value gives none and the
// warning "storage `<key>` is unreadable: <why>".
[[nodiscard]] ScriptStore load_script_store(std::string_view skin_id);

// The same, or nothing when the store could not read the kept text this time: it stays kept, the store
// refuses to write the key until a read finds it, and the host reads it again as the store can
// (persist/unread_records.h).
[[nodiscard]] std::optional<ScriptStore> read_kept_script_store(std::string_view skin_id);

// What the scripts changed while the skin's kept values could not be read, told apart from the defaults a
// script declares for a value it finds missing (the engine does not count those as a change of the
// store): a value that changed, or one that came in at an update step whose store had changed. What the
// skin's load put there answers finding no values at all, so it counts as defaults.
class UnreadScriptStore {
public:
    // `loaded`: the values once the skin's scripts are loaded.
    explicit UnreadScriptStore(ScriptStore loaded) : m_seen(std::move(loaded)) {}

    // At each update step, before the engine's change flag is cleared.
    void step(const ScriptStore& now, bool is_changed);
    // The kept values with the run's changes laid over them; a default of the run fills only a value the
    // kept ones lack.
    [[nodiscard]] ScriptStore laid_over(ScriptStore kept, const ScriptStore& now) const;

private:
    ScriptStore m_seen;  // the values at the last step
    std::set<std::string, std::less<>> m_changed;
};

class ScriptStoreWriter : public std::enable_shared_from_this<ScriptStoreWriter> {
public:
    // The timer of a held-back write runs under `owner` and ends with it.
    ScriptStoreWriter(std::string skin_id, framework::reactive::Owner owner);

    // The scripts changed their values: written now when the last write is at least a second old, else
    // held until that second has passed (a newer change replaces the held one).
    void changed(std::string text);
    // Writes the held change now, if any.
    void flush();
    [[nodiscard]] bool has_pending() const { return m_pending.has_value(); }
    [[nodiscard]] const std::string& key() const { return m_key; }

private:
    void write(std::string text);
    void arm_timer();

    std::string m_key;
    framework::reactive::Owner m_owner;
    std::optional<framework::tasks::Instant> m_last_write;
    std::optional<std::string> m_pending;
    framework::tasks::TaskHandle m_timer;
    bool m_refusal_logged = false;
    bool m_unread_logged = false;  // a write refused for a kept text not read yet: logged once
};

}  // namespace tolvex::pages::modern
