// What CredentialStore adds above any backend, against the fake: answers arrive later on the engine
// thread in the order asked, names and sizes are checked before the backend is asked, an unavailable
// store stores nothing, and an operation that hangs ends with the time-out and is cancelled.

#include "framework/secrets/credential_store.h"

#include "engine_test.h"
#include "framework/secrets/fake_secret_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace framework::secrets;
using tolvex::testing::Received;
using tolvex::testing::spin_until;

// Drives a CredentialStore over an in-memory fake backend and checks what the store itself adds:
// order, limits, time-outs and cancelling. A call only starts the work; its answer reaches the
// callback later, so the tests spin the event loop until a Received object reports arrival and
// look at the answer after that. The fake's mode decides whether the backend answers, is
// unavailable or hangs, and its record of calls shows what got past the store's own checks.
constexpr const char* SERVICE = "app.tolvex.player";

class CredentialStoreTest : public tolvex::testing::EngineThreadTest {
protected:
    // Shared with the store, so a test can switch its mode and inspect it while the store is using
    // it. Declared first, so the fixture lets go of it after the store.
    std::shared_ptr<FakeSecretBackend> fake = std::make_shared<FakeSecretBackend>();
    std::unique_ptr<CredentialStore> store = std::make_unique<CredentialStore>(fake, SERVICE);
};

TEST_F(CredentialStoreTest, set_get_and_remove_round_trip_in_the_order_asked) {
    Received<void, SecretError> stored;
    Received<std::optional<std::string>, SecretError> read;
    Received<void, SecretError> removed;
    Received<std::optional<std::string>, SecretError> read_again;
    // The four requests are issued without waiting between them. The first get must see the value
    // and the second must not, which holds only if they run one after another in this order.
    store->set("spotify.oauth", "token-123", stored.callback());
    store->get("spotify.oauth", read.callback());
    store->remove("spotify.oauth", removed.callback());
    store->get("spotify.oauth", read_again.callback());
    EXPECT_FALSE(stored.arrived()) << "answers come later, never inside the call";

    // Answers come in the order asked, so once the last one is here the other three can be read as
    // well.
    ASSERT_TRUE(spin_until([&] { return read_again.arrived(); }));
    EXPECT_TRUE(stored.answer->has_value());
    EXPECT_EQ(read.answer->value(), std::optional<std::string>("token-123"));
    EXPECT_TRUE(removed.answer->has_value());
    // A missing entry is a successful answer holding nullopt, not an error.
    EXPECT_EQ(read_again.answer->value(), std::nullopt);
    EXPECT_EQ(fake->calls().front(), (FakeSecretBackend::Call{"set", SecretKey{SERVICE, "spotify.oauth"}}));
}

// Joins the store fixture with a string parameter, so each bad name gets a fresh fake with an
// empty call record.
class BadName : public CredentialStoreTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BadName, is_refused_before_the_store_is_asked) {
    Received<void, SecretError> stored;
    store->set(GetParam(), "secret", stored.callback());
    // Even a refusal made before the backend is asked arrives through the callback, so the test
    // has to wait for it.
    ASSERT_TRUE(spin_until([&] { return stored.arrived(); }));
    ASSERT_FALSE(stored.answer->has_value());
    EXPECT_EQ(stored.answer->error().kind, SecretErrorKind::Invalid);
    EXPECT_TRUE(fake->calls().empty());
}

// Three separate reasons for refusal: an empty name, one with a line break and one of 257
// characters.
INSTANTIATE_TEST_SUITE_P(CredentialStore, BadName,
                         ::testing::Values(std::string(), std::string("line\nbreak"), std::string(257, 'n')));

TEST_F(CredentialStoreTest, a_secret_past_the_cap_is_refused_and_one_at_the_cap_is_stored) {
    Received<void, SecretError> at_cap;
    Received<void, SecretError> past_cap;
    // Both writes use the same name, so only the size differs. The single recorded call is the
    // write at the cap; the one a byte longer never reached the fake.
    store->set("youtube.api_key", std::string(CredentialStore::MAX_VALUE_BYTES, 'k'), at_cap.callback());
    store->set("youtube.api_key", std::string(CredentialStore::MAX_VALUE_BYTES + 1, 'k'), past_cap.callback());
    ASSERT_TRUE(spin_until([&] { return at_cap.arrived() && past_cap.arrived(); }));
    EXPECT_TRUE(at_cap.answer->has_value());
    ASSERT_FALSE(past_cap.answer->has_value());
    EXPECT_EQ(past_cap.answer->error().kind, SecretErrorKind::Invalid);
    EXPECT_EQ(fake->calls().size(), 1u);
}

TEST_F(CredentialStoreTest, an_unavailable_store_fails_the_set_and_keeps_nothing) {
    fake->set_mode(FakeSecretBackend::Mode::Unavailable);
    Received<void, SecretError> stored;
    store->set("spotify.oauth", "token-123", stored.callback());
    ASSERT_TRUE(spin_until([&] { return stored.arrived(); }));
    ASSERT_FALSE(stored.answer->has_value());
    EXPECT_EQ(stored.answer->error().kind, SecretErrorKind::Unavailable);
    EXPECT_TRUE(fake->entries().empty());
}

TEST_F(CredentialStoreTest, an_operation_that_hangs_ends_with_the_time_out_and_is_cancelled) {
    // Replaces the fixture's store with one that gives up after 50 ms, which keeps the test short.
    // The same number appears in the expected message.
    store = std::make_unique<CredentialStore>(fake, SERVICE, CredentialStoreOptions{.timeout_ms = 50});
    fake->set_mode(FakeSecretBackend::Mode::Hanging);
    Received<std::optional<std::string>, SecretError> read;
    store->get("spotify.oauth", read.callback());
    ASSERT_TRUE(spin_until([&] { return read.arrived(); }));
    ASSERT_FALSE(read.answer->has_value());
    EXPECT_EQ(read.answer->error().kind, SecretErrorKind::TimedOut);
    EXPECT_EQ(read.answer->error().message, "the credential store did not answer within 50 ms");

    // The cancelled operation let the worker go: the next one runs.
    fake->set_mode(FakeSecretBackend::Mode::Answering);
    // If the hung operation still held the worker, this set would never get its turn.
    Received<void, SecretError> stored;
    store->set("spotify.oauth", "token", stored.callback());
    ASSERT_TRUE(spin_until([&] { return stored.arrived(); }));
    EXPECT_TRUE(stored.answer->has_value());
}

TEST_F(CredentialStoreTest, answers_due_when_the_store_goes_are_dropped) {
    fake->set_mode(FakeSecretBackend::Mode::Hanging);
    bool called = false;
    store->get("spotify.oauth", [&](auto) { called = true; });
    store.reset();  // cancels the hanging operation and waits for the worker
    // Delivers whatever is still queued. Without this, called could stay false merely because the
    // event loop had not run.
    tolvex::testing::drain_events();
    EXPECT_FALSE(called);
}

}  // namespace
