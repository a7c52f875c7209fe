#pragma once
// The backdrops store: the decoded background images of the themes for the whole run, by stored name
// in the "Backdrops" blob collection. A name is decoded once, in the background, on the first request;
// a failed name stays empty for the run (one warning, no retry) unless an import or the clean-up changes it.
// Engine thread only; the root creates it (backdrops::init) and starts the clean-up right after.

#include "framework/reactive/signal.h"
#include "framework/ui/image/image.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvex::backdrops {

inline constexpr const char* BACKDROPS_MISSING_MESSAGE = "backdrops::init runs in the root";
inline constexpr std::string_view BACKDROPS_LOG_TARGET = "kyv_app_tolvex::backdrops";

// Name to picture; an empty value marks a name whose load failed.
using BackdropImages = std::map<std::string, std::optional<framework::ui::Image>, std::less<>>;
using LoadingNames = std::set<std::string, std::less<>>;

struct BackdropsStore {
    // Notifies on every write, whether or not the map changed.
    framework::reactive::Signal<BackdropImages> images;
    // Names whose load runs; read and changed without subscribing, never notifies.
    std::shared_ptr<LoadingNames> loading;
};

// Creates the store under the current owner (the root's).
void init();
// Whether init ran on this thread.
[[nodiscard]] bool has_backdrops_store();
// The store; stops with BACKDROPS_MISSING_MESSAGE before init.
[[nodiscard]] BackdropsStore use_backdrops();

// The picture of a stored name, subscribing to the map: the image once loaded; empty while loading, after
// a failed load, and on the first request, which starts the one load of that name under the root's scope.
[[nodiscard]] std::optional<framework::ui::Image> backdrop_image(std::string_view name);

// The writers of the map: a name's outcome (an image, or empty for a failure), and dropping a name.
void publish_backdrop(const std::string& name, std::optional<framework::ui::Image> image);
void forget_backdrop(const std::string& name);

}  // namespace tolvex::backdrops
