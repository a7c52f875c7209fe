/*
 * Keeps the record in a function-local static, made with empty fields at first use, and replaces
 * it whole each time.
 */
#include "wiring/root_wiring.h"

#include <utility>

namespace tolvex::wiring {

namespace {

RootWiring& record() {
    static RootWiring filled;
    return filled;
}

}  // namespace

const RootWiring& root_wiring() {
    return record();
}

void fill_root_wiring(RootWiring wiring) {
    record() = std::move(wiring);
}

void clear_root_wiring() {
    record() = RootWiring{};
}

}  // namespace tolvex::wiring
