#pragma once
// PullReader: reads JSON text token by token without building a Value, for the direct readers of records
// whose stored shape is known and large (a start spends its reading time in them). Each call answers false
// when the text does not hold what the caller asked for, or holds it in a form the reader does not take;
// the caller then hands the whole text to the general reader, which reads it or names the exact error.
// Whatever it does give is what the general reader gives for the same text. Any thread; one text per reader.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace framework::json {

class PullReader {
public:
    explicit PullReader(std::string_view text) : m_text(text) {}

    // Skips whitespace, then takes `c` when it stands there.
    bool take(char c) {
        skip_space();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Skips whitespace, then answers whether `c` stands there, without taking it.
    bool is_at(char c) {
        skip_space();
        return m_at < m_text.size() && m_text[m_at] == c;
    }
    // Skips whitespace, then takes the literal `null` when it stands there.
    bool take_null();
    // True when nothing but whitespace is left.
    bool at_end() {
        skip_space();
        return m_at == m_text.size();
    }

    // A string's decoded text into `out` (replacing what it held): escapes decoded, UTF-8 checked.
    bool read_string(std::string& out);
    // A string that holds no escape and no control character, as its raw bytes (not checked for UTF-8:
    // callers compare it against their own member names).
    bool read_plain_key(std::string_view& out);
    // A non-negative integer written without sign, fraction or exponent that fits 64 bits.
    bool read_u64(std::uint64_t& out);
    // Any number, as the double the general reader gives for it. False for a number beyond the double
    // range or too small to be read exactly the general reader's way.
    bool read_f64(double& out);

private:
    void skip_space() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return;
            ++m_at;
        }
    }
    // How a decoding step of a text ended: at its closing quotation mark, at a fault, out of room, or at
    // the end of the input (inside the text).
    enum class TextStop { Closed, Bad, Full, InputEnd };
    // The run of plain bytes being copied: where it began, and whether it holds a byte above ASCII.
    struct PlainRun {
        std::size_t start = 0;
        bool high = false;
    };
    // The rest of a text whose first run of plain bytes `out` holds, from the byte that ended that run.
    bool read_escaped_rest(std::string& out);
    // Decodes from where the reader stands into data[used..size), moving `used` on.
    TextStop decode_into(char* data, std::size_t& used, std::size_t size, PlainRun& run);
    std::optional<TextStop> decode_in_pieces(char* data, std::size_t& used, PlainRun& run);
    // The code point of the escape after a backslash, and of the low half that must follow a high surrogate.
    bool read_escape(std::uint32_t& code);
    bool read_code_point(std::uint32_t& code);
    bool hex4(std::uint32_t& out);

    std::string_view m_text;
    std::size_t m_at = 0;
};

// An object read member by member: `read_member(name)` reads the value after the name's colon and answers
// whether it took it. False for any other shape, as for every PullReader call.
template <class ReadMember>
[[nodiscard]] bool read_object(PullReader& reader, ReadMember&& read_member) {
    if (!reader.take('{'))
        return false;
    if (reader.take('}'))
        return true;
    do {
        std::string name;
        if (!reader.read_string(name) || !reader.take(':') || !read_member(std::move(name)))
            return false;
    } while (reader.take(','));
    return reader.take('}');
}

// Texts by name, in byte order: the store's entries, a locale's table.
using TextMap = std::map<std::string, std::string, std::less<>>;

// What a name given twice in one object does: the last text wins, or the object is not taken (the
// caller's general reader then names the fault).
enum class RepeatedName { KeepLast, Refuse };

// An object whose members are all strings, into `out` (added to what it holds); false for any other
// shape, as for every PullReader call.
[[nodiscard]] bool read_text_members(PullReader& reader, TextMap& out, RepeatedName repeated);

}  // namespace framework::json
