// The web host channel's frame reader, fed the bytes in two pieces. Promises held: no frame past its
// caps is read; a fault stays a fault; every value read is written back as one frame that reads again.

#include "framework/ipc/frame_reader.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using tolvex::fuzz::check;

std::size_t depth_of(const nlohmann::json& value) {
    if (!value.is_structured())
        return 0;
    std::size_t deepest = 0;
    for (const auto& item : value)
        deepest = std::max(deepest, depth_of(item));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = tolvex::fuzz::text_of(data, size);
    framework::ipc::FrameReader reader;
    const std::size_t half = text.size() / 2;
    auto first = reader.feed(text.substr(0, half));
    auto second = reader.feed(text.substr(half));
    if (!first)
        check(!second, "a fault did not stay a fault");
    for (const auto* values : {first ? &*first : nullptr, second ? &*second : nullptr}) {
        if (!values)
            continue;
        for (const auto& value : *values) {
            check(depth_of(value) <= framework::ipc::FRAME_DEPTH_CAP, "a frame past the nesting cap was read");
            auto frame = framework::ipc::write_frame(value);
            check(frame.has_value(), "a value read could not be written back");
            framework::ipc::FrameReader again;
            auto read = again.feed(*frame);
            check(read && read->size() == 1, "a frame written back did not read as one value");
        }
    }
    return 0;
}
