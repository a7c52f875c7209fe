#pragma once
// The player's root wiring, made by the root right after the player store, in this order: the mix (the
// volume, balance and equalizer of the settings) with the effect that hands it to the native audio
// engine whenever one of its fields changes, the effect that keeps the queue across restarts, and the
// position checkpoint with the effect that keeps the position. Each runs once when it is made.
// Engine thread only; everything belongs to the owner that is current when it is made (the root).

#include "audio/dsp/mix_settings.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "persist/kept_effects.h"
#include "settings/settings.h"

namespace tolvex::player {

// The part of the settings the native engine applies; the equalizer only while the classic player is
// the player in use.
[[nodiscard]] audio::MixSettings mix_settings_of(const settings::Settings& settings);

struct PlayerWiring {
    framework::reactive::Memo<audio::MixSettings> mix_settings;
    framework::reactive::Effect push_mix_settings;
    framework::reactive::Effect save_kept_queue;
    framework::reactive::Memo<persist::PositionCheckpoint> position_checkpoint;
    framework::reactive::Effect save_kept_position;
};

// Stops with "player::init runs in the root" or "settings::init runs in the root" when a store is missing.
PlayerWiring create_player_wiring();

}  // namespace tolvex::player
