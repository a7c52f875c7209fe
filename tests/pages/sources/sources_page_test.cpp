// The sources page: one column below 860 px and two from there, the status badge of each state, a
// sign-in from a card (the button disabled with the waiting line while it runs, then a toast: the error
// text as it came, or "Signed in"; and "Sign out" with its toast), and the line on where keys and
// sign-ins are kept, which says so only where a secure store answers.

#include "pages/sources/sources_page.h"

#include "framework/secrets/fake_secret_backend.h"
#include "framework/tasks/future.h"
#include "pages/frame/page_fixture.h"
#include "plugins/source/plugin_table.h"
#include "plugins/store/plugin_store.h"
#include "plugins/webapp/webapp_host.h"
#include "secrets/secrets.h"
#include "support/stand_in_plugin.h"

#include <algorithm>

namespace tolvex::pages::testing {
namespace {

// The card tests drive a sign-in by hand: a press on the page calls sign_in, which stays pending
// until the test calls finish, so the waiting state can be looked at in between. The badge test
// mounts no page and calls the badge functions with hand-made states, changing the shared web
// entry and host state step by step. The secure-store tests install a backend before the page is
// shown, because the page puts its question when it opens. Column counts are checked through the
// rule itself and through the rows of a wide and a narrow page.
class ScriptedSignIn : public tolvex::testing::StandInPlugin {
public:
    ScriptedSignIn() : StandInPlugin("youtube") {}
    // The promise is kept for finish and the future goes to the returned coroutine. The list is
    // mutable because the interface declares this method const.
    plugins::Pending<void> sign_in() const override {
        auto [promise, future] = fw::tasks::make_future<std::expected<void, plugins::SourceError>>();
        m_pending.push_back(promise);
        return wait(std::move(future));
    }
    // The account is cleared before the settled answer is returned, so the page already finds the
    // signed-out state when it goes on.
    plugins::Pending<void> sign_out() const override {
        plugins::set_web_account("youtube", false, std::nullopt);
        return plugins::settled<void>({});
    }
    // It answers the newest sign-in, so sign_in must have been called before. On success the
    // account is set first: once the promise is set, the page may resume and read the state, and
    // it should find "Ann" there.
    void finish(std::expected<void, plugins::SourceError> result) const {
        if (result)
            plugins::set_web_account("youtube", true, std::string("Ann"));
        m_pending.back().set(std::move(result));
    }

private:
    // The future is taken by value, so it lives in the coroutine's own frame for as long as the
    // wait lasts.
    static plugins::Pending<void> wait(fw::tasks::Future<std::expected<void, plugins::SourceError>> answer) {
        auto result = co_await answer;
        co_return result;
    }
    mutable std::vector<fw::tasks::Promise<std::expected<void, plugins::SourceError>>> m_pending;
};

class SourcesPage : public PageTest {
protected:
    explicit SourcesPage(int width = 1200) : PageTest({.width = width, .height = 800}) {}
    void show() {
        init_stores();
        mount_page(sources_page);
        h.advance(std::chrono::milliseconds(600));
    }
    std::string text_of(const std::string& test_id) { return h.dump_text(h.find(by_test_id(test_id))); }
};

class NarrowSourcesPage : public SourcesPage {
protected:
    NarrowSourcesPage() : SourcesPage(600) {}
};

TEST(SourceColumns, two_from_860_px) {
    // The limit itself belongs to two columns: 859.9 gives one and 860 gives two. Comparisons with
    // NaN are false, and a width that is not a number must end up with one column.
    EXPECT_EQ(source_columns_for(0.0f), 1u);
    EXPECT_EQ(source_columns_for(859.9f), 1u);
    EXPECT_EQ(source_columns_for(860.0f), 2u);
    EXPECT_EQ(source_columns_for(std::nanf("")), 1u);
}

TEST_F(SourcesPage, the_badge_follows_the_state) {
    init_stores();
    class NotReady : public tolvex::testing::StandInPlugin {
    public:
        NotReady() : StandInPlugin("spotify") {}
        bool ready() const override { return false; }
    } spotify;
    const auto& youtube = *plugins::plugin_for_source("youtube");
    // The account has three meanings here: none is signed out, an empty text is signed in without
    // a known name, and any other text is the name.
    const auto state = [](bool checking, std::optional<std::string> account) {
        plugins::PluginState s;
        s.checking = checking;
        s.signed_in = account.has_value();
        s.account = std::move(account);
        return s;
    };
    const auto& radio = *plugins::plugin_for_source("radio");
    // The rows check which state wins. A running check hides the account "Ann", and so does a
    // plug-in that is not ready.
    EXPECT_EQ(source_badge_text(youtube, state(true, "Ann")), "Loading…");
    EXPECT_EQ(source_badge_text(spotify, state(false, "Ann")), "Needs setup");
    EXPECT_EQ(source_badge_text(radio, state(false, std::nullopt)), "Ready");
    // A web service is called ready only once its page has answered.
    EXPECT_EQ(source_badge_text(youtube, state(false, std::nullopt)), "Not signed in");
    EXPECT_FALSE(source_badge_is_good(youtube, state(false, std::nullopt)));
    EXPECT_EQ(source_badge_text(youtube, state(false, "")), "Signed in") << "no name, no answer yet";
    EXPECT_EQ(source_badge_text(youtube, state(false, "Ann")), "Signed in as Ann");
    // The entry is shared state that the badge functions read too, so each set below changes the
    // next answer, and the steps depend on their order.
    const auto entry = plugins::webapp::webapp_entry("youtube");
    // With the page wanted but not ready, a nameless account and no account at all both read as
    // loading.
    entry.wanted.set(true);
    EXPECT_EQ(source_badge_text(youtube, state(false, "")), "Loading…") << "its page is on its way";
    EXPECT_EQ(source_badge_text(youtube, state(false, std::nullopt)), "Loading…");
    entry.ready.set(true);
    EXPECT_EQ(source_badge_text(youtube, state(false, "")), "Ready");
    EXPECT_EQ(source_badge_text(youtube, state(false, std::nullopt)), "Ready") << "signed out, its page answered";
    EXPECT_TRUE(source_badge_is_good(youtube, state(false, std::nullopt)));
    EXPECT_EQ(source_badge_text(youtube, state(false, "Ann")), "Signed in as Ann");
    // A failed load outranks even a named account, which showed as signed in a moment before.
    entry.ready.set(false);
    entry.load_failed.set(true);
    EXPECT_EQ(source_badge_text(youtube, state(false, "Ann")), "Can't be reached");
    EXPECT_FALSE(source_badge_is_good(youtube, state(false, "Ann")));
    // The load failure is taken back so that the next answer can come only from the ended host.
    entry.load_failed.set(false);
    plugins::webapp::report_web_host(plugins::webapp::WebHostState::Ended);
    EXPECT_EQ(source_badge_text(youtube, state(false, "Ann")), "Can't be reached");
    // Not the network: the web engine itself, for every web source.
    plugins::webapp::report_web_host(plugins::webapp::WebHostState::CouldNotStart);
    // The second service never had its own entry changed in this test, so its badge shows that the
    // engine's failure is common to the web sources and not tied to one page.
    for (const auto* web : {&youtube, plugins::plugin_for_source("soundcloud")}) {
        EXPECT_EQ(source_badge_text(*web, state(false, "Ann")), "Web engine didn't start") << web->id();
        EXPECT_FALSE(source_badge_is_good(*web, state(false, std::nullopt)));
    }
}

TEST_F(SourcesPage, a_wide_page_has_two_columns_and_signs_in_from_a_card) {
    ScriptedSignIn youtube;
    plugins::ScopedPluginStandIn in_table(youtube);
    show();
    // Six cards in two columns make three rows; the narrow page below shows the same cards in six.
    EXPECT_EQ(h.find_all(by_test_id("sources-row")).size(), 3u);
    EXPECT_NE(text_of("source-local").find("Local files"), std::string::npos);
    EXPECT_FALSE(h.find_first(by_test_id("source-sign-in-local")).has_value());
    EXPECT_FALSE(h.find_first(by_test_id("source-sign-in-radio")).has_value());
    EXPECT_NE(text_of("source-badge-youtube").find("Not signed in"), std::string::npos);

    // Nothing answers the sign-in until finish is called, so the disabled button and the waiting
    // line can be checked without racing it.
    press("source-sign-in-youtube");
    EXPECT_TRUE(is_disabled("source-sign-in-youtube"));
    EXPECT_NE(text_of("source-waiting-youtube").find("in the window that opened"), std::string::npos);
    youtube.finish(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Cancelled, "Sign-in was cancelled."}));
    h.settle();
    EXPECT_FALSE(is_disabled("source-sign-in-youtube"));
    EXPECT_FALSE(h.find_first(by_test_id("source-waiting-youtube")).has_value());
    EXPECT_TRUE(shows_text("Sign-in was cancelled."));

