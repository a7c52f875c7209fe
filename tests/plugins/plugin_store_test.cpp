// The plug-in store and the web source host on a fake clock, with a scripted page behind the hidden
// views' handles: the start-up states, the stored sign-ins checked up to 30 times, bounded page calls
// whose promises answer over the bridge, the sign-in flow and its origin check, and signing out; kept
// sign-ins and settings the store could not read at first, which come back (or give way to what the user
// did meanwhile) once it reads.

#include "plugins/store/plugin_store.h"

#include "framework/i18n/translate.h"
#include "framework/secrets/fake_secret_backend.h"
#include "framework/storage/store_file.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "persist/storage_fixture.h"
#include "persist/unread_records.h"
#include "plugins/source/plugin_table.h"
#include "plugins/webapp/webapp_host.h"
#include "secrets/secrets.h"
#include "support/failing_calls.h"
#include "support/stand_in_plugin.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <regex>

namespace tolvex::plugins {
namespace {

using namespace std::chrono_literals;
using framework::json::Value;

// A page that answers each call with the next scripted answer: a value, an error, a promise (answered
// later by the test), or nothing at all.
struct ScriptedPage {
    // Value and Error answer at once, Promise answers at once with the call's id and leaves the
    // real answer to a later message, and Silent does not call back, so the caller has to run into
    // its own time limit.
    enum class Kind { Value, Error, Promise, Silent };
    struct Answer {
        Kind kind;
        Value value;
    };

    // Taken from the front, one for each call; when the queue is empty, otherwise answers instead.
    std::deque<Answer> answers;
    // Every script the page was asked to run, answered or not, so its size is the number of calls
    // made.
    std::vector<std::string> scripts;
    // Ids of the calls answered with a promise, in call order. A test needs them to send the
    // matching message.
    std::vector<std::uint64_t> promised_ids;
    Answer otherwise{Kind::Silent, nullptr};

    // The returned function holds a pointer to this page, so the page must stay where it is while
    // a view can still call it. Assigning a new ScriptedPage to the same object is fine and also
    // affects views already attached.
    webapp::Evaluator evaluator() {
        return [this](const std::string& script, webapp::ReplyCallback done) {
            scripts.push_back(script);
            Answer answer = otherwise;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            // Each script must carry its call id as a marker: {rpc: 12} gives id 12. Without the
            // marker the match is empty and std::stoull throws, so a change of the marker's form
            // shows up here first.
            static const std::regex id_pattern(R"(\{rpc: (\d+)\})");
            std::smatch match;
            std::regex_search(script, match, id_pattern);
            const std::uint64_t id = std::stoull(match[1].str());
            switch (answer.kind) {
                case Kind::Value:
                    done(Value{{"value", answer.value}});
                    break;
                case Kind::Error:
                    done(std::unexpected(SourceError{SourceErrorKind::Refused, "page threw"}));
                    break;
                case Kind::Promise:
                    // The id is noted before done() runs, so it is already there for whatever the
                    // reply sets off.
                    promised_ids.push_back(id);
                    done(Value{{"rpc", id}});
                    break;
                case Kind::Silent:
                    break;
            }
        };
    }
};

// Shared ground for the tests below: storage from StorageTest, the English texts, a fake secret
// store, and a clock that moves only when a test moves it. A typical test stores values, calls
// init(), runs the clock until idle so that the stored sign-ins are committed, attaches the page
// and then starts an operation.
class PluginStore : public tolvex::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        framework::i18n::reset_for_tests();
        // TOLVEX_TEST_SOURCE_DIR must name the source tree, because the real English table is read
        // from it. Some tests compare whole messages, such as the one for a cancelled sign-in, so
        // the texts must be installed before any test body runs.
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
        // The file holds just the keys of one language; the installer expects them under the
        // language's name, hence the wrapping object.
        ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + table + "}"));
        framework::i18n::set_language("en");
        // The service name given here is the first argument in the calls that the fake backend
        // records.
        secrets::install_secret_backend(m_secrets, "tolvex-test");
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the base class last, so that no global
        // outlives the test that installed it.
        secrets::clear_secret_backend();
        framework::i18n::reset_for_tests();
        StorageTest::TearDown();
    }

    static std::string account_key(std::string_view id) { return plugin_storage_key(id, "web_account"); }

    // Attaches the scripted page to the source's handle, its view ready.
    void attach_page(std::string_view id) {
        // The entry is a handle on shared state: what is set through this local copy is seen by
        // later webapp_entry() calls. The evaluator is attached before ready turns true, so a call
        // released by ready finds something to run its script.
        const auto entry = webapp::webapp_entry(id);
        entry.view.attach(page.evaluator());
        entry.ready.set(true);
    }

    template <class T>
    std::optional<T> start(framework::tasks::Task<T> task, std::optional<T>& out) {
        // The result is written through a reference, because the task may end long after start()
        // has returned, during a later clock.advance(). The caller's optional must therefore
        // outlive the task. Tests look at that optional and not at the returned copy, which shows
        // just the state at this moment.
        framework::tasks::spawn_local([&out, task = std::move(task)]() mutable -> framework::tasks::Task<> {
            out.emplace(co_await std::move(task));
        });
        clock.run_until_idle();
        return out;
    }

    // Declared before the executor, which is built on it and so must be destroyed first.
    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    // Kept by the fixture as well as by the secrets module, so that tests can read the recorded
    // calls and switch the backend to failing.
    std::shared_ptr<framework::secrets::FakeSecretBackend> m_secrets =
        std::make_shared<framework::secrets::FakeSecretBackend>();
    ScriptedPage page;
};

