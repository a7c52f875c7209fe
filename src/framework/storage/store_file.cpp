#include "framework/storage/store_file.h"

#include "framework/json/parse.h"
#include "framework/json/pull_reader.h"
#include "framework/json/read_value.h"
#include "framework/json/string_text.h"

#include <optional>

namespace framework::storage {

namespace {

// The image as the program writes it, an object of string members, read in one pass without building a
// JSON value: a start with a large library spends most of its reading time here. Anything outside that
// shape (another kind of value, a bad escape, bytes that are not UTF-8) gives nothing, and the general
// reader then reads the image or says exactly what is wrong with it.
std::optional<Entries> read_plain_store(std::string_view image) {
    json::PullReader reader(image);
    Entries entries;
    // A repeated key keeps its last text.
    if (!json::read_text_members(reader, entries, json::RepeatedName::KeepLast) || !reader.at_end())
        return std::nullopt;
    return entries;
}

}  // namespace

std::string encode_store(const Entries& entries) {
    std::size_t size = 2;
    for (const auto& [key, text] : entries)
        size += key.size() + text.size() + 6;
    std::string image;
    image.reserve(size + size / 8);  // room for the backslashes of the stored JSON texts
    image += '{';
    bool first = true;
    for (const auto& [key, text] : entries) {
        if (!first)
            image += ',';
        first = false;
        json::append_quoted(image, key);
        image += ':';
        json::append_quoted(image, text);
    }
    image += '}';
    return image;
}

std::expected<Entries, std::string> decode_store(std::string_view image) {
    if (auto plain = read_plain_store(image))
        return std::move(*plain);
    json::ParseOptions options;
    // Only a hand edit can repeat a key; the last one wins, as in any map, rather than losing the store.
    options.reject_duplicates = false;
    auto value = json::parse(image, options);
    if (!value)
        return std::unexpected(value.error().text);
    Entries entries;
    auto result = json::read_value(*value, entries);
    if (!result)
        return std::unexpected(result.error().text);
    return entries;
}

}  // namespace framework::storage
