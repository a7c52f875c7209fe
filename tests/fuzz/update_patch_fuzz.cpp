// Release patches as downloaded: the first byte gives the installed content's length in eights, the
// content follows, the patch is the rest; it is applied under a small output cap. Promises held: every
// refusal has a text; nothing made is larger than the cap.

#include "framework/updater/content_patch.h"
#include "fuzz/support/fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

using tolvex::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t base_size = std::min<std::size_t>(std::size_t{data[0]} * 8, bytes.size());
    constexpr std::uint64_t cap = 1 << 20;
    const auto made = framework::updater::apply_content_patch(bytes.substr(0, base_size), bytes.substr(base_size), cap);
    if (made)
        check(made->size() <= cap, "a patch made more than the cap");
    else
        check(!made.error().message.empty(), "a refusal without a text");
    return 0;
}
