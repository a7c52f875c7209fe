// The web sources' addresses: the services' own, or a loopback origin given in TOLVEX_WEBAPP_BASE; a
// base that is no origin is not used, and the log says so once.

#include "plugins/webapp/web_apps.h"

#include "framework/log/log.h"
#include "plugins/webapp/webapp_host.h"
#include "support/scoped_variable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvex::plugins::webapp {
namespace {

TEST(WebAppAddresses, come_from_an_origin_in_the_variable_and_a_base_that_is_none_is_told) {
    const WebApp& youtube = *find_web_app("youtube");
    const struct {
        std::optional<std::string> base;
        std::string start_url;
        std::string origin;
        bool is_told;
    } cases[] = {
        {std::nullopt, "https://music.youtube.com/", "https://music.youtube.com", false},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/youtube/", "http://127.0.0.1:8080", false},
        {"http://127.0.0.1:8080/services", "https://music.youtube.com/", "https://music.youtube.com", true},
        {"ftp://127.0.0.1:8080", "https://music.youtube.com/", "https://music.youtube.com", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.value_or("(unset)"));
        // An empty optional stands for the unset variable. The variable and the log capture are
        // made anew for each row.
        const testing::ScopedVariable variable("TOLVEX_WEBAPP_BASE", c.base);
        const framework::log::Capture log;
        // The addresses are asked for twice with the same base, so the single record expected
        // below also proves that the second call stays silent.
        EXPECT_EQ(web_app_addresses(youtube).start_url, c.start_url);
        EXPECT_EQ(web_app_addresses(youtube).origin, c.origin);
        const auto told = log.records_of(LOG_TARGET);
        if (!c.is_told) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << "once for each value";
        EXPECT_EQ(told[0].level, framework::log::Level::Warn);
        EXPECT_EQ(told[0].message, "TOLVEX_WEBAPP_BASE \"" + *c.base +
                                       "\" is not used: it must be an http or https origin, a scheme and a host with "
                                       "no path; the services' own addresses are used");
    }
}

}  // namespace
}  // namespace tolvex::plugins::webapp