TEST_F(PluginStore, sources_start_checking_then_commit_their_stored_sign_ins) {
    store(account_key("youtube"), "\"\"");
    // Stored values are JSON texts, so the quotes belong to the value: this is the account text
    // Ann.
    store(account_key("soundcloud"), "\"Ann\"");
    // The local source has no web account, so a value under its key must not sign it in.
    store(account_key("local"), "\"never read\"");
    init();
    const auto states = plugin_store().get_untracked();
    ASSERT_EQ(states.size(), 6u);
    for (const auto& [id, state] : states) {
        SCOPED_TRACE(id);
        // init() only starts the reads. Until the executor runs, every source reports that it is
        // checking and none claims to be signed in.
        EXPECT_TRUE(state.checking);
        EXPECT_FALSE(state.signed_in);
    }
    // An unknown id gives the default state instead of failing.
    EXPECT_EQ(plugin_state("nowhere"), PluginState{});

    clock.run_until_idle();
    const auto youtube = plugin_state("youtube");
    EXPECT_TRUE(youtube.signed_in) << "an empty stored account text is a sign-in";
    EXPECT_EQ(youtube.account, std::optional<std::string>(""));
    EXPECT_EQ(plugin_state("soundcloud").account, std::optional<std::string>("Ann"));
    EXPECT_FALSE(plugin_state("local").signed_in);
    EXPECT_FALSE(plugin_state("spotify").signed_in);
    for (const auto& [id, state] : plugin_store().get_untracked())
        EXPECT_FALSE(state.checking) << id;
    // A signed-in source needs its page to verify the account, so its view is requested without
    // any call being made; a signed-out source causes no page load.
    EXPECT_TRUE(webapp::webapp_entry("youtube").wanted.get_untracked()) << "a signed-in source's view is asked for";
    EXPECT_FALSE(webapp::webapp_entry("spotify").wanted.get_untracked());
}

