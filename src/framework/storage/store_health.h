#pragma once
// The store's own side of set_health_listener: the writer and the store tell the process's listener what
// the user is to hear (see HealthKind). Any thread.

#include "framework/storage/storage.h"

namespace framework::storage {

void report_health(const StoreHealth& health);

}  // namespace framework::storage
