#include "audio/native/output_callback.h"

#include "audio/native/audio_shared.h"

#include <mutex>

namespace tolvex::audio {

namespace {

// 1. Volume, balance and equalizer, when they changed and their lock is free.
void apply_audio_settings(OutputCallbackContext& context) {
    AudioShared& shared = context.shared;
    // Relaxed: the settings come under their lock; a newer count read before the try_lock means the
    // writer's unlock came before it (see AudioShared).
    const std::uint64_t generation = shared.settings_generation.load(std::memory_order_relaxed);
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
    // Relaxed, as the settings' generation above.
    const std::uint64_t generation = shared.deck_generation.load(std::memory_order_relaxed);
    if (generation != context.seen_deck_generation) {
        std::unique_lock lock(shared.deck_lock, std::try_to_lock);
        if (lock.owns_lock()) {
            const DeckParams deck = shared.deck;
            lock.unlock();
            context.seen_deck_generation = generation;
            context.stage.apply_deck_params(deck);
        }
    }
    // Relaxed: only the count matters; the seek itself reaches the ring through its flush.
    const std::uint64_t seeks = shared.seek_counter.load(std::memory_order_relaxed);
    if (seeks != context.seen_seek_counter) {
        context.seen_seek_counter = seeks;
        context.stage.drop_back_history();
    }
    // The decoder has seeked: skip the stale frames and restart the count at the new position.
    if (const auto position = shared.ring.take_flush()) {
        // Relaxed: a count for the position; this thread is its only writer (invariant 3).
        shared.consumed_frames.store(*position, std::memory_order_relaxed);
        // Relaxed: published by the flush just taken. A seek asked while this one was carried out may
        // have stored its number already; its own flush follows at once, so the position shows this
        // landing for at most one buffer before that one's.
        shared.seeks_landed.store(shared.seek_flushed.load(std::memory_order_relaxed), std::memory_order_relaxed);
        context.stage.drop_back_history();
    }
}

// 6. The end: playing, the decoder finished, the ring empty and no seek asked or under way.
void check_end(AudioShared& shared) {
    // Relaxed: a cheap first look that spares the lock while the item plays; it is looked at again
    // below, under the lock and after the seek.
    if (!shared.finished_flag.load(std::memory_order_relaxed) || shared.ring.readable() >= 1)
        return;
    std::unique_lock lock(shared.seek_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return;  // a seek is being asked or taken right now; the next buffer looks again
    // Pairs with the decoder's release when a seek is over: from then on, the flag and the ring below
    // are those after the seek, not the ones the first look saw before it.
    if (shared.seek_request.has_value() || shared.seek_in_progress.load(std::memory_order_acquire))
        return;
    // Pairs with the decoder's release of the flag after its last push: the ring holds every frame.
    if (!shared.finished_flag.load(std::memory_order_acquire) || shared.ring.readable() >= 1)
        return;
    // Pairs with the acquires in the output thread's loop and in NativeEngine::state(): the frames of
    // this and every earlier buffer are counted before the end shows. A seek_to() after this takes
    // the seek lock after us, and so clears the end after it was set.
    shared.ended_flag.store(true, std::memory_order_release);
    // Relaxed: a flag whose value is all it says.
    shared.play_flag.store(false, std::memory_order_relaxed);
}

template <typename Sample>
void run_callback(OutputCallbackContext& context, std::span<Sample> buffer) {
    AudioShared& shared = context.shared;
    apply_audio_settings(context);
    apply_deck_params(context);
    // 3. The play flag once for the whole buffer.
    // Relaxed: a flag whose value is all it says.
    const bool playing = shared.play_flag.load(std::memory_order_relaxed);
    // 4. The frames.
    const std::uint64_t consumed = context.stage.render(buffer, playing, shared.ring, shared.tap);
    // 5. The playhead.
    // Relaxed: values for the position, read by any thread through position_ms().
    shared.consumed_frames.fetch_add(consumed, std::memory_order_relaxed);
    shared.backward_offset.store(context.stage.backward_offset(), std::memory_order_relaxed);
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