// A stored sign-in is asked about up to 30 times, 1 s apart; only "no" without any "yes" signs it out.
TEST_F(PluginStore, a_stored_sign_in_is_verified_by_its_page) {
    // The listed answers come first, then otherwise repeats for the remaining tries. The field
    // tries is the exact number of scripts expected, so asking too often fails as well as giving
    // up early.
    struct Case {
        const char* name;
        std::vector<ScriptedPage::Answer> answers;
        ScriptedPage::Answer otherwise;
        bool stays_signed_in;
        std::size_t tries;
    };
    using K = ScriptedPage::Kind;
    // In the first row no, no, an error and the number 7 do not settle it, and the yes at try five
    // stops the asking at 5 scripts. Silence for 30 tries leaves the user signed in, since nothing
    // spoke against it. One no followed by 29 errors signs out, since a no was heard and no yes.
    const std::vector<Case> cases = {
        {"yes at the fifth try",
         {{K::Value, false}, {K::Value, false}, {K::Error, nullptr}, {K::Value, 7}, {K::Value, true}},
         {K::Value, false},
         true,
         5},
        {"no thirty times", {}, {K::Value, false}, false, 30},
        {"never an answer", {}, {K::Silent, nullptr}, true, 30},
        {"errors and one no", {{K::Value, false}}, {K::Error, nullptr}, false, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, and an earlier row may have removed the stored account, so
        // each row stores it again and calls init() anew.
        store(account_key("youtube"), "\"Ann\"");
        init();
        // Replacing the page before it is attached sets the script count back to zero for this
        // row.
        page = ScriptedPage{};
        page.answers.assign(c.answers.begin(), c.answers.end());
        page.otherwise = c.otherwise;
        attach_page("youtube");
        clock.run_until_idle();
        // The longest possible course: 30 tries that each wait the full CALL_WAIT, with 1 s
        // between them. Shorter courses have ended well before that.
        clock.advance(30 * (webapp::CALL_WAIT + 1s));
        EXPECT_EQ(page.scripts.size(), c.tries);
        EXPECT_EQ(plugin_state("youtube").signed_in, c.stays_signed_in);
        // The kept account must go together with the state, or the next start would bring back a
        // sign-in that was just found to be gone.
        EXPECT_EQ(stored(account_key("youtube")).has_value(), c.stays_signed_in);
    }
}

TEST_F(PluginStore, a_promise_answers_over_the_bridge_matched_to_its_call) {
    init();
    clock.run_until_idle();
    attach_page("spotify");
    page.answers = {{ScriptedPage::Kind::Promise, nullptr}};
    std::optional<webapp::Reply> reply;
    start(webapp::webapp_call("spotify", "window.__tolvex.search('x')"), reply);
    // The promise reply carries only the call id, so the call must still be waiting.
    ASSERT_FALSE(reply.has_value());
    ASSERT_EQ(page.promised_ids.size(), 1u);
    // Another copy of the same handle; messages given to it reach the calls made through
    // webapp_call().
    const auto view = webapp::webapp_entry("spotify").view;
    const std::uint64_t id = page.promised_ids[0];
    // Four messages that must be ignored: another call's id, both ok and err at once, the id as
    // text instead of a number, and an array instead of an object. None may end the call, not even
    // with an error, since the true answer can still follow.
    view.receive_message(Value{{"rpc", id + 1}, {"ok", "wrong call"}});
    view.receive_message(Value{{"rpc", id}, {"ok", 1}, {"err", "both"}});
    view.receive_message(Value{{"rpc", std::to_string(id)}, {"ok", "id as text"}});
    view.receive_message(Value::array({id, 1}));
    clock.run_until_idle();
    EXPECT_FALSE(reply.has_value()) << "messages that are not this call's answer are dropped";
    view.receive_message(Value{{"rpc", id}, {"ok", Value{{"tracks", Value::array()}}}});
    clock.run_until_idle();
    ASSERT_TRUE(reply.has_value());
    ASSERT_TRUE(reply->has_value());
    // The first star opens the optional, the second the expected. The caller gets what stood under
    // ok, without the envelope.
    EXPECT_EQ(**reply, (Value{{"tracks", Value::array()}}));
    // An answered call must leave the table of pending calls, or the table would grow with each
    // call.
    EXPECT_EQ(view.pending_calls(), 0u);

    // A rejected promise gives its text, capped.
    page.answers = {{ScriptedPage::Kind::Promise, nullptr}};
    std::optional<webapp::Reply> rejected;
    start(webapp::webapp_call("spotify", "window.__tolvex.load({})"), rejected);
    // promised_ids still holds the first call's id, so the newest one is at the back. The 5000
    // characters are cut to PAGE_ERROR_CAP, which keeps a page from passing on texts of any
    // length.
    view.receive_message(Value{{"rpc", page.promised_ids.back()}, {"err", std::string(5000, 'e')}});
    clock.run_until_idle();
    ASSERT_TRUE(rejected.has_value());
    ASSERT_FALSE(rejected->has_value());
    EXPECT_EQ(rejected->error().kind, SourceErrorKind::Refused);
    EXPECT_EQ(rejected->error().message.size(), webapp::PAGE_ERROR_CAP);
}

TEST_F(PluginStore, calls_are_bounded_by_the_page_load_and_the_answer) {
    init();
    clock.run_until_idle();
    // No page is attached yet, so this call first waits for the view to become ready. It also asks
    // for the view by setting wanted.
    std::optional<webapp::Reply> not_loaded;
    start(webapp::webapp_call("applemusic", "1"), not_loaded);
    EXPECT_TRUE(webapp::webapp_entry("applemusic").wanted.get_untracked());
    // One second before the limit the call is still open, and the next second ends it; the two
    // steps pin the limit exactly.
    clock.advance(webapp::READY_WAIT - 1s);
    EXPECT_FALSE(not_loaded.has_value());
    clock.advance(1s);
    ASSERT_TRUE(not_loaded.has_value());
    ASSERT_FALSE(not_loaded->has_value());
    EXPECT_EQ(not_loaded->error().kind, SourceErrorKind::Unreachable);

    // With the page ready the second limit applies: the promise is accepted but not settled, and
    // CALL_WAIT ends the call.
    attach_page("applemusic");
    page.answers = {{ScriptedPage::Kind::Promise, nullptr}};
    std::optional<webapp::Reply> silent;
    start(webapp::webapp_call("applemusic", "new Promise(() => {})"), silent);
    clock.advance(webapp::CALL_WAIT);
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->error(), (SourceError{SourceErrorKind::Unreachable, "no answer"}));
    EXPECT_EQ(webapp::webapp_entry("applemusic").view.pending_calls(), 0u) << "a late answer finds no call";
}

