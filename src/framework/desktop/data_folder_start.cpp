/*
 * Retries the data folder's preparation with doubling waits while the failure looks temporary, and
 * returns the last result.
 */
#include "framework/desktop/data_folder_start.h"

#include "framework/core/file_error.h"

namespace framework::desktop {

std::expected<void, core::DataFolderError> prepare_data_folder_for_start(
    const std::function<void(std::chrono::milliseconds)>& wait) {
    auto waited = FIRST_DATA_FOLDER_WAIT;
    for (int tries = 1;; ++tries) {
        auto ready = core::prepare_data_folder();
        if (ready)
            return ready;
        const bool may_pass = ready.error().kind == core::DataFolderErrorKind::System ||
                              ready.error().kind == core::DataFolderErrorKind::CannotMake;
        // The last try returns without waiting, so five failures wait four times: 50 + 100 + 200 +
        // 400 = 750 ms.
        if (!may_pass || !core::is_passing_error(ready.error().system_error) || tries == DATA_FOLDER_TRIES)
            return ready;
        wait(waited);
        waited *= 2;
    }
}

}  // namespace framework::desktop
