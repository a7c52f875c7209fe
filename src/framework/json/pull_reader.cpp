#include "framework/json/pull_reader.h"

#include "framework/core/hex_digit.h"
#include "framework/core/in_parallel.h"
#include "framework/core/utf8_repair.h"
#include "framework/json/exact_powers_of_ten.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace framework::json {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A text this long is given room for all that is left of the input before it grows again.
constexpr std::size_t LONG_TEXT_BYTES = 256 * 1024;

// A text whose input goes on for this many bytes more is decoded in pieces of about this size at once.
constexpr std::size_t PIECE_BYTES = 1024 * 1024;
// How far past its share's start a piece looks for a place to begin before it joins the piece before.
constexpr std::size_t SPLIT_SEARCH_BYTES = 4096;

// Whether a text's character, and any escape, ends with this byte: ASCII, and not a backslash, `u` or a
// hex digit (the bytes an escape goes on after).
bool splits_after(unsigned char c) {
    return c < 0x80 && c != '\\' && c != 'u' && !core::hex_digit_value(static_cast<char>(c));
}

// Bytes that end a run of plain string text: the closing quotation mark, a backslash, a control character.
bool ends_run(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20;
}

// The UTF-8 form of a code point (never a surrogate) at `to`; gives its length, one to four bytes.
std::size_t put_utf8(char* to, std::uint32_t code) {
    if (code < 0x80) {
        to[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        to[0] = static_cast<char>(0xC0 | (code >> 6));
        to[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (code >> 12));
        to[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | (code >> 18));
    to[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// A Block is BLOCK_BYTES of string text, loaded from and stored to any address. plain_prefix(block) gives
// how many of its bytes come before the first quotation mark, backslash or control character
// (BLOCK_BYTES when none does), with whether any of those is above ASCII. Branch-free, so a text of short
// runs between escapes costs no mispredicted jump per run. Without a block form, texts are looked at a
// byte at a time.
#if defined(__SSE2__)
constexpr bool HAS_BLOCKS = true;
constexpr std::size_t BLOCK_BYTES = 16;
using Block = __m128i;

Block load_block(const char* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

void store_block(char* to, Block bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

std::size_t plain_prefix(Block bytes, bool& high) {
    const __m128i controls = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))), controls);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops)) | (1u << BLOCK_BYTES);
    const int plain = std::countr_zero(mask);
    high = (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & ((1u << plain) - 1)) != 0;
    return static_cast<std::size_t>(plain);
}
#else
constexpr bool HAS_BLOCKS = std::endian::native == std::endian::little;
constexpr std::size_t BLOCK_BYTES = sizeof(std::uint64_t);
using Block = std::uint64_t;

Block load_block(const char* from) {
    Block word = 0;
    std::memcpy(&word, from, sizeof word);
    return word;
}

void store_block(char* to, Block word) {
    std::memcpy(to, &word, sizeof word);
}

constexpr std::uint64_t ONE_BYTES = 0x0101010101010101ULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;

// Eight bytes of text read as one little-endian word: a byte's top bit is set in the answer exactly when
// some byte up to it is a quotation mark, a backslash or below 0x20, so the lowest one set is the first
// stop (a borrow only ever flags bytes above a true one).
std::uint64_t stop_bytes(std::uint64_t word) {
    const std::uint64_t quotes = word ^ (ONE_BYTES * '"');
    const std::uint64_t backslashes = word ^ (ONE_BYTES * '\\');
    return ((quotes - ONE_BYTES) & ~quotes) | ((backslashes - ONE_BYTES) & ~backslashes) |
           ((word - ONE_BYTES * 0x20) & ~word);
}

std::size_t plain_prefix(Block word, bool& high) {
    const std::uint64_t stops = stop_bytes(word) & HIGH_BITS;
    const int plain = stops == 0 ? 8 : std::countr_zero(stops) / 8;
    const std::uint64_t plain_bytes = plain == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * plain)) - 1;
    high = (word & HIGH_BITS & plain_bytes) != 0;
    return static_cast<std::size_t>(plain);
}
#endif

// Room a decoding step may use past its text's end: a block and the longest decoded escape (four bytes).
constexpr std::size_t MARGIN = BLOCK_BYTES + 4;

// The end of the run of plain string bytes from `at`: the first quotation mark, backslash or control
// character, or the end of the text. A block is looked at a time (most stored text is plain); `high`
// gathers the bytes' top bits, so a caller knows whether the run needs a UTF-8 check.
std::size_t plain_run_end(std::string_view text, std::size_t at, unsigned char& high) {
    if constexpr (HAS_BLOCKS) {
        while (text.size() - at >= BLOCK_BYTES) {
            bool block_high = false;
            const std::size_t plain = plain_prefix(load_block(text.data() + at), block_high);
            if (block_high)
                high = 0x80;
            at += plain;
            if (plain < BLOCK_BYTES)
                return at;
        }
    }
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (ends_run(c))
            break;
        high |= c;
        ++at;
    }
    return at;
}

}  // namespace

