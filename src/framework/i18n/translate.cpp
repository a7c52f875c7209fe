#include "framework/i18n/translate.h"

#include "framework/i18n/catalog.h"
#include "framework/i18n/interface_locale.h"
#include "framework/log/log.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace framework::i18n {

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<const Catalog> catalog = std::make_shared<const Catalog>();
    std::optional<std::string> language;  // nothing until set or first read
    std::vector<std::pair<ListenerId, std::function<void(const std::string&)>>> listeners;
    ListenerId next_listener = 1;
};

// Never destroyed: views may still translate while the process exits.
State& state() {
    static State* instance = new State();
    return *instance;
}

// The catalog and the language, taken together under the lock.
std::pair<std::shared_ptr<const Catalog>, std::string> snapshot() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.language)
        s.language = interface_locale();
    return {s.catalog, *s.language};
}

PlaceholderSpacing spacing_for(std::string_view language) {
    return language.starts_with("zh") ? PlaceholderSpacing::latin_beside_han : PlaceholderSpacing::as_written;
}

}  // namespace

bool install_locale_tables(std::string_view json_text) {
    auto catalog = Catalog::parse(json_text);
    auto& s = state();
    if (!catalog) {
        log::warn(LOG_TARGET, "locales: " + catalog.error().text);
        std::lock_guard lock(s.mutex);
        s.catalog = std::make_shared<const Catalog>();
        return false;
    }
    std::lock_guard lock(s.mutex);
    s.catalog = std::make_shared<const Catalog>(std::move(*catalog));
    return true;
}

std::string language() {
    return snapshot().second;
}

void set_language(std::string_view tag) {
    auto& s = state();
    std::vector<std::function<void(const std::string&)>> to_tell;
    std::string changed;
    {
        std::lock_guard lock(s.mutex);
        if (s.language && *s.language == tag)
            return;
        s.language = std::string(tag);
        changed = *s.language;
        for (const auto& [id, listener] : s.listeners)
            to_tell.push_back(listener);
    }
    // Outside the lock, so a listener may look texts up or change the language again.
    for (const auto& listener : to_tell)
        listener(changed);
}

ListenerId on_language_change(std::function<void(const std::string&)> listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ListenerId id = s.next_listener++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void remove_language_listener(ListenerId id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

std::string tr(std::string_view key, std::initializer_list<Arg> args) {
    auto [catalog, tag] = snapshot();
    auto text = catalog->find(tag, key);
    // A miss shows the key: the user sees which text is missing rather than an empty label.
    if (!text)
        return std::string(key);
    return fill_placeholders(*text, args, spacing_for(tag));
}

std::string tr_count(std::string_view key, std::int64_t count, std::initializer_list<Arg> args) {
    auto [catalog, tag] = snapshot();
    auto text = catalog->find_counted(tag, key, count);
    if (!text)
        return std::string(key);
    std::vector<Arg> all(args);
    // An argument named "count" given by the caller (a formatted number) wins over the plain count.
    all.push_back(Arg{"count", std::to_string(count)});
    return fill_placeholders(*text, all, spacing_for(tag));
}

void reset_for_tests() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.catalog = std::make_shared<const Catalog>();
    s.language.reset();
    s.listeners.clear();
}

}  // namespace framework::i18n
