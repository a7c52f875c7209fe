// The direct readers at the size where they cut their work into pieces at once: the input is a unit
// repeated into megabytes. Promises held: a track repeated into a list reads as that many copies of the
// track alone, and a string's body repeated (each copy closed by a plain byte) reads as its text alone
// repeated the same way. Wherever the pieces are cut, and whatever a piece meets, the result is the one
// pass's.

#include "framework/json/pull_reader.h"
#include "fuzz/support/fuzz_support.h"
#include "persist/track_list_reader.h"

#include <optional>
#include <string>

namespace {

namespace json = framework::json;
namespace persist = tolvex::persist;
using tolvex::fuzz::check;

constexpr std::size_t LONG_LIST_BYTES = 1'200'000;  // a few pieces of the track list
constexpr std::size_t LONG_TEXT_BYTES = 3'200'000;  // a few pieces of a text's decoding

void check_long_list(std::string_view track_text) {
    const auto one = persist::read_track_list_direct("[" + std::string(track_text) + "]");
    if (!one || one->size() != 1)
        return;
    const std::size_t copies = LONG_LIST_BYTES / (track_text.size() + 1) + 1;
    std::string list = "[";
    list.reserve(copies * (track_text.size() + 1) + 2);
    for (std::size_t i = 0; i < copies; ++i) {
        if (i > 0)
            list += ',';
        list += track_text;
    }
    list += ']';
    const auto many = persist::read_track_list_direct(list);
    check(many.has_value() && many->size() == copies, "a long list of one track repeated does not read whole");
    for (const auto& track : *many)
        check(track == one->front(), "a track of a long list reads unlike the same track alone");
}

std::optional<std::string> pulled_text(std::string_view literal) {
    json::PullReader reader(literal);
    std::string out;
    if (!reader.read_string(out) || !reader.at_end())
        return std::nullopt;
    return out;
}

void check_long_text(std::string_view body) {
    const auto one = pulled_text("\"" + std::string(body) + "\"");
    if (!one)
        return;
    const std::size_t copies = LONG_TEXT_BYTES / (body.size() + 1) + 1;
    std::string literal = "\"";
    std::string expected;
    literal.reserve(copies * (body.size() + 1) + 2);
    expected.reserve(copies * (one->size() + 1));
    for (std::size_t i = 0; i < copies; ++i) {
        literal.append(body).push_back('x');
        expected.append(*one).push_back('x');
    }
    literal += '"';
    const auto many = pulled_text(literal);
    check(many.has_value() && *many == expected, "a long text of one body repeated reads unlike the body alone");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view unit = tolvex::fuzz::text_of(data, size);
    check_long_list(unit);
    check_long_text(unit);
    return 0;
}