bool PullReader::take_null() {
    skip_space();
    if (m_text.substr(m_at, 4) != "null")
        return false;
    m_at += 4;
    return true;
}

bool PullReader::read_plain_key(std::string_view& out) {
    if (!take('"'))
        return false;
    unsigned char high = 0;
    const std::size_t end = plain_run_end(m_text, m_at, high);
    if (end == m_text.size() || m_text[end] != '"')
        return false;
    out = m_text.substr(m_at, end - m_at);
    m_at = end + 1;
    return true;
}

bool PullReader::read_string(std::string& out) {
    if (!take('"'))
        return false;
    // Most texts (a track's members) hold no escape: their one run of plain bytes is the whole text.
    unsigned char high = 0;
    const std::size_t end = plain_run_end(m_text, m_at, high);
    const std::string_view run = m_text.substr(m_at, end - m_at);
    if ((high & 0x80) != 0 && !core::is_valid_utf8(run))
        return false;
    out.assign(run);
    m_at = end;
    if (m_at < m_text.size() && m_text[m_at] == '"') {
        ++m_at;
        return true;
    }
    return read_escaped_rest(out);
}

// The rest of a text that holds escapes (the library inside the storage image holds one or two in every
// ten bytes), decoded straight into the text's own room. A text already long whose input goes on for
// megabytes is first tried in pieces at once (decode_in_pieces); otherwise, or when that declines, it
// is decoded here in one pass.
bool PullReader::read_escaped_rest(std::string& out) {
    PlainRun run{m_at, false};
    bool tried_pieces = false;
    for (;;) {
        const std::size_t had = out.size();
        const std::size_t left = m_text.size() - m_at;
        const bool long_text = had >= LONG_TEXT_BYTES;
        // No escape decodes to more bytes than it is written with, so what is left of the input bounds
        // the text; a short text grows by doubling, and a long one takes all of that room at once (its
        // pages that are never written cost no memory).
        const std::size_t room = (long_text ? left : std::min(left, std::max<std::size_t>(had, 64))) + MARGIN;
        TextStop stop = TextStop::Full;
        out.resize_and_overwrite(had + room, [&](char* data, std::size_t size) {
            std::size_t used = had;
            if (long_text && !tried_pieces) {
                tried_pieces = true;
                if (const auto in_pieces = decode_in_pieces(data, used, run)) {
                    stop = *in_pieces;
                    return used;
                }
            }
            stop = decode_into(data, used, size, run);
            return used;
        });
        if (stop != TextStop::Full)
            return stop == TextStop::Closed;
    }
}

// A block of bytes is copied at a time and the text's end moved past the plain ones, so a run costs no
// call and no growth check of its own. A run holding a byte above ASCII is checked as UTF-8 on its own,
// which is the same as checking the whole text, since an escape always decodes to whole characters.
// Never writes more bytes than it reads, nor a block past the input's end, so a piece of the input
// decoded at its own offset stays inside its own share of the room.
PullReader::TextStop PullReader::decode_into(char* data, std::size_t& used_out, std::size_t size, PlainRun& run) {
    // Kept in locals: the bytes written through `data` could otherwise alias them, and each would be read
    // again from memory after every store.
    std::size_t used = used_out;
    std::size_t at = m_at;
    std::size_t run_start = run.start;
    bool high = run.high;
    const char* const text = m_text.data();
    const std::size_t text_size = m_text.size();
    const auto finish = [&](TextStop stop) {
        used_out = used;
        m_at = at;
        run = {run_start, high};
        return stop;
    };
    const auto run_is_text = [&] { return !high || core::is_valid_utf8(m_text.substr(run_start, at - run_start)); };
    while (size - used >= MARGIN) {
        if (HAS_BLOCKS && text_size - at >= BLOCK_BYTES) {
            // The whole block is copied; only its plain bytes are kept.
            const Block block = load_block(text + at);
            store_block(data + used, block);
            bool block_high = false;
            const std::size_t plain = plain_prefix(block, block_high);
            high = high || block_high;
            used += plain;
            at += plain;
            if (plain == BLOCK_BYTES)
                continue;
        } else {
            if (at >= text_size)
                return finish(run_is_text() ? TextStop::InputEnd : TextStop::Bad);
            const auto c = static_cast<unsigned char>(text[at]);
            if (!ends_run(c)) {
                high = high || c >= 0x80;
                data[used++] = static_cast<char>(c);
                ++at;
                continue;
            }
        }
        // A quotation mark, a backslash or a control character ends the run.
        if (!run_is_text())
            return finish(TextStop::Bad);
        const char c = text[at++];
        if (c == '"')
            return finish(TextStop::Closed);
        std::uint32_t code = 0;
        m_at = at;
        if (c != '\\' || !read_escape(code))
            return finish(TextStop::Bad);  // a raw control character, or a bad escape
        at = m_at;
        used += put_utf8(data + used, code);
        run_start = at;
        high = false;
    }
    return finish(TextStop::Full);
}

