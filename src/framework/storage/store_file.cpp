#include "framework/storage/store_file.h"

#include "framework/json/parse.h"
#include "framework/json/read_value.h"
#include "framework/json/string_text.h"

namespace framework::storage {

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