    // The second press makes a new promise, and finish picks that one because it is the last in
    // the list. Its empty braces stand for success.
    press("source-sign-in-youtube");
    youtube.finish({});
    h.settle();
    EXPECT_TRUE(shows_text("Signed in"));
    EXPECT_NE(text_of("source-badge-youtube").find("Signed in as Ann"), std::string::npos);
    press("source-sign-out-youtube");
    EXPECT_TRUE(shows_text("Signed out"));
    EXPECT_TRUE(h.find_first(by_test_id("source-sign-in-youtube")).has_value());
}

// What the store answers the page, and so the line it shows (none: no store installed at all).
struct SecureLineCase {
    const char* name;
    std::optional<fw::secrets::FakeSecretBackend::Mode> mode;
    std::optional<fw::secrets::SecretErrorKind> fails_once;
    const char* line;
};

// GoogleTest finds this function through the argument's namespace and prints the case's name in
// its messages instead of raw bytes.
void PrintTo(const SecureLineCase& row, std::ostream* out) {
    *out << row.name;
}

// A locked keyring is still a secure store, so its failed check must give the same line as a
// working one. A store that can't be reached and a missing one share the other line.
const SecureLineCase SECURE_LINE_CASES[] = {
    {"a_secret_service", fw::secrets::FakeSecretBackend::Mode::Answering, std::nullopt,
     "Keys and sign-ins are kept in the system's secure store."},
    {"a_locked_keyring", fw::secrets::FakeSecretBackend::Mode::Answering, fw::secrets::SecretErrorKind::Locked,
     "Keys and sign-ins are kept in the system's secure store."},
    {"no_secret_service", fw::secrets::FakeSecretBackend::Mode::Unavailable, std::nullopt,
     "There is no secure store on this system: keys can't be saved, and web sign-ins are kept unencrypted in "
     "Tolvex's private folder."},
    {"no_credential_store", std::nullopt, std::nullopt,
     "There is no secure store on this system: keys can't be saved, and web sign-ins are kept unencrypted in "
     "Tolvex's private folder."},
};

