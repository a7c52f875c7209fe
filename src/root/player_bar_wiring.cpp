#include "framework/reactive/owner.h"
#include "pages/player_bar/now_playing_opener.h"
#include "pages/player_bar/player_bar.h"
#include "root/view_wiring.h"
#include "shell/shell_flags.h"
#include "shell/shell_slots.h"

namespace tolvex::root {

// The bar is built by the shell; opening the now-playing view from it is the shell's flag, which the bar
// cannot name (the shell sits below the pages), so the opener is registered beside the builder.
void register_player_bar() {
    shell::set_player_bar_builder(pages::player_bar);
    pages::set_now_playing_opener([] { shell::set_now_playing_open(true); });
    framework::reactive::on_cleanup([] {
        shell::set_player_bar_builder({});
        pages::set_now_playing_opener({});
    });
}

}  // namespace tolvex::root
