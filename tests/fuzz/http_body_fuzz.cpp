// A compressed answer body as the HTTP client decodes it: the first byte chooses gzip or deflate and
// where the body is split in two (as two arrivals from the network), the rest is the body. Promises
// held: the decoded bytes stay under the cap; the outcome (bytes, error or not, whole or not) is the same
// whether the body comes at once or in two parts; an error has a text.

#include "framework/net/body_decoder.h"
#include "fuzz/support/fuzz_support.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using framework::net::BodyDecoder;
using tolvex::fuzz::check;

constexpr std::size_t CAP = 1024 * 1024;

struct Outcome {
    std::string decoded;
    bool failed = false;
    bool complete = false;

    bool operator==(const Outcome&) const = default;
};

Outcome decode(std::string_view encoding, std::string_view first, std::string_view second) {
    auto decoder = BodyDecoder::for_encoding(encoding, CAP);
    check(decoder.has_value() && *decoder != nullptr, "gzip and deflate have decoders");
    Outcome outcome;
    for (const std::string_view part : {first, second}) {
        if (auto appended = (*decoder)->append(part, outcome.decoded); !appended) {
            check(!appended.error().message.empty(), "a decoding error without a text");
            outcome.failed = true;
            outcome.decoded.clear();
            return outcome;
        }
        check(outcome.decoded.size() <= CAP, "decoded bytes past the cap");
    }
    outcome.complete = (*decoder)->is_complete();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view encoding = (data[0] & 1) == 0 ? "gzip" : "deflate";
    const std::size_t split = body.empty() ? 0 : (data[0] >> 1) % (body.size() + 1);
    const Outcome whole = decode(encoding, body, {});
    const Outcome parts = decode(encoding, body.substr(0, split), body.substr(split));
    check(whole == parts, "a body decodes differently when it arrives in two parts");
    return 0;
}
