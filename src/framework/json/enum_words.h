#pragma once
// Enumerations in JSON are lower-case words. A table lists each word with its member, in the order error
// texts name them; several words may stand for one member (an old word read as a new one), and the writer
// takes the first word of a member. A reader takes the word as a string, or an object whose only member is
// the word with null as its value. Any thread.

#include "framework/json/error.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace framework::json {

template <class E>
struct Word {
    std::string_view word;
    E value;
};

namespace detail {
// The position of the value's word in `words`, or the error naming every word.
[[nodiscard]] std::expected<std::size_t, Error> read_word(const Value& value, std::span<const std::string_view> words,
                                                          std::string_view enum_name);
}  // namespace detail

// Reads one of the table's words; `enum_name` ("enum Repeat") names the type when the value is no word at all.
template <class E>
[[nodiscard]] Result read_enum(const Value& value, E& out, std::type_identity_t<std::span<const Word<E>>> words,
                               std::string_view enum_name) {
    std::vector<std::string_view> names;
    names.reserve(words.size());
    for (const auto& word : words)
        names.push_back(word.word);
    auto index = detail::read_word(value, names, enum_name);
    if (!index)
        return std::unexpected(index.error());
    out = words[*index].value;
    return {};
}

// The first word of `value` in the table; empty when the table lacks it (a programming error that tests of
// each table catch).
template <class E>
std::string_view word_of(E value, std::type_identity_t<std::span<const Word<E>>> words) {
    for (const auto& word : words)
        if (word.value == value)
            return word.word;
    return {};
}

}  // namespace framework::json
