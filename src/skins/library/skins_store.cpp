/*
 * Keeps one Skins value per thread slot and gives the rest of the program access to it. init must
 * run first, since every accessor and setter here goes through use_skins.
 */
#include "skins/library/skins_store.h"

#include "framework/reactive/thread_slot.h"

namespace tolvex::skins {

namespace {

namespace reactive = framework::reactive;

const reactive::ThreadSlot<Skins>& slot() {
    static const reactive::ThreadSlot<Skins> instance(SKINS_MISSING_MESSAGE);
    return instance;
}

}  // namespace

void init() {
    Skins skins{
        .installed = reactive::create_signal(std::vector<SkinEntry>()),
        .classic = reactive::create_signal(std::optional<ClassicSkinRef>(), reactive::Compare::AlwaysChanged),
        .modern = reactive::create_signal(std::optional<ModernSkinRef>(), reactive::Compare::AlwaysChanged),
        .previews = reactive::create_signal(SkinPreviews(), reactive::Compare::AlwaysChanged),
        .busy = reactive::create_signal(false),
    };
    slot().set(std::move(skins));
}

// Returned by value: the setters below write through such a temporary, so they count on a copied
// signal still reaching the same stored state.
Skins use_skins() {
    return slot().get();
}

std::optional<ClassicSkinRef> current_classic_skin() {
    return use_skins().classic.get();
}

void set_classic_skin(ClassicSkinRef skin) {
    use_skins().classic.set(std::optional<ClassicSkinRef>(std::move(skin)));
}

void set_modern_skin(ModernSkinRef skin) {
    use_skins().modern.set(std::optional<ModernSkinRef>(std::move(skin)));
}

}  // namespace tolvex::skins
