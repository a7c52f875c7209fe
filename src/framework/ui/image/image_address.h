#pragma once
// Where an image comes from: "http://" and "https://" addresses go through the HTTP client (to public
// addresses only, unless the limits say otherwise); "file://"
// followed by a literal path (not percent-decoded: callers build it by concatenation) and plain paths
// are read from disk. Every other scheme, an address with control characters, or one longer than
// MAX_IMAGE_ADDRESS_BYTES is refused.
// Plain functions; any thread.

#include <expected>
#include <string>
#include <string_view>

namespace framework::ui {

struct ImageAddress {
    enum class Kind { File, Http };
    Kind kind = Kind::File;
    std::string location;  // the file path, or the whole http(s) address
};

// The refusal is a text: its callers show the placeholder whatever the fault was, and keep the text only
// as the failed outcome's message.
[[nodiscard]] std::expected<ImageAddress, std::string> parse_image_address(std::string_view address);

}  // namespace framework::ui
