/*
 * Picks a zlib window setting from the Content-Encoding value and inflates a body that arrives in
 * parts of any size. Each append adds to the compressed count, sets up the zlib stream once enough
 * bytes are in to know the format, and passes the bytes to inflate_all, which works through a
 * fixed buffer and checks both size limits before handing bytes on. The stream, the two counters
 * and the end flag carry over between calls, so parts must come in body order.
 */
#include "framework/net/body_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace framework::net {

namespace {

constexpr int GZIP_WINDOW = 15 + 16;  // zlib's gzip-only form
constexpr int ZLIB_WINDOW = 15;
constexpr int BARE_DEFLATE_WINDOW = -15;

std::string lower_trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::string lowered(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 0x7f can be.
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// RFC 1950: compression method 8, a window of at most 32 KiB, and a check value making the pair a
// multiple of 31.
bool is_zlib_header(unsigned char first, unsigned char second) {
    // For example 0x78 0x9c: the low nibble is 8, the high nibble 7, and 0x789c is 30876, which is
    // 31 * 996.
    return (first & 0x0f) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

BodyDecodeError undecodable(std::string message) {
    return BodyDecodeError{BodyDecodeFault::Invalid, std::move(message)};
}

}  // namespace

// zlib's inner state points back at its z_stream, so the struct lives on the heap and is never
// moved while in use.
struct BodyDecoder::Stream {
    z_stream z{};
    ~Stream() { inflateEnd(&z); }
};

BodyDecoder::BodyDecoder(Format format, std::size_t max_decoded_bytes)
    : m_format(format), m_max_decoded_bytes(max_decoded_bytes) {}

// Defined here because the unique_ptr member needs the complete Stream to delete it.
BodyDecoder::~BodyDecoder() = default;

std::expected<std::unique_ptr<BodyDecoder>, BodyDecodeError> BodyDecoder::for_encoding(
    std::string_view content_encoding, std::size_t max_decoded_bytes) {
    const std::string encoding = lower_trimmed(content_encoding);
    // A null pointer here is success: the caller has no decoder to run and uses the bytes as they
    // are.
    if (encoding.empty() || encoding == "identity")
        return nullptr;
    if (encoding == "gzip" || encoding == "x-gzip")
        return std::unique_ptr<BodyDecoder>(new BodyDecoder(Format::Gzip, max_decoded_bytes));
    if (encoding == "deflate")
        return std::unique_ptr<BodyDecoder>(new BodyDecoder(Format::Deflate, max_decoded_bytes));
    // The whole value must match, so a list such as "gzip, br" ends here too. At most 32 bytes of
    // it enter the message.
    return std::unexpected(
        BodyDecodeError{BodyDecodeFault::Unsupported,
                        "the answer's content encoding \"" + encoding.substr(0, 32) + "\" is not one asked for"});
}

std::expected<void, BodyDecodeError> BodyDecoder::append(std::string_view compressed, std::string& decoded) {
    // Returns before anything is counted, so a body of empty parts still passes is_complete.
    if (compressed.empty())
        return {};
    m_compressed_bytes += compressed.size();
    if (m_stream)
        return inflate_all(compressed, decoded);
    int window = GZIP_WINDOW;
    if (m_format == Format::Deflate) {
        // Which of the two forms it is shows in the first two bytes.
        if (m_head.size() + compressed.size() < 2) {
            // Reached when the first part is a single byte; the next part is joined to it before
            // the form is judged.
            m_head.append(compressed);
            return {};
        }
        m_head.append(compressed);
        window = is_zlib_header(static_cast<unsigned char>(m_head[0]), static_cast<unsigned char>(m_head[1]))
                     ? ZLIB_WINDOW
                     : BARE_DEFLATE_WINDOW;
    }
    m_stream = std::make_unique<Stream>();
    if (inflateInit2(&m_stream->z, window) != Z_OK) {
        m_stream.reset();
        return std::unexpected(undecodable("the answer's body cannot be decoded (out of memory)"));
    }
    if (m_head.empty())
        return inflate_all(compressed, decoded);
    // The local string keeps the joined bytes alive during the call, and the emptied m_head is not
    // fed in again.
    const std::string head = std::exchange(m_head, std::string());
    return inflate_all(head, decoded);
}

std::expected<void, BodyDecodeError> BodyDecoder::inflate_all(std::string_view compressed, std::string& decoded) {
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    std::array<Bytef, 64 * 1024> buffer;
    for (;;) {
        // The end flag may be left from an earlier append. With no input left it stays set, which
        // is_complete relies on; further gzip input clears it until the next member ends.
        if (m_at_end) {
            if (z.avail_in == 0)
                return {};
            // Only gzip may go on after its end, with another member.
            if (m_format != Format::Gzip || inflateReset(&z) != Z_OK)
                return std::unexpected(undecodable("the answer's body goes on after its compressed stream ended"));
            m_at_end = false;
        }
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible, as when the last round filled the
        // buffer exactly and used up the input.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return std::unexpected(undecodable("the answer's body is not valid " +
                                               std::string(m_format == Format::Gzip ? "gzip" : "deflate") + " data"));
        const std::size_t produced = buffer.size() - z.avail_out;
        m_decoded_bytes += produced;
        if (m_decoded_bytes > m_max_decoded_bytes)
            return std::unexpected(
                BodyDecodeError{BodyDecodeFault::TooLarge,
                                "response too large: more than " + std::to_string(m_max_decoded_bytes) + " bytes"});
        // The division rounds down: 12000000 decoded bytes give 300000, so 299999 compressed bytes
        // are refused and 300000 pass.
        if (m_decoded_bytes > EXPANSION_CHECK_BYTES && m_decoded_bytes / EXPANSION_CAP > m_compressed_bytes)
            return std::unexpected(undecodable("the answer's body expands more than " + std::to_string(EXPANSION_CAP) +
                                               " times: refused as a compression bomb"));
        decoded.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (result == Z_STREAM_END) {
            m_at_end = true;
            continue;
        }
        // inflate stops short of filling the buffer only when it has used all its input.
        if (z.avail_out != 0)
            return {};
    }
}

}  // namespace framework::net
