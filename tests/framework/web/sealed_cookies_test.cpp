// The sealed cookie file's pieces: a sealed text opens only with its key and unchanged, and cookies
// come back from their list as they were (host-only ones without a leading dot), up to the cap.

#include "framework/web/sealed_cookies.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace framework::web;

// A key must have exactly this many bytes; the table below shows a one-byte key refused.
const std::string KEY(COOKIE_KEY_BYTES, 'k');

TEST(SealedCookies, a_sealed_text_opens_only_with_its_key_and_unchanged) {
    const std::string plain = R"(["session=SECRET-TOKEN; HttpOnly; domain=music.example; path=/"])";
    const std::string sealed = seal_bytes(plain, KEY);
    ASSERT_FALSE(sealed.empty());
    EXPECT_TRUE(sealed.starts_with("TVXC1"));
    EXPECT_EQ(sealed.find("SECRET-TOKEN"), std::string::npos) << "the token is not in the clear";
    // The same text and key must never give the same bytes twice, so sealed texts cannot be
    // compared to see whether their content is equal.
    EXPECT_NE(seal_bytes(plain, KEY), sealed) << "a fresh nonce each time";
    EXPECT_EQ(open_sealed_bytes(sealed, KEY), plain);

    std::string changed = sealed;
    // Flipping one bit in the middle keeps the length and the leading marker, so only a check over
    // the content can notice it.
    changed[changed.size() / 2] ^= 1;
    std::string cut = sealed.substr(0, sealed.size() - 1);
    const struct {
        const char* name;
        std::string sealed;
        std::string key;
    } refused[] = {
        {"another key", sealed, std::string(COOKIE_KEY_BYTES, 'o')},
        {"a changed byte", changed, KEY},
        {"cut short", cut, KEY},
        {"not sealed", plain, KEY},
        {"too short", "TVXC1", KEY},
        {"a short key", sealed, "k"},
    };
    // Each row must give an empty optional rather than damaged text, so a caller can tell failure
    // from an empty plain text.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(open_sealed_bytes(r.sealed, r.key).has_value());
    }
}

TEST(SealedCookies, cookies_come_back_from_their_list_as_they_were) {
    QNetworkCookie host_only("session", "SECRET");
    host_only.setDomain("music.example");
    host_only.setPath("/");
    host_only.setHttpOnly(true);
    host_only.setSecure(true);
    host_only.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    host_only.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
    QNetworkCookie for_domain("pref", "a=1");
    for_domain.setDomain(".example");
    for_domain.setPath("/x");
    for_domain.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));

    const auto back = read_cookie_list(write_cookie_list({host_only, for_domain}));
    ASSERT_EQ(back.size(), 2u);
    // hasSameIdentifier compares name, domain and path, so this also fails if the host-only domain
    // comes back with a leading dot.
    EXPECT_TRUE(back[0].hasSameIdentifier(host_only));
    EXPECT_EQ(back[0].value(), "SECRET");
    EXPECT_TRUE(back[0].isHttpOnly());
    EXPECT_TRUE(back[0].isSecure());
    EXPECT_EQ(back[0].sameSitePolicy(), QNetworkCookie::SameSite::Lax);
    // Compared in whole seconds, because a cookie's written date has no milliseconds while
    // currentDateTimeUtc does.
    EXPECT_EQ(back[0].expirationDate().toSecsSinceEpoch(), host_only.expirationDate().toSecsSinceEpoch());
    EXPECT_EQ(back[1].domain(), ".example");
    EXPECT_EQ(back[1].path(), "/x");

    EXPECT_TRUE(read_cookie_list("not json").empty());
    EXPECT_TRUE(read_cookie_list(R"({"a":1})").empty());
    // A number, an empty text and a cookie without a domain are each skipped without losing the
    // rest, so only the last entry counts.
    EXPECT_EQ(read_cookie_list(R"([1, "", "no-domain=1", "a=1; domain=x.example"])").size(), 1u);
    std::string many = "[";
    for (std::size_t i = 0; i < MAX_SEALED_COOKIES + 5; ++i)
        many += std::string(i ? "," : "") + "\"c" + std::to_string(i) + "=1; domain=x.example\"";
    // Five entries too many are cut off at the cap; the list as a whole is not refused.
    EXPECT_EQ(read_cookie_list(many + "]").size(), MAX_SEALED_COOKIES);
}

}  // namespace
