#include "pages/router/root_router.h"

#include "framework/ui/animation/motion.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/motion_helpers.h"
#include "pages/frame/page_frame.h"
#include "pages/history/history_page.h"
#include "pages/library/library_page.h"
#include "pages/queue/queue_page.h"
#include "shell/route_placeholder.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using shell::RouteKind;
using namespace std::chrono_literals;

Element route_page(const shell::Route& route) {
    switch (route.kind()) {
        case RouteKind::Library:
            return library_page();
        case RouteKind::Queue:
            return queue_page();
        case RouteKind::History:
            return history_page();
        default:
            return titled_frame(shell::route_title(route));
    }
}

Element root_router(const shell::Route& route) {
    Element frame = fw::ui::box(style().flex(1, 1, Len(0)).min_height(0)).test_id(ROUTE_FRAME_TEST_ID);
    fw::ui::animation::MotionSpec entrance;
    entrance.easing = kit::entrance_easing();
    entrance.duration = 360ms;
    entrance.tween(fw::ui::animation::MotionChannel::Opacity, 0, 1).tween(fw::ui::animation::MotionChannel::Y, 8, 0);
    kit::play_motion(frame, entrance);
    return frame.child(route_page(route));
}

}  // namespace tolvex::pages
