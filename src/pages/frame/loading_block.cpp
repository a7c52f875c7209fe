/*
 * Centres the shared spinner in a block whose shrink(0) keeps its full height in a crowded column.
 */
#include "pages/frame/loading_block.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/loading_indicator.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::style;

fw::ui::Element loading_block() {
    return fw::ui::box(style().height(200).center().shrink(0))
        .test_id(LOADING_BLOCK_TEST_ID)
        .child(kit::loading_indicator(24));
}

}  // namespace tolvex::pages
