#include "audio/native/output_callback.h"

#include "audio/native/audio_shared.h"

#include <mutex>

namespace tolvex::audio {

namespace {

// 1. Volume, balance and equalizer, when they changed and their lock is free.
void apply_audio_settings(OutputCallbackContext& context) {
    AudioShared& shared = context.shared;
    const std::uint64_t generation = shared.settings_generation.load();
    if (generation == context.seen_settings_generation)
        return;
    std::unique_lock lock(shared.settings_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const AudioSettings settings = shared.settings;
    lock.unlock();
    context.seen_settings_generation = generation;
    context.stage.apply_audio_settings(settings);
}

// 2. The deck's rate, filter and echo likewise; then what a seek changed.
void apply_deck_params(OutputCallbackContext& context) {
    AudioShared& shared = context.shared;
    const std::uint64_t generation = shared.deck_generation.load();
    if (generation != context.seen_deck_generation) {
        std::unique_lock lock(shared.deck_lock, std::try_to_lock);
        if (lock.owns_lock()) {
            const DeckParams deck = shared.deck;
            lock.unlock();
            context.seen_deck_generation = generation;
            context.stage.apply_deck_params(deck);
        }
    }
    const std::uint64_t seeks = shared.seek_counter.load();
    if (seeks != context.seen_seek_counter) {
        context.seen_seek_counter = seeks;
        context.stage.drop_back_history();
    }
    // The decoder has seeked: skip the stale frames and restart the count at the new position.
    if (const auto position = shared.ring.take_flush()) {
        shared.consumed_frames.store(*position);
        context.stage.drop_back_history();
    }
}

// 6. The end: playing, the decoder finished, the ring empty and no seek asked or under way.
void check_end(AudioShared& shared) {
    if (!shared.finished_flag.load() || shared.ring.readable() >= 1)
        return;
    std::unique_lock lock(shared.seek_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return;  // a seek is being asked or taken right now; the next buffer looks again
    if (shared.seek_request.has_value() || shared.seek_in_progress.load())
        return;
    shared.ended_flag.store(true);
    shared.play_flag.store(false);
}

template <typename Sample>
void run_callback(OutputCallbackContext& context, std::span<Sample> buffer) {
    AudioShared& shared = context.shared;
    apply_audio_settings(context);
    apply_deck_params(context);
    // 3. The play flag once for the whole buffer.
    const bool playing = shared.play_flag.load();
    // 4. The frames.
    const std::uint64_t consumed = context.stage.render(buffer, playing, shared.ring, shared.tap);
    // 5. The playhead.
    shared.consumed_frames.fetch_add(consumed);
    shared.backward_offset.store(context.stage.backward_offset());
    if (playing)
        check_end(shared);
}

}  // namespace

void output_callback(OutputCallbackContext& context, std::span<float> buffer) {
    run_callback(context, buffer);
}

void output_callback_i16(OutputCallbackContext& context, std::span<std::int16_t> buffer) {
    run_callback(context, buffer);
}

}  // namespace tolvex::audio
