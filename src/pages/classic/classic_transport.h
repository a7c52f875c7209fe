#pragma once
// The classic windows' transport: the full window's play button restarts what plays and its pause button
// resumes what is paused; the shaded window's areas always play and pause. Eject imports picked files and
// plays them in place of the queue (a failure is an error toast, nothing picked does nothing).
// Engine thread only; the player store must exist.

namespace tolvex::pages::classic {

void play_or_restart();
void pause_or_resume();
void next_by_hand();
void eject_files();

}  // namespace tolvex::pages::classic