TEST_F(PluginStore, sign_in_counts_only_reports_from_the_source_origin) {
    init();
    clock.run_until_idle();
    attach_page("youtube");
    // This yes is meant for the check that follows an accepted report; the report alone does not
    // complete a sign-in.
    page.answers = {{ScriptedPage::Kind::Value, true}};
    std::optional<std::expected<void, SourceError>> result;
    start(plugin_for_source("youtube")->sign_in(), result);
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::optional<std::string>("youtube"));
    EXPECT_FALSE(webapp::report_sign_in("spotify", "https://open.spotify.com", "Eve")) << "not signing in";
    // The host merely begins with the expected one, and the next line has the right host with the
    // wrong scheme. The whole origin has to match, so a prefix comparison would fail here.
    EXPECT_FALSE(webapp::report_sign_in("youtube", "https://music.youtube.com.evil.test", "Eve"));
    EXPECT_FALSE(webapp::report_sign_in("youtube", "http://music.youtube.com", "Eve"));
    clock.advance(1s);
    // The refused reports left the flow untouched: it is still waiting, neither failed nor
    // finished.
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(
        webapp::report_sign_in("youtube", "https://music.youtube.com", "Ann\n<b>\x01" + std::string(1000, 'a')));
    clock.advance(1s);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value());
    const auto state = plugin_state("youtube");
    EXPECT_TRUE(state.signed_in);
    ASSERT_TRUE(state.account.has_value());
    // Ann, then the tag, then the first a: seven characters with nothing left between them. The
    // 1000 a's push the text over ACCOUNT_TEXT_CAP, so its size must equal the cap.
    EXPECT_EQ(state.account->substr(0, 7), "Ann<b>a");
    EXPECT_EQ(state.account->size(), webapp::ACCOUNT_TEXT_CAP);
    EXPECT_TRUE(stored(account_key("youtube")).has_value());
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::nullopt);

    // Signing out removes the stored account and sends the page to the service's sign-out address.
    std::optional<std::expected<void, SourceError>> out;
    start(plugin_for_source("youtube")->sign_out(), out);
    EXPECT_FALSE(plugin_state("youtube").signed_in);
    EXPECT_FALSE(stored(account_key("youtube")).has_value());
    EXPECT_EQ(webapp::webapp_entry("youtube").url.get_untracked(), "https://www.youtube.com/logout");
    EXPECT_EQ(webapp::profile_clears().get_untracked().at("youtube"), 1u) << "the profile is cleared too";
}

