/*
 * Finds which word of an enumeration a JSON value names and returns its position, which
 * read_enum() uses as an index into its own table.
 */
#include "framework/json/enum_words.h"

namespace framework::json::detail {

std::expected<std::size_t, Error> read_word(const Value& value, std::span<const std::string_view> words,
                                            std::string_view enum_name) {
    const std::string* word = nullptr;
    if (value.is_string()) {
        // Points into the value itself, in both forms, so nothing is copied.
        word = &value.get_ref<const std::string&>();
    } else if (value.is_object()) {
        // The object form of a word: {"word": null}.
        if (value.size() != 1)
            return std::unexpected(invalid_length(value.size(), "a map with a single key"));
        auto member = value.items().begin();
        if (!member.value().is_null())
            return std::unexpected(invalid_type(member.value(), "unit variant"));
        word = &member.key();
    } else {
        return std::unexpected(invalid_type(value, enum_name));
    }
    // The match is exact, case included, and the first equal word wins.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == *word)
            return i;
    return std::unexpected(unknown_variant(*word, words));
}

}  // namespace framework::json::detail
