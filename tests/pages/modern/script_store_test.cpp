// The scripts' stored values: the stored text read leniently and written compactly, unreadable and
// oversized values logged and ignored, writes at most once a second with the last change always written
// (also when the host ends, so a restart finds it), an oversized store refused with one log line, and kept
// values the store could not read at the mount, which come back under the scripts' changes once it reads.

#include "pages/modern/script_store.h"

#include "framework/storage/store_file.h"
#include "modern_host_fixture.h"
#include "pages/modern/page_update.h"
#include "persist/unread_records.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <cerrno>

namespace tolvex::pages::testing {
namespace {

namespace fw = framework;
using modern::ModernHostState;
using modern::ScriptStore;

// Counts the writes of every key, and passes everything to the fixture's storage.
class CountingStorage final : public fw::storage::Storage {
public:
    explicit CountingStorage(std::shared_ptr<fw::storage::Storage> inner) : m_inner(std::move(inner)) {}
    std::optional<std::string> get(std::string_view key) override { return m_inner->get(key); }
    std::expected<void, fw::storage::SetError> set(std::string_view key, std::string text) override {
        ++writes[std::string(key)];
        return m_inner->set(key, std::move(text));
    }
    std::expected<void, fw::storage::SetError> remove(std::string_view key) override { return m_inner->remove(key); }
    bool flush(std::chrono::milliseconds bound) override { return m_inner->flush(bound); }

    std::map<std::string, int> writes;

private:
    std::shared_ptr<fw::storage::Storage> m_inner;
};

TEST(ScriptStoreText, reads_leniently_and_refuses_what_is_not_an_object_of_texts) {
    const struct {
        std::string text;
        std::optional<ScriptStore> read;
    } cases[] = {
        {R"({"a":"1","b":"x"})", ScriptStore{{"a", "1"}, {"b", "x"}}},
        {"{ \"a\" :\n \"1\" }\r\n\t", ScriptStore{{"a", "1"}}},
        {R"({"a":"x","a":"y"})", ScriptStore{{"a", "y"}}},
        {R"({"\u00e9\ud83d\ude00":"\"\\"})", ScriptStore{{"\xc3\xa9\xf0\x9f\x98\x80", "\"\\"}}},
        {"{}", ScriptStore{}},
        {"[]", std::nullopt},
        {R"({"a":1})", std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
        {"{} x", std::nullopt},
        {"{\"a\":\"" + std::string(modern::MAX_SCRIPT_STORE_BYTES, 'v') + "\"}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto read = modern::read_script_store(c.text);
        EXPECT_EQ(read.has_value(), c.read.has_value());
        if (read && c.read) {
            EXPECT_EQ(*read, *c.read);
        }
        if (!read) {
            EXPECT_FALSE(read.error().empty());
        }
    }
}

TEST(ScriptStoreText, writes_compact_json_with_the_usual_escapes) {
    EXPECT_EQ(modern::script_store_text({}), "{}");
    EXPECT_EQ(modern::script_store_text({{"a", "1"}}), R"({"a":"1"})");
    EXPECT_EQ(modern::script_store_text({{"k", std::string("q\"b\\n\nc\x01\x1f\xc3\xa9")}}),
              R"({"k":"q\"b\\n\nc\u0001\u001f)"
              "\xc3\xa9"
              R"("})");
    EXPECT_EQ(modern::script_store_key("Deck A.wal"), "wal-store-Deck A.wal");
}

class ScriptStoreHost : public ModernHostTest {
protected:
    ScriptStoreHost() { fw::storage::install_storage(m_counting); }

    void change(const std::string& name, const std::string& value) {
        on_host([&](ModernHostState& state) {
            state.engine.script_store[name] = value;
            state.engine.store_dirty = true;
        });
        modern::modern_page_wiring();
    }

    std::shared_ptr<CountingStorage> m_counting = std::make_shared<CountingStorage>(m_memory);
};

TEST_F(ScriptStoreHost, an_unreadable_or_oversized_value_is_logged_and_the_scripts_start_empty) {
    for (const std::string& text : {std::string("[]"), std::string(modern::MAX_SCRIPT_STORE_BYTES + 1, ' ')}) {
        SCOPED_TRACE(text.substr(0, 4));
        fw::log::Capture logs;
        m_memory->set("wal-store-deck.wal", text).value();
        mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
        on_host([](ModernHostState& state) { EXPECT_TRUE(state.engine.script_store.empty()); });
        const auto warnings = logs.records_of(modern::PERSIST_LOG_TARGET);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].level, fw::log::Level::Warn);
        EXPECT_TRUE(warnings[0].message.starts_with("storage `wal-store-deck.wal` is unreadable: "))
            << warnings[0].message;
        unmount_host();
    }
}