// The rest of the input cut into pieces, each decoded on its own thread into its own share of the room
// (the share its bytes take in the input, which its decoded text never outgrows), then moved up against
// the one before. A piece starts after a byte that no escape and no character goes on past: not a
// backslash, `u` or a hex digit, and ASCII. Inside a text every such place is between two characters, so
// a piece that began where the text stood when its predecessor reached it decodes exactly what one pass
// would; the text ends in the first piece that does not run to its end. What follows the text (the rest
// of the input) is decoded by the later pieces for nothing and dropped. Nothing when the input is not
// worth cutting, or when the text does not end the way a pass would end it; the caller then makes that
// pass from where it stood.
std::optional<PullReader::TextStop> PullReader::decode_in_pieces(char* data, std::size_t& used, PlainRun& run) {
    const std::size_t left = m_text.size() - m_at;
    const std::size_t count = core::pieces_for(left, PIECE_BYTES);
    if (count < 2)
        return std::nullopt;
    std::vector<std::size_t> starts{m_at};
    for (std::size_t k = 1; k < count; ++k) {
        std::size_t at = std::max(m_at + k * (left / count), starts.back() + 1);
        const std::size_t give_up = std::min(m_text.size(), at + SPLIT_SEARCH_BYTES);
        while (at < give_up && !splits_after(static_cast<unsigned char>(m_text[at - 1])))
            ++at;
        if (at < give_up)
            starts.push_back(at);
    }
    if (starts.size() < 2)
        return std::nullopt;

    struct Piece {
        std::size_t at = 0;    // where its reader stopped
        std::size_t used = 0;  // the end of its decoded bytes in the room
        TextStop stop = TextStop::Bad;
        PlainRun run;
    };
    std::vector<Piece> pieces(starts.size());
    // Where an input byte's share of the room begins.
    const auto share = [&, base = used](std::size_t input_at) { return base + (input_at - m_at); };
    core::in_parallel(pieces.size(), [&](std::size_t k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : m_text.size();
        PullReader reader(m_text.substr(0, end));
        reader.m_at = starts[k];
        Piece& piece = pieces[k];
        piece.run = k == 0 ? run : PlainRun{starts[k], false};
        piece.used = share(starts[k]);
        piece.stop = reader.decode_into(data, piece.used, share(end) + MARGIN, piece.run);
        piece.at = reader.m_at;
    });

    std::size_t end_used = pieces[0].used;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        if (k > 0) {
            const std::size_t from = share(starts[k]);
            std::memmove(data + end_used, data + from, piece.used - from);
            end_used += piece.used - from;
        }
        if (piece.stop == TextStop::InputEnd && k + 1 < pieces.size())
            continue;
        if (piece.stop != TextStop::Closed)
            return std::nullopt;
        used = end_used;
        m_at = piece.at;
        run = piece.run;
        return TextStop::Closed;
    }
    return std::nullopt;
}

bool PullReader::read_escape(std::uint32_t& code) {
    if (m_at >= m_text.size())
        return false;
    switch (m_text[m_at++]) {
        case '"':
            code = '"';
            return true;
        case '\\':
            code = '\\';
            return true;
        case '/':
            code = '/';
            return true;
        case 'b':
            code = '\b';
            return true;
        case 'f':
            code = '\f';
            return true;
        case 'n':
            code = '\n';
            return true;
        case 'r':
            code = '\r';
            return true;
        case 't':
            code = '\t';
            return true;
        case 'u':
            return read_code_point(code);
        default:
            return false;
    }
}

bool PullReader::hex4(std::uint32_t& out) {
    if (m_text.size() - m_at < 4)
        return false;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto digit = core::hex_digit_value(m_text[m_at++]);
        if (!digit)
            return false;
        value = (value << 4) | *digit;
    }
    out = value;
    return true;
}

