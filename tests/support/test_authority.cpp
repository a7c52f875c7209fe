/*
 * Makes a small certificate authority with the openssl command line and turns its files into Qt
 * TLS settings for both ends of a test connection. The files are made on first use and shared by
 * the whole process. A server takes its certificate and key from them, while a client accepts that
 * server only as long as the authority is among the default configuration's trusted ones.
 */
#include "support/test_authority.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <cstdlib>
#include <fstream>

namespace tolvex::testing {

namespace {

// The command's output is discarded, so the exit status is all that tells of a failure.
bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

const TestAuthority& test_authority() {
    static const TestAuthority* made = [] {
        auto* pki = new TestAuthority;
        const std::string at = pki->folder.path().string() + "/";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -noenc";
        pki->authority = at + "authority.pem";
        bool ok = run("openssl req -x509" + key + " -keyout " + at + "authority.key -out " + pki->authority +
                      " -days 3650 -subj '/CN=Test Authority' -addext basicConstraints=critical,CA:TRUE" +
                      " -addext keyUsage=critical,keyCertSign");
        // After the first failure ok stays false and the remaining openssl commands are skipped.
        // The paths are still returned, so is_made must be checked before they are used.
        const auto signed_by_authority = [&](const std::string& name, const std::string& alt) {
            std::ofstream(at + name + ".ext") << "subjectAltName=" << alt << "\n";
            ok = ok && run("openssl req -new" + key + " -keyout " + at + name + ".key -out " + at + name + ".csr" +
                           " -subj /CN=" + name);
            ok = ok && run("openssl x509 -req -in " + at + name + ".csr -CA " + pki->authority + " -CAkey " + at +
                           "authority.key -CAcreateserial -days 3650 -extfile " + at + name + ".ext -out " + at + name +
                           ".pem");
            return ServerCertificate{at + name + ".pem", at + name + ".key"};
        };
        pki->for_ip = signed_by_authority("loopback", "IP:127.0.0.1");
        pki->for_other_host = signed_by_authority("other.example", "DNS:other.example");
        ok = ok && run("openssl req -x509" + key + " -keyout " + at + "self.key -out " + at + "self.pem" +
                       " -days 3650 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1");
        pki->self_signed = ServerCertificate{at + "self.pem", at + "self.key"};
        pki->is_made = ok;
        return pki;
    }();
    return *made;
}

QSslConfiguration server_tls_configuration(const ServerCertificate& certificate) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(
        QSslCertificate::fromPath(QString::fromStdString(certificate.certificate_file), QSsl::Pem));
    QFile key(QString::fromStdString(certificate.key_file));
    key.open(QIODevice::ReadOnly);
    // The key type must agree with the elliptic curve keys generated above.
    configuration.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
    // The server asks its clients for no certificate; this does not affect how a client checks the
    // server.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// Adds to the default authorities instead of replacing them. The default is process-wide, and
// configurations copied from it earlier keep their old list, so this object must exist before the
// client takes its own.
TrustedTestAuthority::TrustedTestAuthority() : m_before(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = m_before;
    auto authorities = trusting.caCertificates();
    authorities += QSslCertificate::fromPath(QString::fromStdString(test_authority().authority), QSsl::Pem);
    trusting.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustedTestAuthority::~TrustedTestAuthority() {
    QSslConfiguration::setDefaultConfiguration(m_before);
}

}  // namespace tolvex::testing
