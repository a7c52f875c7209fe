// Every kind of playback failure reads as its own sentence of the listener's, never as the failure's
// message, which goes to the log with its kind.

#include "player/session/failure_words.h"

#include "framework/log/log.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolvex::player {
namespace {

using audio::AudioErrorKind;
using audio::StreamErrorKind;

// Listed by hand: a new kind is tested only once it is added here, as the loop below walks this
// array.
constexpr AudioErrorKind FILE_KINDS[] = {AudioErrorKind::Missing, AudioErrorKind::Unreadable,  AudioErrorKind::NotAudio,
                                         AudioErrorKind::NoSound, AudioErrorKind::Unsupported, AudioErrorKind::Output,
                                         AudioErrorKind::Internal};
// The array's size is also the number of different sentences expected, so a kind listed twice
// would fail the test.
constexpr StreamErrorKind STREAM_KINDS[] = {
    StreamErrorKind::Address,     StreamErrorKind::NotFound, StreamErrorKind::Refused, StreamErrorKind::ServerFault,
    StreamErrorKind::Unreachable, StreamErrorKind::TimedOut, StreamErrorKind::Lost,    StreamErrorKind::Certificate,
    StreamErrorKind::Insecure,    StreamErrorKind::NotAudio, StreamErrorKind::Output,  StreamErrorKind::Internal};

using FailureWords = testing::PlayerTest;

TEST_F(FailureWords, each_kind_reads_as_a_sentence_and_logs_its_message) {
    // Worded like a decoder's own error, so that finding it in the listener's sentence would show
    // that technical text got through.
    const std::string message = "Invalid data found when processing input";
    std::set<std::string> stream_sentences;
    for (const StreamErrorKind kind : STREAM_KINDS) {
        // A fresh capture on each turn, in place before failed_playing() logs, so a line from an
        // earlier kind can't satisfy the check for this one.
        const framework::log::Capture log;
        const std::string text = failed_playing(audio::StreamError{kind, message});
        EXPECT_TRUE(text.starts_with("Playback failed: ")) << text;
        EXPECT_EQ(text.find(message), std::string::npos) << text;
        EXPECT_EQ(text.find("player."), std::string::npos) << "a key without an English text: " << text;
        // The log line carries what the sentence leaves out: the kind's name in brackets, then the
        // message unchanged.
        EXPECT_TRUE(
            log.contains(framework::log::Level::Warn, PLAYER_LOG_TARGET,
                         "playback failed (" + std::string(audio::stream_error_kind_name(kind)) + "): " + message));
        // The set drops duplicates, so two kinds with the same words would leave it smaller than
        // STREAM_KINDS.
        stream_sentences.insert(text);
    }
    // Each of the stream's kinds has words of its own.
    EXPECT_EQ(stream_sentences.size(), std::size(STREAM_KINDS));
    // The AudioError overload keeps the same rules for its text: the prefix, no raw message and no
    // bare key. Two file kinds may share a sentence without failing here.
    for (const AudioErrorKind kind : FILE_KINDS) {
        const std::string text = failed_playing(audio::AudioError{kind, message});
        EXPECT_TRUE(text.starts_with("Playback failed: ")) << text;
        EXPECT_EQ(text.find(message), std::string::npos) << text;
        EXPECT_EQ(text.find("player."), std::string::npos) << "a key without an English text: " << text;
    }
    // One sentence is checked to the letter, prefix included. The "https down to http" of the
    // message gives way to words that name no protocol.
    EXPECT_EQ(
        failed_playing(audio::StreamError{StreamErrorKind::Insecure, "redirect refused: from https down to http"}),
        "Playback failed: The stream tried to switch to an unencrypted connection, so it wasn't played.");
}

}  // namespace
}  // namespace tolvex::player
