#pragma once
// The player's side of a kept queue and position that the start could not read (a failure of the moment):
// the player runs on what it could read, and once both keys read again it takes the kept queue, its
// current item and its position as a start would, unless the run has a queue of its own by then. A queue
// the user made or changed meanwhile is the newer one: it stays, and it is what is written.
// Engine thread only; made by the player's root wiring under the root owner, after player::init.

#include "persist/kept_start.h"

namespace tolvex::player {

// When the kept pair waits (persist::kept_start_waits), follows the run's changes of the queue, its
// current item and its origin, and hands the persistence layer the taker of the pair. Nothing otherwise.
void take_kept_start_when_read();

// The taker's rule, for tests: the kept state is taken when the run has not changed the queue, its current
// item or its origin since the start (and it has a queue); either way the pair is then written as it
// stands (or removed, for an empty queue).
void take_kept_start(const persist::KeptStart& kept, bool has_run_changed_queue);

}  // namespace tolvex::player
