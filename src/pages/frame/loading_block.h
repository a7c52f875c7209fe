#pragma once
// The placeholder a page shows where content is being fetched: a block 200 px high with the shared spinner
// at 24 px in its middle.
// Engine thread only; the block belongs to the owner current at the call.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* LOADING_BLOCK_TEST_ID = "loading-block";

[[nodiscard]] framework::ui::Element loading_block();

}  // namespace tolvex::pages
