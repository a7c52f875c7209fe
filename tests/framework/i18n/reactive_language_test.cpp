// The language signal: it follows set_language on the engine thread, wakes its readers only for a new tag,
// and belongs to the runtime rather than to the component that first asked for it.

#include "framework/i18n/reactive_language.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace framework::i18n {
namespace {

class LanguageSignal : public ::testing::Test {
protected:
    // The language outlives a single test, so it is cleared and then set to "en"; the expectations
    // below count on that start value.
    void SetUp() override {
        reset_for_tests();
        set_language("en");
    }
    void TearDown() override { reset_for_tests(); }
};

TEST_F(LanguageSignal, follows_each_new_tag_and_wakes_readers_once_per_change) {
    reactive::Runtime runtime;
    std::vector<std::string> seen;
    // The effect runs once when it is created, which puts "en" in the list before any change.
    reactive::create_effect([&] { seen.push_back(language_signal().get()); });
    set_language("es");
    // The repeated tag must not wake the effect; otherwise "es" would be listed twice.
    set_language("es");
    set_language("pt-BR");
    EXPECT_EQ(seen, (std::vector<std::string>{"en", "es", "pt-BR"}));
    // Asking twice within one runtime gives the same signal, not a second one.
    EXPECT_EQ(language_signal(), language_signal());
}

TEST_F(LanguageSignal, outlives_the_owner_that_first_asked_for_it) {
    reactive::Runtime runtime;
    auto owner = reactive::create_child_owner();
    // The first request is made under a child owner, so a signal tied to the current owner would
    // die with the dispose below.
    auto signal = reactive::with_owner(owner, [] { return language_signal(); });
    owner.dispose();
    set_language("zh");
    EXPECT_TRUE(signal.is_alive());
    EXPECT_EQ(signal.get_untracked(), "zh");
}

TEST_F(LanguageSignal, a_change_made_on_another_thread_reaches_lookups_but_not_the_signal) {
    reactive::Runtime runtime;
    auto signal = language_signal();
    // The join ends the change before the checks, so the two different answers are not a matter of
    // timing.
    std::thread([] { set_language("es"); }).join();
    EXPECT_EQ(language(), "es");
    EXPECT_EQ(signal.get_untracked(), "en");
}

TEST_F(LanguageSignal, a_new_runtime_makes_a_new_signal_and_the_old_listener_is_gone) {
    {
        reactive::Runtime runtime;
        (void)language_signal();
    }
    reactive::Runtime runtime;
    // The language changes before this runtime has a signal. A listener left by the first runtime
    // would be called here with its signal gone, and the new signal has to start from the current
    // tag.
    set_language("es");
    EXPECT_EQ(language_signal().get_untracked(), "es");
}

}  // namespace
}  // namespace framework::i18n
