// The credential entries over a scripted Secret Service: a round trip, a missing entry, the store
// unreachable (an error and nothing kept anywhere), and the names and sizes refused before the store.

#include "secrets/secrets.h"

#include "framework/log/log.h"
#include "framework/reactive/runtime.h"
#include "framework/secrets/credential_store.h"
#include "framework/secrets/fake_secret_backend.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tolvex::secrets {
namespace {

using framework::secrets::FakeSecretBackend;

// Drives coroutine-based secret calls to completion on a fake clock. The order of the fields
// matters: the executor is built from the clock, so the clock has to be declared above it, and
// destruction runs in the opposite order.
class Secrets : public ::testing::Test {
protected:
    // The second argument becomes the front part of each stored key, which is why the first test
    // finds its entry under "tolvex-test\nyoutube.oauth". The fixture keeps its own pointer so
    // that tests can script the backend and look inside it afterwards.
    void SetUp() override { install_secret_backend(backend, "tolvex-test"); }
    void TearDown() override { clear_secret_backend(); }

    // Wraps the task in a coroutine that moves its result into a local, then advances the clock
    // until no work is left. The coroutine writes to that local by reference, so the task must
    // finish within this call. T has to be default constructible for the return value used when it
    // does not.
    template <class T>
    T run(framework::tasks::Task<T> task) {
        std::optional<T> out;
        framework::tasks::spawn_local([&out, task = std::move(task)]() mutable -> framework::tasks::Task<> {
            out.emplace(co_await std::move(task));
        });
        clock.run_until_idle();
        EXPECT_TRUE(out.has_value());
        return out ? std::move(*out) : T{};
    }

    framework::reactive::Runtime runtime;
    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    std::shared_ptr<FakeSecretBackend> backend = std::make_shared<FakeSecretBackend>();
    framework::log::Capture log;
};

TEST_F(Secrets, an_entry_is_written_read_and_deleted) {
    // A read has two layers: the outer one tells error from success, the inner optional tells
    // found from missing. This value is a success that holds nothing.
    EXPECT_EQ(run(secret_get("youtube.oauth")), SecretRead(std::nullopt)) << "a missing entry is no error";
    EXPECT_TRUE(run(secret_set("youtube.oauth", "token")).has_value());
    EXPECT_EQ(run(secret_get("youtube.oauth")), SecretRead("token"));
    EXPECT_EQ(backend->entries(), (std::map<std::string, std::string>{{"tolvex-test\nyoutube.oauth", "token"}}));
    // Takes the service name, not the entry name: "youtube" removes "youtube.oauth".
    EXPECT_TRUE(run(forget_secret("youtube")).has_value());
    EXPECT_TRUE(backend->entries().empty());
    EXPECT_TRUE(run(secret_delete("youtube.oauth")).has_value()) << "deleting an absent entry succeeds";
}

TEST_F(Secrets, without_a_secret_service_nothing_is_kept_and_the_error_is_told) {
    backend->set_mode(FakeSecretBackend::Mode::Unavailable);
    const auto written = run(secret_set("spotify.key", "s3cret"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, framework::secrets::SecretErrorKind::Unavailable);
    // The secret's text must not leak through the error, which callers may show or log.
    EXPECT_EQ(written.error().message.find("s3cret"), std::string::npos);
    EXPECT_TRUE(backend->entries().empty());
    const auto read = run(secret_get("spotify.key"));
    ASSERT_FALSE(read.has_value()) << "a store that cannot be asked is not a missing entry";
    EXPECT_EQ(read.error().kind, framework::secrets::SecretErrorKind::Unavailable);
    EXPECT_FALSE(run(forget_secret("spotify")).has_value());
    // Runs after the failed write, read and forget, so the records of all three are covered.
    for (const auto& record : log.records())
        EXPECT_EQ(record.message.find("s3cret"), std::string::npos) << record.message;

    // From here no backend is installed at all, unlike the one above that is installed but
    // unavailable. Both give the same kind of error; this one has a fixed message.
    clear_secret_backend();
    const auto without_store = run(secret_set("spotify.key", "s3cret"));
    ASSERT_FALSE(without_store.has_value());
    EXPECT_EQ(without_store.error().kind, framework::secrets::SecretErrorKind::Unavailable);
    EXPECT_EQ(without_store.error().message, "unavailable: no credential store");
}

TEST_F(Secrets, a_read_the_keyring_refuses_keeps_its_kind_and_the_entry) {
    ASSERT_TRUE(run(secret_set("youtube.oauth", "token")).has_value());
    // The failure applies to one "get" only. The entry stays in the backend, so the read after it
    // must return the token again.
    backend->fail_next("get", framework::secrets::SecretErrorKind::Locked);
    const auto locked = run(secret_get("youtube.oauth"));
    ASSERT_FALSE(locked.has_value());
    EXPECT_EQ(locked.error().kind, framework::secrets::SecretErrorKind::Locked);
    EXPECT_EQ(locked.error().message, "locked: get failed once (fake)");
    EXPECT_EQ(run(secret_get("youtube.oauth")), SecretRead("token")) << "the next read answers";
}

TEST_F(Secrets, names_and_sizes_outside_the_store_are_refused_before_it) {
    // One byte over the limit, the smallest value that has to be refused for its size.
    const std::string too_large(framework::secrets::CredentialStore::MAX_VALUE_BYTES + 1, 'v');
    // Three rows break the name (empty, containing a newline, 300 characters long) and the last
    // breaks only the value. The first pair spells out its type because the braced rows after it
    // give the compiler nothing to deduce from.
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"", "v"},
                                      {"bad\nname", "v"},
                                      {std::string(300, 'n'), "v"},
                                      {"big", too_large}}) {
        const auto written = run(secret_set(name, value));
        ASSERT_FALSE(written.has_value()) << name;
        EXPECT_EQ(written.error().kind, framework::secrets::SecretErrorKind::Invalid) << written.error();
    }
    // The backend records the calls it receives, so an empty list proves that the refusal came
    // earlier, which an empty set of entries alone would not.
    EXPECT_TRUE(backend->calls().empty());
    EXPECT_EQ(field_entry_name("spotify", "client_id"), "spotify.client_id");
}

}  // namespace
}  // namespace tolvex::secrets
