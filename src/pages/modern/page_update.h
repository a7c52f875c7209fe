#pragma once
// The page update step: everything that touches the skin engine (pointer, tick, player feed, window hooks,
// tasks) changes the engine only and then runs this step, which alone turns what the engine recorded into
// effects after giving the engine back: new views of changed objects that are on screen (written only
// when they differ from the one shown), a new windows list when containers were shown or hidden, the
// engine's requests carried out, and the changed stored values handed to the store's writer. A run while the engine is
// in use does nothing (the records stay for the next run); so does a run reached from the effects of another run, whose
// requests wait for the next step (the frame tick runs one every 20 ms), which keeps a script that answers every change
// with another from recursing without end.
// Engine thread only.

namespace tolvex::pages::modern {

void modern_page_wiring();

}  // namespace tolvex::pages::modern
