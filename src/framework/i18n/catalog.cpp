#include "framework/i18n/catalog.h"

#include "framework/json/read_value.h"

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

}  // namespace

std::expected<Catalog, std::string> Catalog::parse(std::string_view json_text) {
    auto read = json::read_strict<std::map<std::string, LocaleTable>>(json_text);
    if (!read)
        return std::unexpected(read.error().text);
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
        auto dash = current.rfind('-');
        current.resize(dash == std::string::npos ? 0 : dash);
    }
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
        if (count == 1)
            if (auto found = texts->find(one_key); found != texts->end())
                return found->second;
        if (auto found = texts->find(key); found != texts->end())
            return found->second;
    }
    return std::nullopt;
}

}  // namespace framework::i18n
