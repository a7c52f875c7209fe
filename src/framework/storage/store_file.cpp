#include "framework/storage/store_file.h"

#include "framework/json/parse.h"
#include "framework/json/read_value.h"
#include "framework/json/string_text.h"

#include <cstdint>
#include <optional>

namespace framework::storage {

namespace {

// The image as the program writes it, an object of string members, read in one pass without building a
// JSON value: a start with a large library spends most of its reading time here. Anything outside that
// shape (another kind of value, a bad escape, bytes that are not UTF-8) gives nothing, and the general
// reader then reads the image or says exactly what is wrong with it.
class PlainStoreReader {
public:
    explicit PlainStoreReader(std::string_view image) : m_text(image) {}

    std::optional<Entries> read() {
        Entries entries;
        skip_space();
        if (!take('{'))
            return std::nullopt;
        skip_space();
        if (take('}'))
            return finish(std::move(entries));
        for (;;) {
            std::string key;
            std::string text;
            skip_space();
            if (!read_string(key))
                return std::nullopt;
            skip_space();
            if (!take(':'))
                return std::nullopt;
            skip_space();
            if (!read_string(text))
                return std::nullopt;
            entries.insert_or_assign(std::move(key), std::move(text));  // a repeated key keeps its last text
            skip_space();
            if (take('}'))
                return finish(std::move(entries));
            if (!take(','))
                return std::nullopt;
        }
    }

private:
    std::optional<Entries> finish(Entries entries) {
        skip_space();
        if (m_at != m_text.size())
            return std::nullopt;
        return entries;
    }

    void skip_space() {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool take(char c) {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool read_string(std::string& out) {
        if (!take('"'))
            return false;
        for (;;) {
            // The run of plain bytes up to the next quotation mark or backslash is copied at once.
            std::size_t end = m_at;
            while (end < m_text.size() && m_text[end] != '"' && m_text[end] != '\\' &&
                   static_cast<unsigned char>(m_text[end]) >= 0x20)
                ++end;
            out.append(m_text.data() + m_at, end - m_at);
            m_at = end;
            if (m_at >= m_text.size())
                return false;
            const char c = m_text[m_at++];
            if (c == '"')
                return json::is_valid_utf8(out);
            if (c != '\\' || !read_escape(out))
                return false;  // a raw control character, or a bad escape
        }
    }

    bool read_escape(std::string& out) {
        if (m_at >= m_text.size())
            return false;
        switch (m_text[m_at++]) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return read_code_point(out);
            default:
                return false;
        }
    }

    std::optional<std::uint32_t> hex4() {
        if (m_text.size() - m_at < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    bool read_code_point(std::string& out) {
        auto unit = hex4();
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF))
            return false;
        std::uint32_t code = *unit;
        if (code >= 0xD800 && code <= 0xDBFF) {  // a high surrogate needs its low half
            if (!take('\\') || !take('u'))
                return false;
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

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
    if (auto plain = PlainStoreReader(image).read())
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
