// Modules loaded at first use: nothing of the module is mapped before the first load, its exported
// function answers after it, a second load gives the same module, and names that could leave the
// module folders, a missing module and a missing function are refused.

#include "framework/core/loaded_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace framework::core {
namespace {

bool is_mapped(const std::string& file_name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with("/" + file_name))
            return true;
    return false;
}

class LoadedModuleTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv(MODULE_DIR_VARIABLE, TOLVEX_TEST_MODULE_DIR, 1); }
    void TearDown() override { ::unsetenv(MODULE_DIR_VARIABLE); }
};

TEST_F(LoadedModuleTest, is_mapped_only_from_its_first_load_and_answers_through_its_functions) {
    EXPECT_FALSE(is_mapped("libtolvex_test_answer.so"));
    const auto module = load_module("test_answer");
    ASSERT_TRUE(module.has_value()) << module.error().message;
    EXPECT_TRUE(is_mapped("libtolvex_test_answer.so"));
    EXPECT_EQ((*module)->path().filename(), "libtolvex_test_answer.so");

    const auto answer = (*module)->function<int()>("tolvex_test_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ((*module)->function<int()>("no_such_function"), nullptr);

    const auto again = load_module("test_answer");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *module);
}

TEST_F(LoadedModuleTest, refuses_bad_names_and_missing_modules) {
    struct Case {
        const char* name;
        const char* message_contains;
    };
    const Case cases[] = {
        {"", "invalid module name"},
        {"../test_answer", "invalid module name"},
        {"Test_Answer", "invalid module name"},
        {"absent", "libtolvex_absent.so not found"},
    };
    for (const Case& c : cases) {
        const auto module = load_module(c.name);
        ASSERT_FALSE(module.has_value()) << c.name;
        EXPECT_NE(module.error().message.find(c.message_contains), std::string::npos) << module.error().message;
    }
}

}  // namespace
}  // namespace framework::core
