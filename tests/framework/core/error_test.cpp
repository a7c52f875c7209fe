#include "framework/core/error.h"

#include <gtest/gtest.h>

#include <concepts>
#include <expected>
#include <string>
#include <string_view>

namespace framework::core {
namespace {

enum class ErrorTestKind { First, Second };
using ErrorTestError = Error<ErrorTestKind>;

// Deciding on the message would break the day it is reworded or translated: it must not compile.
template <typename Text>
constexpr bool compares_with_text = requires(const ErrorTestError& error, const Text& text) {
    error == text;
};
static_assert(!compares_with_text<std::string_view>);
static_assert(!compares_with_text<std::string>);
static_assert(!compares_with_text<const char*>);
static_assert(std::equality_comparable<ErrorTestError>);

std::expected<int, ErrorTestError> failing() {
    return std::unexpected(ErrorTestError{ErrorTestKind::Second, "the second way"});
}

// A caller that only passes the text on, as code written for text errors does.
std::expected<int, std::string> passed_on() {
    auto result = failing();
    if (!result)
        return std::unexpected(result.error());
    return *result;
}

std::size_t length_of(std::string_view text) {
    return text.size();
}

TEST(Error, reads_as_its_message_where_only_the_text_is_wanted) {
    const auto result = failing();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorTestKind::Second);
    EXPECT_EQ(passed_on(), std::unexpected(std::string("the second way")));
    EXPECT_EQ("failed: " + result.error(), "failed: the second way");
    EXPECT_EQ(std::string("failed: ") + result.error() + ".", "failed: the second way.");
    EXPECT_EQ(length_of(result.error()), 14u);
    const std::string& text = result.error();
    EXPECT_EQ(&text, &result.error().message);
}

}  // namespace
}  // namespace framework::core
