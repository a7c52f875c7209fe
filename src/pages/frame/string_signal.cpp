/*
 * Holds the text in a signal whose AlwaysChanged mode skips the equality test.
 */
#include "pages/frame/string_signal.h"

namespace tolvex::pages {

namespace rx = framework::reactive;

rx::Signal<std::string> string_signal_new(std::string text) {
    return rx::create_signal(std::move(text), rx::Compare::AlwaysChanged);
}

}  // namespace tolvex::pages
