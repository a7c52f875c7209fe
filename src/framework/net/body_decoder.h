#pragma once
// BodyDecoder: the gzip or deflate decoding of an answer's body, done here rather than by Qt so that a
// body cut short is known: Qt hands over whatever a truncated stream decoded to, with no error. The
// decoder takes the body as it arrives, holds the decoded bytes to a cap, refuses a body that expands
// far beyond its compressed size (a compression bomb), and at the end says whether the compressed
// stream reached its own end. "deflate" is read as the zlib format HTTP names, or as a bare deflate
// stream, which some servers send instead.
// One transfer's; engine thread.

#include "framework/core/error.h"

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace framework::net {

// Past this many decoded bytes, a body may expand at most EXPANSION_CAP times its compressed size.
inline constexpr std::size_t EXPANSION_CHECK_BYTES = 10 * 1024 * 1024;
inline constexpr std::size_t EXPANSION_CAP = 40;

enum class BodyDecodeFault {
    TooLarge,     // more decoded bytes than the cap
    Invalid,      // not the encoding it claims, or expanding like a bomb
    Unsupported,  // an encoding other than gzip and deflate
};

using BodyDecodeError = core::Error<BodyDecodeFault>;

class BodyDecoder {
public:
    // A decoder for a Content-Encoding value: none for an empty value or "identity" (the body is
    // the bytes themselves); Unsupported for an encoding other than gzip and deflate.
    [[nodiscard]] static std::expected<std::unique_ptr<BodyDecoder>, BodyDecodeError> for_encoding(
        std::string_view content_encoding, std::size_t max_decoded_bytes);
    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // Decodes the next part of the body, appending to `decoded`.
    [[nodiscard]] std::expected<void, BodyDecodeError> append(std::string_view compressed, std::string& decoded);
    // Whether the body so far is whole: empty, or a compressed stream that reached its end (gzip may
    // hold several members; each must end).
    bool is_complete() const { return m_compressed_bytes == 0 || m_at_end; }

private:
    struct Stream;
    enum class Format { Gzip, Deflate };
    BodyDecoder(Format format, std::size_t max_decoded_bytes);
    std::expected<void, BodyDecodeError> inflate_all(std::string_view compressed, std::string& decoded);

    Format m_format;
    std::size_t m_max_decoded_bytes;
    std::unique_ptr<Stream> m_stream;  // made when the first bytes are in
    std::string m_head;                // a deflate body's first byte, kept until its form is known
    std::size_t m_compressed_bytes = 0;
    std::size_t m_decoded_bytes = 0;
    bool m_at_end = false;
};

}  // namespace framework::net
