#pragma once
// What the root hands the shell to show: the player bar and the page of each route. The shell names
// neither (they sit above it), so the root registers their builders in the shell's slots, and clears
// them when its scope ends.
// Engine thread only; the root calls each once, after the stores the views read exist.

namespace tolvex::root {

void register_player_bar();
void register_route_pages();

}  // namespace tolvex::root
