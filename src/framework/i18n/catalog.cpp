/*
 * Builds a catalog from JSON text and answers key lookups by walking a list of fallback tags.
 * Parsing tries a quick one-pass reader first and turns to the strict reader only when that gives
 * nothing, so errors come from the strict one. Tags are lowered both when stored and when looked
 * up, and the two must stay alike or tables become unreachable. Found texts are views into the
 * catalog's own strings and must not outlive it.
 */
#include "framework/i18n/catalog.h"

#include "framework/json/pull_reader.h"
#include "framework/json/read_value.h"

#include <optional>

namespace framework::i18n {

namespace {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

constexpr std::string_view ENGLISH = "en";
constexpr std::string_view ONE_SUFFIX = "_one";

using Tables = std::map<std::string, LocaleTable>;

// The tables as they are written, an object of objects of strings, read in one pass without building a
// JSON value (the start reads every locale's table). Anything else, a name given twice included, gives
// nothing, and the strict reader then reads the text or names its fault.
std::optional<Tables> read_plain_tables(std::string_view json_text) {
    json::PullReader reader(json_text);
    Tables tables;
    const bool read = json::read_object(reader, [&](std::string tag) {
        LocaleTable table;
        return json::read_text_members(reader, table, json::RepeatedName::Refuse) &&
               tables.try_emplace(std::move(tag), std::move(table)).second;
    });
    // Text left over after the closing brace also refuses the quick result.
    if (!read || !reader.at_end())
        return std::nullopt;
    return tables;
}

}  // namespace

std::expected<Catalog, json::Error> Catalog::parse(std::string_view json_text) {
    std::optional<Tables> read = read_plain_tables(json_text);
    if (!read) {
        auto strict = json::read_strict<Tables>(json_text);
        if (!strict)
            return std::unexpected(std::move(strict.error()));
        read = std::move(*strict);
    }
    // Tags differing only in case pass the reader as separate names but share one key here. The
    // map yields "EN" before "en", so the "en" table replaces the other whole; their keys are not
    // merged.
    Catalog catalog;
    for (auto& [tag, table] : *read)
        catalog.m_tables.insert_or_assign(lower_ascii(tag), std::move(table));
    return catalog;
}

std::vector<std::string> Catalog::fallback_tags(std::string_view tag) {
    std::vector<std::string> tags;
    std::string current(tag);
    while (!current.empty()) {
        tags.push_back(current);
        // "zh-Hant-TW" is cut at 7 to "zh-Hant", then at 2 to "zh"; with no dash left the size
        // becomes 0 and the loop ends.
        auto dash = current.rfind('-');
        current.resize(dash == std::string::npos ? 0 : dash);
    }
    // The last tag pushed is the shortest, so "en-GB" already ends in "en" and gets no second one.
    // An empty tag yields just "en".
    if (tags.empty() || lower_ascii(tags.back()) != ENGLISH)
        tags.emplace_back(ENGLISH);
    return tags;
}

const LocaleTable* Catalog::table(std::string_view tag) const {
    auto found = m_tables.find(lower_ascii(tag));
    return found == m_tables.end() ? nullptr : &found->second;
}

std::optional<std::string_view> Catalog::find(std::string_view tag, std::string_view key) const {
    for (const auto& candidate : fallback_tags(tag)) {
        const LocaleTable* texts = table(candidate);
        if (!texts)
            continue;
        // An entry with an empty text still counts as found and stops the fallback.
        if (auto found = texts->find(key); found != texts->end())
            return found->second;
    }
    return std::nullopt;
}

std::optional<std::string_view> Catalog::find_counted(std::string_view tag, std::string_view key,
                                                      std::int64_t count) const {
    const std::string one_key = std::string(key) + std::string(ONE_SUFFIX);
    for (const auto& candidate : fallback_tags(tag)) {
        const LocaleTable* texts = table(candidate);
        if (!texts)
            continue;
        // Counts such as 0 or -1 skip the variant and use the plain key.
        if (count == 1)
            if (auto found = texts->find(one_key); found != texts->end())
                return found->second;
        if (auto found = texts->find(key); found != texts->end())
            return found->second;
    }
    return std::nullopt;
}

}  // namespace framework::i18n
