#pragma once
// A fixture for end-to-end tests that listen to what the program plays: its data folder and the file SDL's
// disk driver writes its sound to, both in one temporary folder, and the start of the program on them.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolvex::testing {

class CapturingEndToEndTest : public EndToEndTest {
protected:
    std::filesystem::path capture() const { return m_root.path() / "sound.raw"; }

    // Starts the program on the stored queue, its sound going to the capture file, and waits for its shell.
    void start_capturing() {
        m_window = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = m_root.path() / "data",
                                                             .audio_driver = "disk",
                                                             .log = "info,kyv_app_tolvex::shell=debug",
                                                             .extra = {{"SDL_DISKAUDIOFILE", capture().string()}}}));
        ASSERT_NE(m_window, 0u);
        ASSERT_TRUE(wait_for([&] { return s_x->geometry(m_window).has_value(); }));
        ASSERT_TRUE(m_apps.wait_for_output("shell built")) << m_apps.output();
    }

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_window = 0;
};

}  // namespace tolvex::testing
