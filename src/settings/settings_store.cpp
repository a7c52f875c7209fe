#include "settings/settings_store.h"

#include "framework/i18n/reactive_language.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/thread_slot.h"
#include "persist/persist.h"
#include "persist/theme_json.h"
#include "persist/unread_records.h"
#include "settings/language.h"
#include "settings/settings_json.h"
#include "settings/settings_overlay.h"

#include <utility>

namespace tolvex::settings {

namespace reactive = framework::reactive;

namespace {

struct Store {
    reactive::Signal<Settings> settings;
    reactive::Memo<themes::Appearance> appearance;
    reactive::Memo<ThemeChoice> theme;
    reactive::Memo<std::optional<std::string>> language;
    bool was_unreadable_at_start = false;
    // While the stored settings wait for a read: the members the run's changes set, laid over them then.
    std::optional<ChangedMembers> changed_while_unread;
};

const reactive::ThreadSlot<Store>& slot() {
    static const reactive::ThreadSlot<Store> instance(SETTINGS_MISSING_MESSAGE);
    return instance;
}

// The waiting settings' new read: the stored record with the run's changes over it becomes the record in
// use and is saved; a stored text that is now absent or unreadable leaves the run's record, saved (an
// unreadable one copied aside first, as at a start).
bool read_settings_again() {
    auto loaded = persist::persist_load<Settings>(SETTINGS_KEY);
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        return false;
    auto& store = slot().get();
    const ChangedMembers changed = store.changed_while_unread.value_or(ChangedMembers{});
    store.changed_while_unread.reset();
    if (persist::is_marked_unreadable(SETTINGS_KEY))
        store.was_unreadable_at_start = true;
    Settings run = store.settings.get_untracked();
    Settings next = loaded ? lay_changes_over(*loaded, Settings{}, run, changed) : std::move(run);
    store.settings.set(next);
    save_settings(next);
    return true;
}

}  // namespace

bool theme_choice_eq(const ThemeChoice& a, const ThemeChoice& b) {
    return a == b;
}

void init() {
    // Steps 1 to 3: nothing stored and an unreadable text both give the default record; only the second
    // leaves a warning. Nothing is written now: the stored text stays until the first change.
    auto loaded = persist::persist_load<Settings>(SETTINGS_KEY);
    bool was_unreadable = persist::is_marked_unreadable(SETTINGS_KEY);
    // A stored text that could not be read this time is read again as the store can, with what the user
    // changes meanwhile laid over it (settings_overlay.h).
    const bool is_unavailable = !loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable;
    // Steps 4 and 5: the signal, compared with the equality of Settings, goes into the slot before the
    // memos exist, so that anything their first runs reach already finds the store.
    auto settings = reactive::create_signal(loaded ? std::move(*loaded) : Settings{}, settings_eq);
    slot().set(Store{settings,
                     {},
                     {},
                     {},
                     was_unreadable,
                     is_unavailable ? std::optional<ChangedMembers>(ChangedMembers{}) : std::nullopt});
    if (is_unavailable)
        persist::await_record({std::string(SETTINGS_KEY)}, read_settings_again);
    // The localisation's language signal exists before the effect below first changes the language.
    (void)framework::i18n::language_signal();
    // Step 6: the three memos in this order; each reads the whole record and passes on only its slice.
    auto appearance =
        reactive::create_memo([settings] { return settings.with([](const Settings& s) { return s.theme; }); });
    auto theme = reactive::create_memo(
        [settings] {
            return settings.with([](const Settings& s) {
                return ThemeChoice{s.color_theme, s.custom_theme, s.saved_themes};
            });
        },
        theme_choice_eq);
    auto language =
        reactive::create_memo([settings] { return settings.with([](const Settings& s) { return s.language; }); });
    reactive::create_effect([language] { framework::i18n::set_language(effective_language(language.get())); });
    auto& store = slot().get();
    store.appearance = appearance;
    store.theme = theme;
    store.language = language;
}

void save_settings(const Settings& settings) {
    persist::persist_save(SETTINGS_KEY, settings);
}

void note_settings_change(const Settings& before, const Settings& after) {
    auto& store = slot().get();
    if (store.changed_while_unread)
        note_changed_members(before, after, *store.changed_while_unread);
}

bool settings_wait_for_a_read() {
    return slot().get().changed_while_unread.has_value();
}

reactive::Signal<Settings> use_settings_ctx() {
    return slot().get().settings;
}

Settings read_settings() {
    return use_settings_ctx().get();
}

reactive::Memo<themes::Appearance> appearance_memo() {
    return slot().get().appearance;
}

reactive::Memo<ThemeChoice> theme_choice_memo() {
    return slot().get().theme;
}

reactive::Memo<std::optional<std::string>> language_memo() {
    return slot().get().language;
}

bool settings_were_unreadable_at_start() {
    const auto& store = slot().get();
    return store.was_unreadable_at_start || store.changed_while_unread.has_value();
}

}  // namespace tolvex::settings