TEST_F(PluginStore, a_closed_or_dropped_sign_in_ends_and_resets_the_flow) {
    init();
    clock.run_until_idle();
    attach_page("soundcloud");
    std::optional<std::expected<void, SourceError>> result;
    start(plugin_for_source("soundcloud")->sign_in(), result);
    // Cancelling only marks the flow; the waiting task notices when the clock moves on and then
    // ends with the Cancelled error.
    webapp::cancel_sign_in("soundcloud");
    clock.advance(1s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->error(), (SourceError{SourceErrorKind::Cancelled, "Sign-in was cancelled."}));
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::nullopt);
    EXPECT_FALSE(plugin_state("soundcloud").signed_in);

    // A page that reports a sign-in but then says it is not signed in is refused.
    page.answers = {{ScriptedPage::Kind::Value, false}};
    std::optional<std::expected<void, SourceError>> unverified;
    start(plugin_for_source("soundcloud")->sign_in(), unverified);
    // The report itself is accepted, since its source and origin are right. The refusal comes from
    // the page's own answer, false, to the check afterwards.
    EXPECT_TRUE(webapp::report_sign_in("soundcloud", "https://soundcloud.com", "Ann"));
    clock.advance(1s);
    ASSERT_TRUE(unverified.has_value());
    EXPECT_EQ(unverified->error(),
              (SourceError{SourceErrorKind::Refused, "Could not confirm the SoundCloud sign-in. "}));
    EXPECT_FALSE(plugin_state("soundcloud").signed_in);

    // A sign-in whose caller goes away closes its window: both signals are reset.
    {
        // The wait is started directly here to obtain a handle that can be cancelled, as happens
        // when the caller goes away.
        framework::tasks::TaskHandle handle = framework::tasks::spawn_local(webapp::await_sign_in("soundcloud"));
        clock.run_until_idle();
        EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::optional<std::string>("soundcloud"));
        handle.cancel();
        // Lets the cancelled task unwind, so that its clean-up has run before the signals are
        // read.
        clock.run_until_idle();
    }
    EXPECT_EQ(webapp::sign_in_source().get_untracked(), std::nullopt);
    EXPECT_EQ(webapp::sign_in_state().get_untracked(), webapp::SignInState{});
}

TEST_F(PluginStore, signing_out_of_local_and_radio_forgets_their_credential_entries) {
    init();
    clock.run_until_idle();
    std::optional<std::expected<void, SourceError>> local;
    start(plugin_for_source("local")->sign_out(), local);
    std::optional<std::expected<void, SourceError>> radio;
    start(plugin_for_source("radio")->sign_out(), radio);
    ASSERT_TRUE(local && radio);
    EXPECT_TRUE(local->has_value());
    EXPECT_TRUE(radio->has_value());
    using Call = framework::secrets::FakeSecretBackend::Call;
    // Comparing the whole list also shows that nothing else was asked of the backend: one removal
    // per source, in the order of the calls.
    EXPECT_EQ(m_secrets->calls(), (std::vector<Call>{{"remove", {"tolvex-test", "local.oauth"}},
                                                     {"remove", {"tolvex-test", "radio.oauth"}}}));

    // With the backend failing, sign-out must report the failure instead of claiming that the
    // entry is gone.
    m_secrets->set_mode(framework::secrets::FakeSecretBackend::Mode::Unavailable);
    std::optional<std::expected<void, SourceError>> failed;
    start(plugin_for_source("local")->sign_out(), failed);
    ASSERT_TRUE(failed.has_value());
    ASSERT_FALSE(failed->has_value()) << "the local sign-out ends with the store's outcome";
    EXPECT_EQ(failed->error().kind, SourceErrorKind::Local);
}

// Spotify with a plain setting of its own, which none of the six declares.
class SettingSource : public tolvex::testing::StandInPlugin {
public:
    SettingSource() : StandInPlugin("spotify") {}
    // api_key is the name under which the value is kept and found in the state's values; the cases
    // below use it as key_name.
    std::vector<ConfigField> config_fields() const override { return {{"api_key", "youtube.api_key"}}; }
};

// A kept key of the store, a first read of storage.json that fails, what the user does meanwhile, and
// what the key holds once a read succeeds: in the store and at the next start.
struct UnreadKeyCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* source;
    const char* key_name;
    // Runs while the key is still unread, standing for the user's action.
    std::function<void()> change;
    // nullopt means that the key must be absent from storage, not merely empty.
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const UnreadKeyCase& c, std::ostream* out) {
    *out << c.name;
}

// As the card's Save stores a plain setting.
void save_setting(const std::string& value) {
    keep_plugin_setting("spotify", "api_key", value);
    // The signal's value is copied, changed and set as a whole, since setting is what tells its
    // readers of the change. Storage and state are both updated; an empty value removes the stored
    // key but stays in the state as an empty text.
    auto states = plugin_store().get_untracked();
    states["spotify"].values.insert_or_assign("api_key", value);
    plugin_store().set(std::move(states));
}

