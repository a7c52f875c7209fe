// The settings form on a card: a stand-in browser-sign-in source declaring a secret client id and a plain
// key. Saving trims, stores where the field belongs (credential store or storage), updates the plug-in
// store and confirms; white space alone removes; a failed credential write keeps Save enabled and shows
// one error; the client id enables the sign-in button; the help line names the loopback address; a plain
// setting the store could not read at first shows in its field once the store reads.

#include "pages/sources/source_settings.h"

#include "framework/secrets/fake_secret_backend.h"
#include "framework/storage/store_file.h"
#include "pages/frame/page_fixture.h"
#include "pages/sources/sources_page.h"
#include "persist/persist.h"
#include "persist/unread_records.h"
#include "plugins/source/plugin_table.h"
#include "plugins/store/plugin_store.h"
#include "secrets/secrets.h"
#include "support/failing_calls.h"
#include "support/stand_in_plugin.h"
#include "support/temp_folder.h"

#include <cerrno>

namespace tolvex::pages::testing {
namespace {

class BrowserSignInSource : public tolvex::testing::StandInPlugin {
public:
    BrowserSignInSource() : StandInPlugin("spotify") {}
    plugins::AccountKind account_kind() const override { return plugins::AccountKind::BrowserAccount; }
    std::vector<plugins::ConfigField> config_fields() const override {
        return {{"client_id", "spotify.client_id", true, "spotify.client_id_help", "Client ID"},
                {"api_key", "youtube.api_key", false, "youtube.api_key_help", "Key"}};
    }
};

class SourceSettings : public PageTest {
protected:
    // The backend is in place before show() starts the stores. Default member initialisers run
    // before this body, so the pointer installed here is already set.
    SourceSettings() { secrets::install_secret_backend(backend, "tolvex-test"); }
    ~SourceSettings() override { secrets::clear_secret_backend(); }

    void show() {
        init_stores();
        mount_page(sources_page);
        h.advance(std::chrono::milliseconds(600));
    }
    // The text is added to what the field already holds; nothing is cleared first, which is why
    // the tests erase separately.
    void type_into(const std::string& test_id, std::string_view text) {
        h.focus(h.find(by_test_id(test_id)));
        h.type_text(text);
        h.settle();
    }
    void erase_in(const std::string& test_id, int count) {
        h.focus(h.find(by_test_id(test_id)));
        for (int i = 0; i < count; ++i)
            h.key("backspace");
        h.settle();
    }
    std::vector<std::string> toast_texts() {
        std::vector<std::string> texts;
        for (const auto& toast : toasts.seen)
            texts.push_back(toast.text);
        return texts;
    }