TEST_F(ScriptStoreHost, writes_at_most_once_a_second_and_the_last_change_always_lands) {
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    const std::string key = "wal-store-deck.wal";
    change("n", "1");
    EXPECT_EQ(stored(key), R"({"n":"1"})");
    // A change every frame for most of a second: nothing more is written until the second has passed.
    for (int frame = 2; frame <= 40; ++frame) {
        h.advance(std::chrono::milliseconds(20));
        change("n", std::to_string(frame));
    }
    EXPECT_EQ(m_counting->writes[key], 1);
    h.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(m_counting->writes[key], 2);
    EXPECT_EQ(stored(key), R"({"n":"40"})");
    // A change right after a write waits, and the end of the host writes it.
    change("n", "last");
    EXPECT_EQ(m_counting->writes[key], 2);
    unmount_host();
    EXPECT_EQ(m_counting->writes[key], 3);
    EXPECT_EQ(stored(key), R"({"n":"last"})");
    // The next mount of the same skin reads it back.
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    on_host([](ModernHostState& state) { EXPECT_EQ(state.engine.script_store.at("n"), "last"); });
}

TEST_F(ScriptStoreHost, an_oversized_store_is_refused_with_one_log_line_and_storage_keeps_the_last_good_one) {
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    change("small", "1");
    fw::log::Capture logs;
    for (int i = 0; i < 3; ++i) {
        h.advance(std::chrono::milliseconds(1000));
        change("big", std::string(modern::MAX_SCRIPT_STORE_BYTES, char('a' + i)));
    }
    EXPECT_EQ(stored("wal-store-deck.wal"), R"({"small":"1"})");
    const auto errors = logs.records_of(modern::PERSIST_LOG_TARGET);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, fw::log::Level::Error);
    EXPECT_TRUE(errors[0].message.starts_with("storage `wal-store-deck.wal`: ")) << errors[0].message;
    // Back under the cap, it is written again.
    h.advance(std::chrono::milliseconds(1000));
    on_host([](ModernHostState& state) { state.engine.script_store.erase("big"); });
    change("small", "2");
    EXPECT_EQ(stored("wal-store-deck.wal"), R"({"small":"2"})");
}

// A failed first read of storage.json at the mount: the scripts start with none of their kept values, and
// the store refuses their writes. Once it reads, a default a script declared for a value it found missing
// does not replace the kept one, a value the scripts set does, and the kept values they left alone come
// back into the engine, which writes them at once.
TEST_F(ScriptStoreHost, kept_values_the_store_could_not_read_come_back_under_the_scripts_changes) {
    const tolvex::testing::ScopedDataFolder data;
    fw::storage::install_storage(nullptr);
    const std::string key = "wal-store-deck.wal";
    ASSERT_TRUE(fw::storage::storage().set(key, R"({"chosen":"kept","option":"kept","other":"kept"})").has_value());
    ASSERT_TRUE(fw::storage::flush_storage());
    fw::storage::install_storage(nullptr);  // the next start's store
    persist::reset_for_tests();
    const auto expect_values = [](const ModernHostState& state) {
        const ScriptStore& values = state.engine.script_store;
        EXPECT_EQ(values.at("chosen"), "set");
        EXPECT_EQ(values.at("new"), "set");
        EXPECT_EQ(values.at("option"), "kept") << "a default does not replace a kept value";
        EXPECT_EQ(values.at("other"), "kept");
    };
    {
        tolvex::testing::FailingCalls calls;
        calls.fail_named(fw::core::sys::Call::Open, std::string(fw::storage::FILE_NAME), EMFILE, 1000);
        mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
        ASSERT_TRUE(calls.has_failed());
        on_host([](ModernHostState& state) { EXPECT_FALSE(state.engine.script_store.contains("other")); });
        // A default comes in as a script declares it: the store does not count as changed.
        on_host([](ModernHostState& state) { state.engine.script_store["option"] = "default"; });
        modern::modern_page_wiring();
        change("chosen", "set");
        h.advance(modern::SCRIPT_STORE_WRITE_GAP);
        change("new", "set");
        calls.stop_failing();
        h.advance(persist::LONGEST_READ_AGAIN);
    }
    on_host(expect_values);
    const auto text = fw::storage::storage().get(key);
    ASSERT_TRUE(text.has_value());
    const auto written = modern::read_script_store(*text);
    ASSERT_TRUE(written.has_value()) << *text;
    on_host([&written](ModernHostState& state) { EXPECT_EQ(*written, state.engine.script_store); });
    unmount_host();
    ASSERT_TRUE(fw::storage::flush_storage());
    fw::storage::install_storage(nullptr);
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    on_host(expect_values);
    unmount_host();
    fw::storage::install_storage(m_counting);
}

TEST(UnreadScriptStoreSteps, a_default_fills_only_a_missing_value_and_a_set_one_wins) {
    modern::UnreadScriptStore run(ScriptStore{{"loaded", "default"}});
    run.step({{"loaded", "default"}, {"declared", "default"}}, false);
    run.step({{"loaded", "set"}, {"declared", "default"}, {"added", "set"}}, true);
    EXPECT_EQ(run.laid_over({{"loaded", "kept"}, {"declared", "kept"}, {"added", "kept"}, {"alone", "kept"}},
                            {{"loaded", "set"}, {"declared", "default"}, {"added", "set"}}),
              (ScriptStore{{"loaded", "set"}, {"declared", "kept"}, {"added", "set"}, {"alone", "kept"}}));
    EXPECT_EQ(run.laid_over({}, {{"loaded", "set"}, {"declared", "default"}}),
              (ScriptStore{{"loaded", "set"}, {"declared", "default"}}));
}

}  // namespace
}  // namespace tolvex::pages::testing
