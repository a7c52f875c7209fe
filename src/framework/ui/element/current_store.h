#pragma once
// store(): the engine thread's element store, for the element functions that are not handed one.

#include "framework/ui/element/element_store.h"

namespace framework::ui {

inline ElementStore& store() {
    return ElementStore::current();
}

}  // namespace framework::ui
