// A modern skin's stored values as read back from storage: the bytes through the lenient reader. Promises
// held: nothing above the cap is read; an error has a text; a map read is written compactly and reads back
// as the same map.

#include "fuzz/support/fuzz_support.h"
#include "pages/modern/script_store_text.h"

#include <cstdint>
#include <string_view>

namespace {

namespace modern = tolvex::pages::modern;
using tolvex::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = modern::read_script_store(bytes);
    if (!read) {
        check(!read.error().empty(), "an unreadable value without a reason");
        return 0;
    }
    check(bytes.size() <= modern::MAX_SCRIPT_STORE_BYTES, "a value above the cap was read");
    const auto again = modern::read_script_store(modern::script_store_text(*read));
    check(again.has_value() && *again == *read, "the written text does not read back as the same values");
    return 0;
}