bool PullReader::read_code_point(std::uint32_t& out) {
    std::uint32_t code = 0;
    if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
        return false;
    if (code >= 0xD800 && code <= 0xDBFF) {  // a high surrogate needs its low half right after it
        std::uint32_t low = 0;
        if (m_text.substr(m_at, 2) != "\\u")
            return false;
        m_at += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    out = code;
    return true;
}

bool PullReader::read_u64(std::uint64_t& out) {
    skip_space();
    const std::size_t start = m_at;
    if (start >= m_text.size() || !is_digit(m_text[start]))
        return false;
    std::size_t end = start + 1;
    while (end < m_text.size() && is_digit(m_text[end]))
        ++end;
    // A leading zero, a fraction or an exponent is a form the general reader reads (or refuses) its own way.
    if ((m_text[start] == '0' && end - start > 1) ||
        (end < m_text.size() && (m_text[end] == '.' || m_text[end] == 'e' || m_text[end] == 'E')))
        return false;
    auto [ptr, error] = std::from_chars(m_text.data() + start, m_text.data() + end, out);
    if (error != std::errc() || ptr != m_text.data() + end)
        return false;
    m_at = end;
    return true;
}

bool PullReader::read_f64(double& out) {
    skip_space();
    // The number's text by JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    // Its significant digits are gathered on the way, for the exact short road below.
    const std::size_t start = m_at;
    std::size_t at = start;
    std::uint64_t significand = 0;
    int significant_digits = 0;  // counted from the first digit that is not a leading zero
    int scale = 0;               // the power of ten the significand is scaled by
    const auto digits = [&](bool is_fraction) {
        const std::size_t from = at;
        while (at < m_text.size() && is_digit(m_text[at])) {
            const auto digit = static_cast<std::uint64_t>(m_text[at] - '0');
            if (significand != 0 || digit != 0) {
                ++significant_digits;
                if (significant_digits <= 19)
                    significand = significand * 10 + digit;
            }
            if (is_fraction)
                --scale;
            ++at;
        }
        return at - from;
    };
    const bool negative = at < m_text.size() && m_text[at] == '-';
    if (negative)
        ++at;
    if (at >= m_text.size() || !is_digit(m_text[at]))
        return false;
    const bool leading_zero = m_text[at] == '0';
    const std::size_t integer_digits = digits(false);
    if (leading_zero && integer_digits > 1)
        return false;
    bool is_integer = true;
    if (at < m_text.size() && m_text[at] == '.') {
        ++at;
        if (digits(true) == 0)
            return false;
        is_integer = false;
    }
    int exponent = 0;
    bool exponent_is_short = true;
    if (at < m_text.size() && (m_text[at] == 'e' || m_text[at] == 'E')) {
        ++at;
        bool exponent_negative = false;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
            exponent_negative = m_text[at++] == '-';
        const std::size_t from = at;
        while (at < m_text.size() && is_digit(m_text[at])) {
            if (at - from < 6)
                exponent = exponent * 10 + (m_text[at] - '0');
            else
                exponent_is_short = false;
            ++at;
        }
        if (at == from)
            return false;
        if (exponent_negative)
            exponent = -exponent;
        is_integer = false;
    }
    double value = 0;
    const int power = scale + exponent;
    // A significand below 2^53 and a power of ten a double holds exactly round once in one multiplication
    // or division: exactly the double the text stands for. Anything else is read by the library.
    if (exponent_is_short && significant_digits <= 15 && power >= -22 && power <= 22) {
        const double magnitude =
            power >= 0 ? static_cast<double>(significand) * EXACT_POWERS_OF_TEN[static_cast<std::size_t>(power)]
                       : static_cast<double>(significand) / EXACT_POWERS_OF_TEN[static_cast<std::size_t>(-power)];
        value = negative ? -magnitude : magnitude;
    } else {
        auto [ptr, error] = std::from_chars(m_text.data() + start, m_text.data() + at, value);
        if (error != std::errc() || ptr != m_text.data() + at || !std::isfinite(value))
            return false;
        // A subnormal result is read by the general reader through the C library; leave that rare case to it.
        if (value != 0 && std::fabs(value) < 0x1p-1022)
            return false;
    }
    // The general reader keeps an integer as one and turns it into a double when asked: "-0" is then 0,
    // without the sign a decimal "-0.0" keeps.
    if (is_integer && value == 0)
        value = 0;
    out = value;
    m_at = at;
    return true;
}

bool read_text_members(PullReader& reader, TextMap& out, RepeatedName repeated) {
    return read_object(reader, [&](std::string name) {
        std::string text;
        if (!reader.read_string(text))
            return false;
        if (repeated == RepeatedName::KeepLast) {
            out.insert_or_assign(std::move(name), std::move(text));
            return true;
        }
        return out.try_emplace(std::move(name), std::move(text)).second;
    });
}

}  // namespace framework::json
