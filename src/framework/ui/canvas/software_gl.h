#pragma once
// The software GL's environment: the thread count Mesa's llvmpipe draws with, put into the environment
// before any thread starts, since setenv is not safe while another thread reads the environment.
// Main thread only, before any other thread exists: the launcher's start, or the main of a test or
// benchmark that draws on the GL path without the launcher.

#include "framework/ui/canvas/gl_renderer.h"

#include <cstdlib>

namespace framework::ui::canvas {

// Mesa's software rasteriser starts one thread per core and spreads every render over all of them; a
// visualiser's frames are small, and on a busy machine the waits for the slowest thread cost more than
// they save. Mesa reads the count once, when the first display is set up; a count the user set stays.
inline void prepare_software_gl() {
    ::setenv("LP_NUM_THREADS", SOFTWARE_GL_THREADS, 0);
}

}  // namespace framework::ui::canvas