    // The test shares the backend with the program, so it can look into the entries and switch the
    // mode after installation.
    std::shared_ptr<fw::secrets::FakeSecretBackend> backend = std::make_shared<fw::secrets::FakeSecretBackend>();
    BrowserSignInSource source;
    plugins::ScopedPluginStandIn in_table{source};
};

TEST(TrimWhiteSpace, unicode_white_space_goes_from_both_ends_only) {
    EXPECT_EQ(trim_white_space("  abc  "), "abc");
    // The literal is split because a hex escape takes in every hex digit after it: without the
    // break, the letter "a" would become part of the last byte. The escapes form multi-byte UTF-8
    // characters, so trimming must drop whole characters and never a part of one.
    EXPECT_EQ(trim_white_space("\t\xe3\x80\x80"
                               "a b\xc2\xa0\n"),
              "a b");
    EXPECT_EQ(trim_white_space(" \xe2\x80\x83 "), "");
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space("\xc3\xa9"), "\xc3\xa9");
}

TEST_F(SourceSettings, a_plain_setting_is_saved_trimmed_and_a_source_without_fields_shows_none) {
    show();
    EXPECT_FALSE(h.find_first(by_test_id("source-setting-youtube-api_key-section")).has_value());
    EXPECT_TRUE(is_disabled("source-setting-spotify-api_key-save")) << "nothing typed, nothing stored";
    EXPECT_NE(h.dump_text(h.find(by_test_id("source-setting-spotify-api_key-section"))).find("API key"),
              std::string::npos);

    type_into("source-setting-spotify-api_key", "  abc  ");
    EXPECT_FALSE(is_disabled("source-setting-spotify-api_key-save"));
    press("source-setting-spotify-api_key-save");
    EXPECT_EQ(persist::persist_load_string("tolvex.plugin.spotify.api_key"), std::string("abc"));
    EXPECT_EQ(plugins::plugin_state("spotify").values.at("api_key"), "abc");
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Saved"});
    EXPECT_TRUE(is_disabled("source-setting-spotify-api_key-save")) << "the trimmed text is what is stored";

    // Save follows the difference between the trimmed text and the stored one: it went off once
    // "abc" was saved, and one more letter turns it on again.
    type_into("source-setting-spotify-api_key", "d");
    EXPECT_FALSE(is_disabled("source-setting-spotify-api_key-save"));
    // Eight presses empty the field in either case: the untrimmed text of seven characters plus
    // the "d", or the shorter trimmed one.
    erase_in("source-setting-spotify-api_key", 8);
    // A single space differs from the stored "abc", so Save can be pressed, but it trims to
    // nothing. The record is then removed from storage, while the plug-in state keeps the key with
    // an empty text.
    type_into("source-setting-spotify-api_key", " ");
    press("source-setting-spotify-api_key-save");
    EXPECT_FALSE(persist::persist_load_string("tolvex.plugin.spotify.api_key").has_value());
    EXPECT_EQ(plugins::plugin_state("spotify").values.at("api_key"), "");
}

TEST_F(SourceSettings, a_secret_client_id_goes_to_the_credential_store_and_enables_the_sign_in) {
    show();
    EXPECT_NE(h.dump_text(h.find(by_test_id("source-setting-spotify-client_id-help")))
                  .find("http://127.0.0.1:43821/callback"),
              std::string::npos);
    EXPECT_TRUE(is_disabled("source-sign-in-spotify")) << "a browser sign-in needs a client id";

    type_into("source-setting-spotify-client_id", "cid-1");
    press("source-setting-spotify-client_id-save");
    h.clock().run_until_idle();
    h.settle();
    // The fake keys its entries by the service name given at installation and the entry name,
    // joined by a line break.
    EXPECT_EQ(backend->entries().at("tolvex-test\nspotify.client_id"), "cid-1");
    EXPECT_FALSE(persist::persist_load_string("tolvex.plugin.spotify.client_id").has_value()) << "never in the clear";
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Saved to the secure store"});
    EXPECT_FALSE(is_disabled("source-sign-in-spotify"));

    erase_in("source-setting-spotify-client_id", 5);
    type_into("source-setting-spotify-client_id", "   ");
    press("source-setting-spotify-client_id-save");
    h.clock().run_until_idle();
    h.settle();
    // The entry itself must be gone; an empty text kept under the same name would fail here.
    EXPECT_TRUE(backend->entries().empty());
    EXPECT_EQ(plugins::plugin_state("spotify").values.at("client_id"), "");
    EXPECT_TRUE(is_disabled("source-sign-in-spotify"));
}

TEST_F(SourceSettings, a_failed_secret_write_shows_its_error_and_keeps_save_enabled) {
    show();
    // The mode changes only after the page is up, so the start meets a working store and the
    // failure falls on the write.
    backend->set_mode(fw::secrets::FakeSecretBackend::Mode::Unavailable);
    type_into("source-setting-spotify-client_id", "cid-2");
    press("source-setting-spotify-client_id-save");
    h.clock().run_until_idle();
    h.settle();
    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen.front().kind, kit::ToastKind::Error);
    EXPECT_EQ(toasts.seen.front().text.find("cid-2"), std::string::npos);
    EXPECT_FALSE(is_disabled("source-setting-spotify-client_id-save"));
    // The key is absent altogether, unlike after a removal, where it stays with an empty text: a
    // failed write must leave the state untouched.
    EXPECT_EQ(plugins::plugin_state("spotify").values.count("client_id"), 0u);
    EXPECT_TRUE(is_disabled("source-sign-in-spotify"));
}

// The field of a setting the start could not read shows the kept text once the store reads, and Save stays
// off: a press on it would have removed the kept setting.
TEST_F(SourceSettings, a_plain_setting_the_store_could_not_read_at_first_shows_once_it_reads) {
    const tolvex::testing::ScopedDataFolder data;
    // Dropping the fixture's memory store sends the next records to the store file inside the
    // temporary data folder.
    fw::storage::install_storage(nullptr);
    persist::persist_save_string("tolvex.plugin.spotify.api_key", "kept-key");
    // The flush has to come before the store is dropped below, or the kept text would never reach
    // the file that the second start reads.
    ASSERT_TRUE(fw::storage::flush_storage());
    fw::storage::install_storage(nullptr);  // the next start's store
    persist::reset_for_tests();
    {
        tolvex::testing::FailingCalls calls;
        // EMFILE means too many open files, a failure that can pass. The page must not take it as
        // proof that the setting doesn't exist.
        calls.fail_named(fw::core::sys::Call::Open, std::string(fw::storage::FILE_NAME), EMFILE, 1000);
        show();
        // Without this check the empty text below could pass although no opening had failed.
        ASSERT_TRUE(calls.has_failed());
        EXPECT_EQ(stored_setting("spotify", "api_key"), "");
        // Openings succeed again before the clock moves, and advancing by the longest pause
        // between attempts makes sure that one falls within it.
        calls.stop_failing();
        h.advance(persist::LONGEST_READ_AGAIN);
        h.settle();
    }
    EXPECT_EQ(stored_setting("spotify", "api_key"), "kept-key");
    EXPECT_TRUE(is_disabled("source-setting-spotify-api_key-save")) << "the field shows what is stored";
    (void)fw::storage::flush_storage();
    // The memory store returns before the temporary folder is removed at the end of the test, so
    // the fixture is taken down with the store it began with.
    fw::storage::install_storage(m_memory);
}

}  // namespace
}  // namespace tolvex::pages::testing