// The destructor also runs in the case that installed nothing; in the others it keeps the fake
// from staying on for the next test.
class SecureLine : public SourcesPage, public ::testing::WithParamInterface<SecureLineCase> {
protected:
    ~SecureLine() override { secrets::clear_secret_backend(); }
};

TEST_P(SecureLine, says_what_is_true_on_this_machine) {
    const SecureLineCase& row = GetParam();
    auto backend = std::make_shared<fw::secrets::FakeSecretBackend>();
    if (row.mode) {
        backend->set_mode(*row.mode);
        // The failure is limited to the "check" call and is used up by the first one.
        if (row.fails_once)
            backend->fail_next("check", *row.fails_once);
        secrets::install_secret_backend(backend, "tolvex-test");
    }
    show();
    const std::string note = text_of("sources-secure-note");
    // Searching with the text= mark and both quotes compares the whole line; a longer sentence
    // that merely begins the same way would not match.
    EXPECT_NE(note.find(std::string("text=\"") + row.line + "\""), std::string::npos) << note;
    EXPECT_EQ(std::ranges::count(note, '\n'), 4) << "one line: " << note;
    // The count must be one for the locked store too, so a failed check is not repeated. Without a
    // backend there is nothing to count.
    if (row.mode)
        EXPECT_EQ(std::ranges::count(backend->calls(), fw::secrets::FakeSecretBackend::Call{"check", {}}), 1)
            << "the page asks once, with a check that reads and unlocks nothing";
}

// Each case name becomes the end of a test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SourcesPage, SecureLine, ::testing::ValuesIn(SECURE_LINE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NarrowSourcesPage, a_narrow_page_has_one_column) {
    show();
    EXPECT_EQ(h.find_all(by_test_id("sources-row")).size(), 6u);
}

}  // namespace
}  // namespace tolvex::pages::testing
