// The strict JSON reader of stored records and the lenient one of web replies, and read_value into the
// shapes records are made of. Promises held: the strict reader accepts nothing the lenient one refuses and
// both give the same value; nesting stays within the cap; every error has a text; a value read back from
// the program's own writer is the value that was read.

#include "framework/json/json.h"
#include "fuzz/support/fuzz_support.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace json = framework::json;
using tolvex::fuzz::check;

// Scalars count as 0 and each array or object adds one to its deepest child, so an empty array
// gives 1 and [[1],2] gives 2: the inner array is 1, the number 0, and the outer adds one to the
// larger.
std::size_t depth_of(const json::Value& value) {
    if (!value.is_structured())
        return 0;
    std::size_t deepest = 0;
    for (const auto& item : value)
        deepest = std::max(deepest, depth_of(item));
    return deepest + 1;
}

// Walks the value and replays it as writer calls. A key must come directly before its item, and
// each begin needs its end after the children, or the nesting of the output breaks.
void write_any(json::Writer& writer, const json::Value& value) {
    switch (value.type()) {
        case json::Value::value_t::object:
            writer.begin_object();
            for (const auto& [key, item] : value.items()) {
                writer.key(key);
                write_any(writer, item);
            }
            writer.end_object();
            break;
        case json::Value::value_t::array:
            writer.begin_array();
            for (const auto& item : value)
                write_any(writer, item);
            writer.end_array();
            break;
        case json::Value::value_t::string:
            writer.string(value.get_ref<const std::string&>());
            break;
        case json::Value::value_t::boolean:
            writer.boolean(value.get<bool>());
            break;
        case json::Value::value_t::number_integer:
            writer.i64(value.get<std::int64_t>());
            break;
        // Kept apart from the signed case because the upper half of the unsigned range does not
        // fit in 64 signed bits: 18446744073709551615 sent through i64 would come out as -1 and
        // fail the round trip.
        case json::Value::value_t::number_unsigned:
            writer.u64(value.get<std::uint64_t>());
            break;
        case json::Value::value_t::number_float:
            writer.f64(value.get<double>());
            break;
        // Null arrives here.
        default:
            writer.null();
            break;
    }
}

// A document that does not fit T is an ordinary outcome, so only the error's text is checked and
// the value read is dropped.
template <class T>
void read_as(const json::Value& value) {
    T out{};
    auto result = json::read_value(value, out);
    check(result.has_value() || !result.error().text.empty(), "a read_value error without a text");
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = tolvex::fuzz::text_of(data, size);
    auto strict = json::parse_strict(text);
    auto lenient = json::parse_lenient(text);
    check(strict.has_value() || !strict.error().text.empty(), "a strict reader error without a text");
    check(lenient.has_value() || !lenient.error().text.empty(), "a lenient reader error without a text");
    // The promise runs one way: text that only the lenient reader takes is allowed, so nothing is
    // compared here. Returning 0 still lets libFuzzer keep the input in its corpus.
    if (!strict)
        return 0;
    // Has to precede the comparison below, which dereferences both results.
    check(lenient.has_value(), "the lenient reader refused what the strict reader took");
    check(*lenient == *strict, "the two readers read different values");
    check(depth_of(*strict) <= json::MAX_DEPTH, "nesting beyond the cap was read");

    json::Writer writer;
    write_any(writer, *strict);
    auto written = writer.finish();
    check(written.has_value(), "a read value could not be written");
    // Values are compared, not texts, since spacing and number spelling may differ from the input.
    auto again = json::parse_strict(*written);
    check(again.has_value(), "the written text of a read value does not read");
    check(*again == *strict, "a value changed on its way through the writer");

    // The same document is tried against every shape, whatever its own type, so mismatches are
    // exercised as much as fits: narrow integers, fixed lengths, nullable items and mixed tuples.
    read_as<bool>(*strict);
    read_as<std::int32_t>(*strict);
    read_as<std::uint64_t>(*strict);
    read_as<float>(*strict);
    read_as<std::string>(*strict);
    read_as<std::vector<std::optional<std::int64_t>>>(*strict);
    read_as<std::array<double, 3>>(*strict);
    read_as<std::map<std::string, std::vector<std::uint8_t>>>(*strict);
    read_as<std::tuple<bool, std::string, std::uint16_t>>(*strict);
    read_as<std::pair<std::int8_t, std::optional<float>>>(*strict);
    return 0;
}
