/*
 * Keeps one flag per thread, initially false, so marking one thread leaves others unmarked and
 * checking needs no lock.
 */
#include "framework/core/engine_thread.h"

#include "framework/core/fatal.h"

namespace framework::core {

namespace {
thread_local bool t_is_engine = false;
}  // namespace

void mark_engine_thread(bool is_engine) {
    t_is_engine = is_engine;
}

bool is_engine_thread() {
    return t_is_engine;
}

void require_engine_thread() {
    if (!t_is_engine)
        fatal(NO_RUNTIME_MESSAGE);
}

}  // namespace framework::core
