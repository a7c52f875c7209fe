// The direct readers of the stored track list and per-track equalizer map against the general reader, on
// any text. Promises held: where a direct reader answers, the general reader reads the same record (a
// float's sign included); the map's direct writer lays out the general writer's bytes, and its text reads
// back through the direct road as the same map. The track list read from a file holding the text, in
// small pieces and blocks, answers only where the general reader reads the same list.

#include "fuzz/support/fuzz_support.h"
#include "persist/track_eqs_text.h"
#include "persist/track_json.h"
#include "persist/track_list_reader.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

namespace json = framework::json;
namespace persist = tolvex::persist;
using tolvex::fuzz::check;

template <class T>
std::optional<T> general_read(std::string_view text) {
    auto value = json::parse(text, persist::StoredForm<T>::parse_options());
    if (!value)
        return std::nullopt;
    T record{};
    using json::read_value;
    if (!read_value(*value, record))
        return std::nullopt;
    return record;
}

// Both readers of one record type over the text; the written texts compare floats bit for bit.
template <class T>
void compare_roads(std::string_view text, const std::optional<T>& direct) {
    if (!direct)
        return;
    const auto general = general_read<T>(text);
    check(general.has_value(), "the direct reader read a text the general reader refuses");
    check(json::write_text(*direct).value() == json::write_text(*general).value(),
          "the direct reader read another record than the general reader");
}

// The list read straight from a file holding the text, cut small enough for a fuzzer's inputs.
std::optional<std::vector<tolvex::Track>> read_from_file(std::string_view text) {
    const int fd = ::memfd_create("stored-list", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<tolvex::Track>> read;
    if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
        read = persist::read_track_list_file(fd, text.size(), persist::ListFileReading{64, 16});
    ::close(fd);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tolvex::fuzz::text_of(data, size);
    compare_roads(text, persist::read_track_list_direct(text));
    compare_roads(text, read_from_file(text));

    const auto eqs = persist::read_track_eqs_direct(text);
    compare_roads(text, eqs);
    if (eqs) {
        const auto written = persist::track_eqs_text(*eqs);
        check(written.has_value(), "a map read from text has no text");
        check(*written == json::write_text(*eqs).value(), "the map's direct writer differs from the general one");
        const auto again = persist::read_track_eqs_direct(*written);
        check(again.has_value() && persist::track_eqs_text(*again) == written,
              "the map's written text does not read back the direct way");
    }
    return 0;
}
