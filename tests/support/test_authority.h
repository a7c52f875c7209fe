#pragma once
// A throw-away certificate authority for TLS tests on loopback, made once a process with the openssl
// command: its certificate (which a test's client trusts), a server certificate for 127.0.0.1 signed by
// it, one for another host name, and a self-signed one for 127.0.0.1 that nobody vouches for.
// Test thread only.

#include "support/temp_folder.h"

#include <QSslConfiguration>

#include <string>

namespace tolvex::testing {

// PEM files of a server's certificate (its chain) and private key.
struct ServerCertificate {
    std::string certificate_file;
    std::string key_file;
};

struct TestAuthority {
    TempFolder folder{"tolvex-tls"};
    std::string authority;             // the authority's certificate, which the client trusts
    ServerCertificate for_ip;          // 127.0.0.1, from the authority
    ServerCertificate for_other_host;  // other.example, from the authority
    ServerCertificate self_signed;     // 127.0.0.1, vouched for by no one
    bool is_made = false;
};

// Made at the first call; `is_made` is false when the openssl command failed.
const TestAuthority& test_authority();

// A server's TLS settings for `certificate` (an EC key), asking the client for none.
QSslConfiguration server_tls_configuration(const ServerCertificate& certificate);

// Qt's clients (the HTTP client among them) trust the test authority besides the system's, for the
// object's lifetime.
class TrustedTestAuthority {
public:
    TrustedTestAuthority();
    ~TrustedTestAuthority();
    TrustedTestAuthority(const TrustedTestAuthority&) = delete;
    TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;

private:
    QSslConfiguration m_before;
};

}  // namespace tolvex::testing
