#pragma once
// The store's own side of set_write_health_listener: the writer tells the process's listener when the
// disk stops or starts taking its writes. Any thread (the writer's).

#include "framework/storage/storage.h"

namespace framework::storage {

void report_write_health(const WriteHealth& health);

}  // namespace framework::storage
