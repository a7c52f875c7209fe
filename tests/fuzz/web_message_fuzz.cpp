// The web bridge's readers of page output: a bridge message and an evaluation reply, as the text a page
// sends, and a value written back as the host's message. Promises held: nothing past the size and nesting
// caps is read; an error says what was wrong; a message read is written back as JSON that reads the same.

#include "framework/web/page_message.h"
#include "fuzz/support/fuzz_support.h"

namespace {

namespace web = framework::web;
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = tolvex::fuzz::text_of(data, size);
    check(web::json_nesting_depth(text, web::MESSAGE_DEPTH_CAP) <= web::MESSAGE_DEPTH_CAP + 1,
          "the nesting count went past its limit");

    auto message = web::decode_page_message(text);
    if (message) {
        check(text.size() <= web::MESSAGE_SIZE_CAP, "a message past the size cap was read");
        check(depth_of(*message) <= web::MESSAGE_DEPTH_CAP, "a message past the nesting cap was read");
        auto written = web::encode_host_message(*message);
        if (written) {
            auto again = web::decode_page_message(*written);
            check(again.has_value() && *again == *message, "a message changed on its way back to the page");
        }
    } else {
        check(!message.error().text.empty(), "a message error without a text");
    }

    auto reply = web::decode_evaluation_reply(text);
    if (reply)
        check(depth_of(*reply) <= web::MESSAGE_DEPTH_CAP, "a reply past the nesting cap was read");
    else
        check(!reply.error().text.empty() && reply.error().text.size() <= web::ERROR_TEXT_CAP + 64,
              "a reply error without a text, or too long a text");
    return 0;
}
