#pragma once
// PlaybackRequest and PageState: how the program drives a source that plays its tracks itself (a web
// source in its hidden web view), and the state that source reports back. Every request ends, with a
// state, with nothing, or with an error text, so a caller can wait for each reply before the next.
// Plain values; any thread.

#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tolvex::plugins {

struct PlaybackRequest {
    enum class Kind : std::uint8_t { Load, Pause, Play, Seek, Volume, Rate, State };

    Kind kind = Kind::State;
    Track track;                    // load
    std::uint64_t position_ms = 0;  // seek
    float value = 0.0f;             // volume (0 to 1) or rate (1 normal speed)

    static PlaybackRequest load(Track track) { return {Kind::Load, std::move(track), 0, 0.0f}; }
    static PlaybackRequest pause() { return {Kind::Pause, {}, 0, 0.0f}; }
    static PlaybackRequest play() { return {Kind::Play, {}, 0, 0.0f}; }
    static PlaybackRequest seek(std::uint64_t position_ms) { return {Kind::Seek, {}, position_ms, 0.0f}; }
    static PlaybackRequest volume(float volume) { return {Kind::Volume, {}, 0, volume}; }
    static PlaybackRequest rate(float rate) { return {Kind::Rate, {}, 0, rate}; }
    static PlaybackRequest state() { return {Kind::State, {}, 0, 0.0f}; }

    bool operator==(const PlaybackRequest&) const = default;
};

// "load", "pause", ...: for logs and tests.
std::string_view playback_request_name(PlaybackRequest::Kind kind);

// What a source's page reports about the item it plays.
struct PageState {
    std::optional<std::uint64_t> duration_ms;
    std::uint64_t position_ms = 0;
    bool playing = false;
    bool ended = false;

    bool operator==(const PageState&) const = default;
};

}  // namespace tolvex::plugins
