#pragma once
// The program-wide scrollbar look and the bar of one scroll view. The look is set once by the program
// before anything is built (later views take a later look); by default the track is
// "absolute top-0 right-0 bottom-0 w-[10px] p-[2px]" and the thumb
// "w-full rounded-full bg-foreground/25 hover:bg-foreground/45 active:bg-foreground/55", the bar hides
// 2000 ms after the last scroll, and the thumb is at least 48 px long. Horizontal bars lie along the
// bottom with the same thumb colours. A bar shows only while the content overflows, while the view
// scrolls, while the pointer is over it and while its thumb is dragged.
// Engine thread only.

#include "framework/ui/element/element.h"

#include <chrono>
#include <string>

namespace framework::ui {

struct ScrollbarLook {
    std::string track = "absolute top-0 right-0 bottom-0 w-[10px] p-[2px]";
    std::string thumb = "w-full rounded-full bg-foreground/25 hover:bg-foreground/45 active:bg-foreground/55";
    std::string horizontal_track = "absolute left-0 right-0 bottom-0 h-[10px] p-[2px]";
    std::string horizontal_thumb =
        "h-full rounded-full bg-foreground/25 hover:bg-foreground/45 active:bg-foreground/55";
    std::chrono::milliseconds hide_after{2000};
    float min_thumb_px = 48;
};

// Checks the class strings (an unknown class stops the program, as for every literal class string).
void set_scrollbar_look(ScrollbarLook look);
const ScrollbarLook& scrollbar_look();

}  // namespace framework::ui
