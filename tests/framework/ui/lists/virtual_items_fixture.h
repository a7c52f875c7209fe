#pragma once
// What the virtual row's and the virtual grid's tests share: items that count themselves in when built
// (noting whether they came with the row or grid or later) and out when disposed, focusable buttons to
// Tab in from and out to, the test id of what has the focus, and a walk by Tab over every item.
// Engine thread only, inside a test's harness.

#include "framework/reactive/owner.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/lists/virtual_row.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

namespace virtual_items_fixture {

struct Items {
    std::map<std::size_t, bool> alive;  // index -> built with the row or grid
    int builds = 0;
};

inline framework::ui::Element item(const framework::ui::VirtualRowItem& at, Items& built, float width,
                                   float height) {
    using namespace framework::ui;
    ++built.builds;
    built.alive[at.index] = at.with_row;
    framework::reactive::on_cleanup([&built, index = at.index] { built.alive.erase(index); });
    return box(style().size(width, height))
        .class_name("item")
        .test_id("item-" + std::to_string(at.index))
        .label("Item " + std::to_string(at.index))
        .focusable()
        .apply(on_press([](const PressEvent&) {}));
}

inline framework::ui::Element button(const char* id) {
    using namespace framework::ui;
    return box(style().size(60, 30)).test_id(id).focusable().apply(on_press([](const PressEvent&) {}));
}

inline std::string focused_id(framework::testing::Harness& h) {
    const framework::ui::Element f = h.focused();
    return f.is_alive() ? framework::ui::ElementStore::current().node(f.id()).test_id : "";
}

// Tab (or Shift+Tab, from the last) meets item 0 to count - 1 one after another.
inline ::testing::AssertionResult tab_meets_every_item(framework::testing::Harness& h, std::size_t count,
                                                       bool backwards) {
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = backwards ? count - 1 - n : n;
        h.tab(backwards);
        if (const std::string at = focused_id(h); at != "item-" + std::to_string(i))
            return ::testing::AssertionFailure() << "item-" << i << " wanted, " << at << " has the focus";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace virtual_items_fixture
