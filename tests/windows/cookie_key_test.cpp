// The web cookies' key over a scripted Secret Service: a key is made only when its entry is missing; a
// store that cannot be asked now (locked, timed out, failed) leaves the kept key alone and the profiles
// keep their cookies in memory only, while no Secret Service at all keeps the engine's own file.

#include "windows/cookie_key.h"

#include "framework/reactive/runtime.h"
#include "framework/secrets/fake_secret_backend.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "secrets/secrets.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace tolvex::windows {
namespace {

using framework::secrets::FakeSecretBackend;
using framework::secrets::SecretErrorKind;
using Kind = CookieKeeping::Kind;

constexpr const char* SERVICE = "tolvex-test";
const std::string ENTRY = std::string(SERVICE) + "\n" + std::string(COOKIE_KEY_ENTRY);
// Base64 of 32 bytes, as a key made earlier.
const std::string KEPT_KEY = QByteArray(32, 'k').toBase64().toStdString();

class CookieKey : public ::testing::Test {
protected:
    void SetUp() override { secrets::install_secret_backend(backend, SERVICE); }
    void TearDown() override { secrets::clear_secret_backend(); }

    CookieKeeping find() {
        std::optional<CookieKeeping> out;
        framework::tasks::spawn_local([&out]() -> framework::tasks::Task<> {
            auto finding = find_cookie_key();
            out = co_await std::move(finding);
        });
        clock.run_until_idle();
        EXPECT_TRUE(out.has_value());
        return out.value_or(CookieKeeping{});
    }

    void keep(const std::string& value) {
        std::optional<secrets::SecretOutcome> stored;
        framework::tasks::spawn_local([&stored, value]() -> framework::tasks::Task<> {
            auto storing = secrets::secret_set(std::string(COOKIE_KEY_ENTRY), value);
            stored = co_await std::move(storing);
        });
        clock.run_until_idle();
        ASSERT_TRUE(stored && *stored);
    }

    std::size_t sets() const {
        std::size_t count = 0;
        for (const auto& call : backend->calls())
            count += call.operation == "set" ? 1 : 0;
        return count;
    }

    framework::reactive::Runtime runtime;
    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    std::shared_ptr<FakeSecretBackend> backend = std::make_shared<FakeSecretBackend>();
};

TEST_F(CookieKey, a_missing_entry_gets_a_new_key_and_a_kept_one_is_used_as_it_is) {
    const CookieKeeping made = find();
    ASSERT_EQ(made.kind, Kind::Sealed);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(made.key)).size(), 32);
    EXPECT_EQ(backend->entries(), (std::map<std::string, std::string>{{ENTRY, made.key}}));
    EXPECT_EQ(find(), made) << "the next run reads the same key";
    EXPECT_EQ(sets(), 1u);
}

TEST_F(CookieKey, an_entry_that_holds_no_key_is_replaced) {
    keep("not a key");
    const CookieKeeping made = find();
    ASSERT_EQ(made.kind, Kind::Sealed);
    EXPECT_EQ(backend->entries().at(ENTRY), made.key);
}

// A passing failure of the read keeps the key for a later run; no Secret Service at all keeps the
// engine's file; a key that could not be stored counts as the failure of the store it met.
struct FailureCase {
    const char* name;
    const char* operation;  // the call that fails once, or none with no Secret Service at all
    SecretErrorKind kind;
    bool has_kept_key;
    Kind keeping;
};

void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

const FailureCase FAILURE_CASES[] = {
    {"a_locked_keyring", "get", SecretErrorKind::Locked, true, Kind::InMemoryOnly},
    {"no_answer_in_time", "get", SecretErrorKind::TimedOut, true, Kind::InMemoryOnly},
    {"another_failure_of_the_store", "get", SecretErrorKind::Failed, true, Kind::InMemoryOnly},
    {"no_secret_service", nullptr, SecretErrorKind::Unavailable, false, Kind::EngineFile},
    {"a_new_key_the_locked_keyring_refuses", "set", SecretErrorKind::Locked, false, Kind::InMemoryOnly},
    {"a_new_key_without_a_secret_service", "set", SecretErrorKind::Unavailable, false, Kind::EngineFile},
};

class CookieKeyFailure : public CookieKey, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CookieKeyFailure, keeps_what_the_store_holds_and_says_where_the_cookies_go) {
    const FailureCase& row = GetParam();
    if (row.has_kept_key)
        keep(KEPT_KEY);
    const auto before = backend->entries();
    const std::size_t sets_before = sets();
    if (row.operation)
        backend->fail_next(row.operation, row.kind);
    else
        backend->set_mode(FakeSecretBackend::Mode::Unavailable);

    EXPECT_EQ(find(), (CookieKeeping{row.keeping, {}}));
    EXPECT_EQ(backend->entries(), before) << "nothing replaced the kept key";
    if (std::string_view(row.operation ? row.operation : "") != "set")
        EXPECT_EQ(sets(), sets_before) << "no new key was even offered";

    backend->set_mode(FakeSecretBackend::Mode::Answering);
    const CookieKeeping later = find();
    EXPECT_EQ(later.kind, Kind::Sealed);
    if (row.has_kept_key)
        EXPECT_EQ(later.key, KEPT_KEY) << "the next run opens the sealed cookies with the key they were sealed with";
}

INSTANTIATE_TEST_SUITE_P(Cookies, CookieKeyFailure, ::testing::ValuesIn(FAILURE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CookieKeyRequest, tells_the_web_host_the_key_or_where_the_cookies_go) {
    EXPECT_EQ(seal_cookies_request({Kind::Sealed, KEPT_KEY}),
              (nlohmann::json{{"op", "seal_cookies"}, {"key", KEPT_KEY}, {"in_memory_only", false}}));
    EXPECT_EQ(seal_cookies_request({Kind::InMemoryOnly, {}}),
              (nlohmann::json{{"op", "seal_cookies"}, {"key", nullptr}, {"in_memory_only", true}}));
    EXPECT_EQ(seal_cookies_request({Kind::EngineFile, {}}),
              (nlohmann::json{{"op", "seal_cookies"}, {"key", nullptr}, {"in_memory_only", false}}));
}

}  // namespace
}  // namespace tolvex::windows
