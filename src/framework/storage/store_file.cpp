#include "framework/storage/store_file.h"

#include "framework/json/parse.h"
#include "framework/json/pull_reader.h"
#include "framework/json/read_value.h"
#include "framework/json/string_text.h"
#include "framework/storage/file_stem.h"

#include <optional>

namespace framework::storage {

namespace {

constexpr std::string_view REFERENCE_EXPECTED = "a string or a reference to a file of the store";

StoredValue inline_value(std::string text) {
    const std::uint64_t bytes = text.size();
    return StoredValue{std::make_shared<const std::string>(std::move(text)), {}, bytes};
}

// A member's value in the reference form: exactly "file" (a plain name) and "bytes", in any order.
bool read_reference(json::PullReader& reader, StoredValue& out) {
    std::optional<std::string> file;
    std::optional<std::uint64_t> bytes;
    const bool read = json::read_object(reader, [&](std::string name) {
        if (name == "file" && !file)
            return reader.read_string(file.emplace()) && is_plain_file_name(*file);
        if (name == "bytes" && !bytes)
            return reader.read_u64(bytes.emplace());
        return false;
    });
    if (!read || !file || !bytes)
        return false;
    out = StoredValue{nullptr, std::move(*file), *bytes};
    return true;
}

// The image as the program writes it, read in one pass without building a JSON value: a start that
// carries over a store with a large library inline spends most of its reading time here. Anything outside
// that shape gives nothing, and the general reader then reads the image or says exactly what is wrong.
std::optional<Values> read_plain_store(std::string_view image) {
    json::PullReader reader(image);
    Values values;
    const bool read = json::read_object(reader, [&](std::string name) {
        StoredValue value;
        if (reader.is_at('"')) {
            std::string text;
            if (!reader.read_string(text))
                return false;
            value = inline_value(std::move(text));
        } else if (!read_reference(reader, value)) {
            return false;
        }
        values.insert_or_assign(std::move(name), std::move(value));
        return true;
    });
    if (!read || !reader.at_end())
        return std::nullopt;
    return values;
}

// One member's value through the general reader.
json::Result read_member(const json::Value& element, StoredValue& out) {
    if (element.is_string()) {
        out = inline_value(element.get<std::string>());
        return {};
    }
    if (element.is_object() && element.size() == 2 && element.contains("file") && element.contains("bytes")) {
        const auto& file = element["file"];
        const auto& bytes = element["bytes"];
        if (file.is_string() && is_plain_file_name(file.get<std::string>()) && bytes.is_number_unsigned()) {
            out = StoredValue{nullptr, file.get<std::string>(), bytes.get<std::uint64_t>()};
            return {};
        }
    }
    return std::unexpected(json::invalid_type(element, REFERENCE_EXPECTED));
}

}  // namespace

std::string encode_store(const Values& values) {
    std::size_t size = 2;
    for (const auto& [key, value] : values)
        size += key.size() + (value.file.empty() ? value.bytes : value.file.size() + 32) + 6;
    std::string image;
    image.reserve(size + size / 8);  // room for the backslashes of the stored JSON texts
    image += '{';
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first)
            image += ',';
        first = false;
        json::append_quoted(image, key);
        image += ':';
        if (value.file.empty() && value.text) {
            json::append_quoted(image, *value.text);
            continue;
        }
        image += R"({"file":)";
        json::append_quoted(image, value.file);
        image += R"(,"bytes":)";
        image += std::to_string(value.bytes);
        image += '}';
    }
    image += '}';
    return image;
}

std::string encode_texts(const Entries& entries) {
    return encode_store(StoreMap(entries).values());
}

std::expected<Values, std::string> decode_store(std::string_view image) {
    if (auto plain = read_plain_store(image))
        return std::move(*plain);
    json::ParseOptions options;
    // Only a hand edit can repeat a key; the last one wins, as in any map, rather than losing the store.
    options.reject_duplicates = false;
    auto value = json::parse(image, options);
    if (!value)
        return std::unexpected(value.error().text);
    if (!value->is_object())
        return std::unexpected(json::invalid_type(*value, "a map").text);
    Values values;
    for (const auto& [key, element] : value->items()) {
        StoredValue member;
        if (auto read = read_member(element, member); !read)
            return std::unexpected(read.error().text);
        values.insert_or_assign(key, std::move(member));
    }
    return values;
}

}  // namespace framework::storage