// Each kind of key is tried with no action, with a removal and with a new value. Ann is what the
// file held before, so Ann at the end means that the kept value came back, and Bo means that the
// user's later value was not overwritten.
const UnreadKeyCase UNREAD_KEY_CASES[] = {
    {"a_kept_sign_in_comes_back", "soundcloud", "web_account", [] {}, "Ann"},
    {"a_sign_out_meanwhile_wins", "soundcloud", "web_account",
     [] { set_web_account("soundcloud", false, std::nullopt); }, std::nullopt},
    {"a_sign_in_meanwhile_wins", "soundcloud", "web_account", [] { set_web_account("soundcloud", true, "Bo"); }, "Bo"},
    {"a_kept_setting_comes_back", "spotify", "api_key", [] {}, "Ann"},
    {"a_setting_saved_meanwhile_wins", "spotify", "api_key", [] { save_setting("Bo"); }, "Bo"},
    {"a_setting_removed_meanwhile_wins", "spotify", "api_key", [] { save_setting(""); }, std::nullopt},
};

class UnreadPluginKeys : public PluginStore, public ::testing::WithParamInterface<UnreadKeyCase> {
protected:
    SettingSource m_setting_source;
    ScopedPluginStandIn m_in_table{m_setting_source};
};

TEST_P(UnreadPluginKeys, come_back_with_what_the_user_did_meanwhile_once_the_store_reads) {
    const UnreadKeyCase& c = GetParam();
    const std::string key = plugin_storage_key(c.source, c.key_name);
    // Used twice, after the late read and after a restart, so both must give the same state. For
    // settings a missing value and an empty one count as equal, because a removal leaves an empty
    // text in the running state and nothing after a restart.
    const auto expect_value = [&](const PluginState& state) {
        // key_name is a char pointer; without the string_view, == would compare addresses.
        if (std::string_view(c.key_name) == "web_account") {
            EXPECT_EQ(state.signed_in, c.expected.has_value());
            EXPECT_EQ(state.account, c.expected);
        } else {
            const auto found = state.values.find("api_key");
            EXPECT_EQ(found == state.values.end() ? std::string() : found->second, c.expected.value_or(""));
        }
    };
    // The failure is injected when the file is opened, so the test needs storage on a real file.
    use_file_storage();
    persist::persist_save_string(key, "Ann");
    // Ann must be on disk before the store is dropped, or the next start would have nothing to
    // read.
    ASSERT_TRUE(framework::storage::flush_storage());
    framework::storage::install_storage(nullptr);  // the next start's store

    tolvex::testing::FailingCalls calls;
    // EMFILE means too many open files, a passing state that says nothing about the contents, so
    // it must not be taken for an empty store. The count of 1000 keeps repeated reads failing
    // until stop_failing().
    calls.fail_named(framework::core::sys::Call::Open, std::string(framework::storage::FILE_NAME), EMFILE, 1000);
    init();
    clock.run_until_idle();
    // Proves that the injected failure was really met; otherwise the checks below would pass
    // without testing anything.
    ASSERT_TRUE(calls.has_failed());
    EXPECT_EQ(plugin_state(c.source), (PluginState{})) << "the start could not read it";
    EXPECT_TRUE(persist::is_awaited(key));
    c.change();
    calls.stop_failing();
    // The longest pause between two attempts, so at least one new read falls within it however far
    // the waits have grown.
    clock.advance(persist::LONGEST_READ_AGAIN);
    EXPECT_FALSE(persist::is_awaited(key));
    expect_value(plugin_state(c.source));
    if (std::string_view(c.key_name) == "web_account" && c.expected == "Ann")
        EXPECT_TRUE(webapp::webapp_entry(c.source).wanted.get_untracked())
            << "a kept sign-in's view is asked for, as at the start";

    ASSERT_TRUE(framework::storage::flush_storage());
    framework::storage::install_storage(nullptr);
    // Forgets what is held in memory about unread records, so that the following read depends on
    // the file alone.
    persist::reset_for_tests();
    // Read before init(), so this checks what was written and not what the plug-in store makes of
    // it.
    EXPECT_EQ(persist::record_or_nothing(persist::persist_load_string(key)), c.expected) << "at the next start";
    init();
    clock.run_until_idle();
    expect_value(plugin_state(c.source));
}

INSTANTIATE_TEST_SUITE_P(PluginStore, UnreadPluginKeys, ::testing::ValuesIn(UNREAD_KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::plugins
