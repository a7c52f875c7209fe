#pragma once
// What the classic player root hands each of its windows (equalizer, playlist editor): the loaded skin,
// the scale, how the title strips move the window, and the window's active flag.
// Plain value; engine thread.

#include "framework/reactive/signal.h"
#include "pages/classic/classic_player_root.h"
#include "skins/classic/classic_skin.h"

namespace tolvex::pages::classic {

struct ClassicWindowInputs {
    skins::ClassicSkinRef skin;
    float scale = 1.0f;
    DragRecord drag;
    framework::reactive::Signal<bool> active;
};

}  // namespace tolvex::pages::classic
