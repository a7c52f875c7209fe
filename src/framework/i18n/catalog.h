#pragma once
// Catalog: the locale tables (language tag -> key -> text) and the lookup through them. A key is looked up
// in the table of the language tag; if it is not there, the tag is shortened by its last "-" part and the
// lookup repeated ("pt-BR", then "pt"); when no shorter tag is left, English ("en") is tried once. Tags are
// matched without regard to ASCII case, as language tags are. Texts carry "%{name}" placeholders.
// Any thread once built: a catalog never changes.

#include "framework/i18n/placeholders.h"
#include "framework/json/error.h"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::i18n {

// Key -> text, one language.
using LocaleTable = std::map<std::string, std::string, std::less<>>;

class Catalog {
public:
    // No tables: every lookup misses.
    Catalog() = default;

    // Reads the tables: one JSON object keyed by language tag, each value a flat object of key -> text.
    // The error is the JSON reader's, with its kind.
    [[nodiscard]] static std::expected<Catalog, json::Error> parse(std::string_view json_text);

    // The tags tried for `tag`, in order: "es-MX" gives "es-MX", "es", "en".
    static std::vector<std::string> fallback_tags(std::string_view tag);

    // The text of `key` for `tag` through the fallback tags, before its placeholders are filled.
    std::optional<std::string_view> find(std::string_view tag, std::string_view key) const;
    // The same, preferring the "_one" variant of `key` when `count` is 1. Each table of the fallback is asked
    // for the variant and then for the key itself before the next, so the user's language wins over the
    // variant.
    std::optional<std::string_view> find_counted(std::string_view tag, std::string_view key, std::int64_t count) const;

    bool is_empty() const { return m_tables.empty(); }

private:
    const LocaleTable* table(std::string_view tag) const;

    std::map<std::string, LocaleTable, std::less<>> m_tables;  // keyed by the tag in lower case
};

}  // namespace framework::i18n
