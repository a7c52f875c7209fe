#pragma once
// The skins store: the installed skins of the blob collection "Skins" (file name and label, in listing
// order), the loaded skin (classic or modern, at most one), each installed skin's preview once one was
// attempted (an image, or none when none could be made), and whether an activation runs. The list
// notifies only when it differs; the loaded skins and the previews on every write; busy when it flips.
// Engine thread only; the root creates it (skins::init) and then starts restore_skins_task.

#include "framework/reactive/signal.h"
#include "framework/ui/image/image.h"
#include "skins/classic/classic_skin.h"
#include "skins/library/modern_skin.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::skins {

inline constexpr const char* SKINS_MISSING_MESSAGE = "skins::init runs in the root";
inline constexpr std::string_view SKINS_LOG_TARGET = "kyv_app_tolvex::skins";

struct SkinEntry {
    std::string file;  // the stored file name: the skin's key everywhere
    std::string name;  // its label

    bool operator==(const SkinEntry&) const = default;
};

struct ModernSkin {
    std::string file;
    LoadedSkinRef skin;
};
using ModernSkinRef = std::shared_ptr<const ModernSkin>;
using SkinPreviews = std::map<std::string, std::optional<framework::ui::Image>, std::less<>>;

struct Skins {
    framework::reactive::Signal<std::vector<SkinEntry>> installed;
    framework::reactive::Signal<std::optional<ClassicSkinRef>> classic;
    framework::reactive::Signal<std::optional<ModernSkinRef>> modern;
    framework::reactive::Signal<SkinPreviews> previews;
    framework::reactive::Signal<bool> busy;
};

// Creates the five signals under the current owner (the root's). The root starts restore_skins_task.
void init();
// The store; stops with SKINS_MISSING_MESSAGE before init.
[[nodiscard]] Skins use_skins();

// The loaded classic skin, subscribing; nothing while none is loaded.
[[nodiscard]] std::optional<ClassicSkinRef> current_classic_skin();

// Activation's writers: each sets its own field only.
void set_classic_skin(ClassicSkinRef skin);
void set_modern_skin(ModernSkinRef skin);

}  // namespace tolvex::skins
