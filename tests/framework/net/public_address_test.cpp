// Public addresses: a table of the ranges that are not, in both families and in the IPv6 forms that
// carry an IPv4 address; and requests that ask for public hosts against a loopback server: nothing
// reaches a loopback address, and a name is looked up once and connected to at the address found, with
// the name kept in Host (an IPv6 literal in brackets) and in the certificate check, and no cookies kept.

#include "framework/net/public_address.h"

#include "engine_test.h"
#include "framework/net/http_client.h"
#include "support/loopback_server.h"
#include "support/test_authority.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace framework::net;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;
using tolvex::testing::spin_until;

// Checks the classifier for public addresses on its own and then as HttpClient applies it when a
// request asks for PublicOnly. The request tests replace the name lookup with TableResolver, which
// maps invented names to loopback, so that a local server can show what was connected to and sent.
// They read the outcome from three places: the answer, the requests the server recorded, and the
// resolver's lookup counts. The first request test uses a client without that resolver, so the
// ordinary refusal of loopback addresses is in force.
TEST(PublicAddress, only_the_public_internet_counts) {
    const struct {
        const char* address;
        const char* kind;  // empty: public
    } cases[] = {
        {"93.184.216.34", ""},
        {"8.8.8.8", ""},
        {"172.32.0.1", ""},
        {"100.128.0.1", ""},
        {"127.0.0.1", "a loopback address"},
        {"127.255.255.254", "a loopback address"},
        {"0.0.0.0", "a reserved address"},
        {"10.1.2.3", "a private address"},
        {"172.16.0.1", "a private address"},
        {"172.31.255.255", "a private address"},
        {"192.168.1.1", "a private address"},
        {"100.64.0.1", "a shared (carrier) address"},
        {"169.254.169.254", "a link-local address"},
        {"192.0.0.8", "a reserved address"},
        {"192.0.2.1", "a documentation address"},
        {"198.18.0.1", "a reserved address"},
        {"224.0.0.251", "a multicast address"},
        {"255.255.255.255", "a reserved address"},
        {"2606:2800:220:1::1", ""},
        {"::1", "a loopback address"},
        {"::", "a reserved address"},
        {"::ffff:127.0.0.1", "a loopback address"},
        {"::ffff:93.184.216.34", ""},
        {"::127.0.0.1", "a reserved address"},
        {"64:ff9b::a00:1", "a private address"},
        {"64:ff9b::5db8:d822", ""},
        {"64:ff9b:1::1", "a private address"},
        {"2002:7f00:1::1", "a loopback address"},
        {"2002:5db8:d822::1", ""},
        {"2001:db8::1", "a documentation address"},
        {"fd00::1", "a unique local address"},
        {"fc12::1", "a unique local address"},
        {"fe80::1", "a link-local address"},
        {"fe80::1%1", "a link-local address"},
        {"fec0::1", "a site-local address"},
        {"ff02::1", "a multicast address"},
        {"100::1", "a reserved address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QHostAddress address(QString::fromLatin1(c.address));
        // Text that QHostAddress cannot parse gives a null address; without this check a mistyped
        // row would test that instead of its range.
        ASSERT_FALSE(address.isNull());
        EXPECT_EQ(non_public_kind(address), c.kind);
        EXPECT_EQ(is_public_address(address), std::string_view(c.kind).empty());
    }
}

// Answers from a fixed table, counting the lookups, as a resolver that could answer differently the
// second time.
class TableResolver final : public HostResolver {
public:
    explicit TableResolver(std::map<std::string, PublicAddress> table) : m_table(std::move(table)) {}
    void resolve_public(const std::string& host, QObject* context, std::function<void(PublicAddress)> done) override {
        // Counted before the search, so failed lookups count too. A host that was never asked for
        // reads as 0, since operator[] creates its entry.
        ++lookups[host];
        const auto found = m_table.find(host);
        PublicAddress answer = found != m_table.end()
                                   ? found->second
                                   : std::unexpected(HttpError{HttpErrorKind::NoConnection, "no such name " + host});
        // The answer is queued, so done runs from the event loop after this function has returned,
        // and Qt drops the call if context is destroyed first. Both values are moved into the
        // closure because the locals are gone by then.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), answer = std::move(answer)] { done(answer); }, Qt::QueuedConnection);
    }
    std::map<std::string, int> lookups;

private:
    std::map<std::string, PublicAddress> m_table;
};

class PublicHostsPeer : public tolvex::testing::EngineThreadTest {
protected:
    // Sends one request limited to public hosts and waits for it. An empty result means that the
    // wait ran out; otherwise the inner result holds the response or the error, which is why
    // callers check two levels.
    static std::optional<HttpAnswer> fetch(HttpClient& client, const std::string& address) {
        HttpRequest request;
        request.address = address;
        request.options.host_addresses = HostAddresses::PublicOnly;
        std::optional<HttpAnswer> received;
        client.send(std::move(request), [&](HttpAnswer answer) { received = std::move(answer); });
        spin_until([&] { return received.has_value(); }, 15000);
        return received;
    }

    std::string port_of(const LoopbackServer& on) const {
        const std::string address = on.address("");
        // The last colon is the one before the port; searching from the front would stop at the
        // colon after the scheme.
        return address.substr(address.rfind(':') + 1);
    }

    LoopbackServer server;
};

TEST_F(PublicHostsPeer, a_picture_at_a_loopback_address_is_never_requested) {
    server.script("/favicon.png", ScriptedAnswer{200, {}, "picture"});
    HttpClient client;
    // Three spellings of loopback: the server's own address, a name that has to be looked up, and
    // an IPv4 address mapped into IPv6. Checking only the text of the address would miss the name.
    for (const std::string& address :
         {server.address("/favicon.png"), "http://localhost:" + port_of(server) + "/favicon.png",
          "http://[::ffff:127.0.0.1]:" + port_of(server) + "/favicon.png"}) {
        SCOPED_TRACE(address);
        const auto answer = fetch(client, address);
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(answer->has_value()) << (*answer)->status;
        EXPECT_EQ(answer->error().kind, HttpErrorKind::Refused);
        EXPECT_NE(answer->error().message.find("a loopback address"), std::string::npos) << answer->error().message;
    }
    // The path is scripted with a good answer, so an empty list shows that the refusal came before
    // a request was delivered.
    EXPECT_TRUE(server.received().empty());
}

TEST_F(PublicHostsPeer, the_name_is_looked_up_once_and_the_checked_address_is_the_one_connected_to) {
    // The stand-in resolver lets a loopback address count, so that the connection can be seen.
    auto resolver = std::make_shared<TableResolver>(std::map<std::string, PublicAddress>{
        {"pictures.example", QHostAddress(QHostAddress::LocalHost)},
        {"inside.example", std::unexpected(HttpError{HttpErrorKind::Refused, "10.0.0.7 is a private address"})},
    });
    // The test keeps its own pointer to the resolver so that it can read the lookup counts after
    // the fetch.
    HttpClient client(resolver);
    const std::string base = "http://pictures.example:" + port_of(server);
    server.script("/cover.png", ScriptedAnswer{200, {}, "picture"});
    // The relative Location is resolved against the first address, so the second hop has the same
    // name and port.
    server.script("/moved", ScriptedAnswer{302, {{"Location", "/cover.png"}}, ""});
    // This redirect leaves for a name whose table entry is already a refusal, which shows that a
    // later hop is resolved and checked like the first.
    server.script("/inside", ScriptedAnswer{302, {{"Location", "http://inside.example/x"}}, ""});

    const auto answer = fetch(client, base + "/moved");
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    EXPECT_EQ((*answer)->body, "picture");
    ASSERT_EQ(server.received().size(), 2u);
    for (const auto& request : server.received()) {
        const auto host =
            std::ranges::find(request.headers, std::string("Host"), [](const auto& h) { return h.first; });
        ASSERT_NE(host, request.headers.end());
        // The connection goes to the loopback address, yet Host must carry the name and port from
        // the request on both hops.
        EXPECT_EQ(host->second, "pictures.example:" + port_of(server));
    }
    // Two hops, /moved and /cover.png, make 2. A higher count would mean a second lookup within a
    // hop, whose result could differ from the address that was checked.
    EXPECT_EQ(resolver->lookups["pictures.example"], 2) << "one lookup a hop, each connected to as found";

    // This fetch starts at pictures.example again and adds a lookup and a received request, so the
    // counts above have to be checked before it.
    const auto inside = fetch(client, base + "/inside");
    ASSERT_TRUE(inside.has_value());
    ASSERT_FALSE(inside->has_value());
    EXPECT_EQ(inside->error().kind, HttpErrorKind::Refused);
    // The client puts "refused: " in front of the resolver's own message.
    EXPECT_EQ(inside->error().message, "refused: 10.0.0.7 is a private address");
}

// An IPv6 literal is bracketed in Host as in the address, or a strict server answers 400.
TEST_F(PublicHostsPeer, an_ipv6_literal_keeps_its_brackets_in_the_host_header) {
    // The key has no brackets: the client takes them off before asking the resolver. The entry
    // sends this literal to loopback, where the local server can record the headers.
    auto resolver = std::make_shared<TableResolver>(
        std::map<std::string, PublicAddress>{{"2606:4700::1111", QHostAddress(QHostAddress::LocalHost)}});
    HttpClient client(resolver);
    server.script("/cover.png", ScriptedAnswer{200, {}, "picture"});
    const auto answer = fetch(client, "http://[2606:4700::1111]:" + port_of(server) + "/cover.png");
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    ASSERT_EQ(server.received().size(), 1u);
    const auto& headers = server.received()[0].headers;
    const auto host = std::ranges::find(headers, std::string("Host"), [](const auto& h) { return h.first; });
    ASSERT_NE(host, headers.end());
    // Without brackets the port would read as one more group of the IPv6 address.
    EXPECT_EQ(host->second, "[2606:4700::1111]:" + port_of(server));
}

// A pinned request connects to an address, under which a cookie jar would file every host's cookies:
// one host's cookie would then reach any other host on that address.
TEST_F(PublicHostsPeer, a_pinned_request_neither_keeps_nor_sends_cookies) {
    auto resolver = std::make_shared<TableResolver>(std::map<std::string, PublicAddress>{
        {"one.example", QHostAddress(QHostAddress::LocalHost)},
        {"two.example", QHostAddress(QHostAddress::LocalHost)},
    });
    HttpClient client(resolver);
    server.script("/set", ScriptedAnswer{200, {{"Set-Cookie", "session=secret; Path=/"}}, "set"});
    server.script("/cover.png", ScriptedAnswer{200, {}, "picture"});
    // The order matters. The first request is offered a cookie, the second would show it leaking
    // to another name at the same address, and the third would show it being kept for its own
    // host.
    for (const std::string& address : {"http://one.example:" + port_of(server) + "/set",
                                       "http://two.example:" + port_of(server) + "/cover.png",
                                       "http://one.example:" + port_of(server) + "/cover.png"}) {
        const auto answer = fetch(client, address);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE(answer->has_value()) << answer->error().message;
    }
    // The exact count guards the loop below, which would pass on an empty list.
    ASSERT_EQ(server.received().size(), 3u);
    for (const auto& request : server.received()) {
        SCOPED_TRACE(request.path);
        EXPECT_FALSE(std::ranges::any_of(request.headers, [](const auto& h) { return h.first == "Cookie"; }));
    }
}

TEST_F(PublicHostsPeer, over_https_the_certificate_is_checked_against_the_name) {
    ASSERT_TRUE(tolvex::testing::test_authority().is_made) << "the openssl command could not make the certificates";
    // Declared ahead of the server and the client, this object is destroyed after them and so
    // lasts through both fetches.
    const tolvex::testing::TrustedTestAuthority trusted;
    LoopbackServer https(tolvex::testing::test_authority().for_other_host);
    https.script("/cover.png", ScriptedAnswer{200, {}, "picture"});
    // Both names lead to the same address and server, so the name in the request is the only
    // difference between the two fetches.
    auto resolver = std::make_shared<TableResolver>(std::map<std::string, PublicAddress>{
        {"other.example", QHostAddress(QHostAddress::LocalHost)},
        {"wrong.example", QHostAddress(QHostAddress::LocalHost)},
    });
    HttpClient client(resolver);
    const auto answer = fetch(client, "https://other.example:" + port_of(https) + "/cover.png");
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    EXPECT_EQ((*answer)->body, "picture");

    const auto wrong = fetch(client, "https://wrong.example:" + port_of(https) + "/cover.png");
    ASSERT_TRUE(wrong.has_value());
    ASSERT_FALSE(wrong->has_value());
    // The certificate that was accepted for other.example fails here, so it is matched against the
    // requested name and not the shared address.
    EXPECT_EQ(wrong->error().kind, HttpErrorKind::Tls);
    // Still 1, from the first fetch: the failed handshake let no request through.
    EXPECT_EQ(https.received().size(), 1u);
}

}  // namespace
