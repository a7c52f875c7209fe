#include "player/store/player_wiring.h"

#include "audio/native/engine_slot.h"
#include "player/store/kept_pair.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"

namespace tolvex::player {

namespace reactive = framework::reactive;

audio::MixSettings mix_settings_of(const settings::Settings& s) {
    audio::MixSettings mix;
    mix.volume = s.volume;
    mix.balance = s.balance;
    mix.eq.bands = s.eq.bands;
    mix.eq.preamp = s.eq.preamp;
    // Only the classic player shows the equalizer: the modern player plays flat, so no curve is heard
    // there that no control on its screen shows. The curve itself is kept for the classic player's return.
    mix.eq.enabled = s.eq.enabled && s.player_mode == settings::PlayerMode::Winamp;
    mix.eq.auto_eq = s.eq.is_auto;
    return mix;
}

PlayerWiring create_player_wiring() {
    const Player& p = use_player();
    const auto settings_signal = settings::use_settings_ctx();
    PlayerWiring wiring;
    // Floats compare as numbers, so only a real change of the mix reaches the engine (a theme or language
    // change does not).
    wiring.mix_settings = reactive::create_memo([settings_signal] {
        return settings_signal.with([](const settings::Settings& s) { return mix_settings_of(s); });
    });
    const auto mix = wiring.mix_settings;
    wiring.push_mix_settings = reactive::create_effect([mix] { audio::publish_audio_settings(mix.get()); });
    // A kept pair the start could not read is written only once it is read again (kept_pair.h).
    take_kept_start_when_read();
    wiring.save_kept_queue = persist::save_kept_queue(p.queue, p.origin);
    wiring.position_checkpoint =
        persist::position_checkpoint(p.current, p.position_ms, p.status, PlaybackStatus::Loading);
    wiring.save_kept_position = persist::save_kept_position(wiring.position_checkpoint, p.position_ms);
    return wiring;
}

}  // namespace tolvex::player
