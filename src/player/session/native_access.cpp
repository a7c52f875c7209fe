#include "player/session/native_access.h"

#include "audio/native/engine_slot.h"
#include "audio/native/native_engine.h"

#include <utility>

namespace tolvex::player {

namespace {

class SlotPlayback final : public NativePlayback {
public:
    explicit SlotPlayback(std::shared_ptr<audio::NativeEngine> engine) : m_engine(std::move(engine)) {}

    void play() override { m_engine->play(); }
    void pause() override { m_engine->pause(); }
    void seek_to(std::uint64_t position_ms) override { m_engine->seek_to(position_ms); }
    audio::EngineState state() const override { return m_engine->state(); }

private:
    std::shared_ptr<audio::NativeEngine> m_engine;
};

class SlotEngines final : public NativeEngines {
public:
    OpenedNative open(std::string path, std::uint64_t start_ms) override {
        audio::EngineOptions options;
        options.start_ms = start_ms;
        audio::NativeItem item = audio::open_native_item(std::move(path), std::move(options));
        return {std::make_shared<SlotPlayback>(std::move(item.engine)), item.generation};
    }
    bool is_current(std::uint64_t generation) const override {
        return audio::native_generation() == generation && audio::registered_native_engine() != nullptr;
    }
    void stop_if_current(std::uint64_t generation) override { audio::stop_native_engine_if_current(generation); }
};

std::shared_ptr<NativeEngines>& installed() {
    static std::shared_ptr<NativeEngines> engines = std::make_shared<SlotEngines>();
    return engines;
}

}  // namespace

NativeEngines& native_engines() {
    return *installed();
}

ScopedNativeEngines::ScopedNativeEngines(std::shared_ptr<NativeEngines> engines)
    : m_previous(std::exchange(installed(), std::move(engines))) {}

ScopedNativeEngines::~ScopedNativeEngines() {
    installed() = std::move(m_previous);
}

}  // namespace tolvex::player
