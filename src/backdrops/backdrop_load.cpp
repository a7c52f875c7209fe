/*
 * Carries one name from stored bytes to a decoded picture, folding a read error and a decoding
 * error into one BackdropError so that a single warning and a single decision at the end cover
 * both.
 */
#include "backdrops/backdrop_load.h"

#include "backdrops/backdrop_decode.h"
#include "backdrops/backdrops_store.h"
#include "blobs/blob_store.h"
#include "framework/log/log.h"

namespace tolvex::backdrops {

framework::tasks::Task<> load_backdrop_task(std::string name) {
    std::optional<framework::ui::Image> image;
    auto bytes = co_await blobs::read_blob(blobs::BACKDROPS_COLLECTION, name, MAX_BACKDROP_FILE_BYTES);
    std::expected<framework::ui::Image, BackdropError> decoded =
        std::unexpected(BackdropError{BackdropErrorKind::Unreachable, std::string()});
    if (bytes)
        decoded = co_await decode_backdrop_image(std::move(*bytes));
    else
        decoded = std::unexpected(backdrop_error_of(std::move(bytes.error())));
    if (decoded)
        image = std::move(*decoded);
    else
        framework::log::warn(BACKDROPS_LOG_TARGET, "backdrop " + name + ": " + decoded.error());
    const BackdropsStore store = use_backdrops();
    // Done before the early return below: a name left in the set would make backdrop_image answer
    // empty without ever starting another load.
    store.loading->erase(name);
    // A failure that may pass is not remembered: the next look at the image loads it again.
    if (!decoded && decoded.error().kind == BackdropErrorKind::Unreachable)
        co_return;
    publish_backdrop(name, std::move(image));
}

}  // namespace tolvex::backdrops
