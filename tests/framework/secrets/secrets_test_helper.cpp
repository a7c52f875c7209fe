// A program the credential tests start as a separate process, so that each run meets the session bus
// and the Secret Service afresh (libsecret keeps its connection for the whole process):
// "set <name> <value>", "get <name>" or "remove <name>" through CredentialStore and libsecret, or
// "check" straight on the backend. It prints "ok", "value <secret>", "absent" or "error <kind>: <message>".
// A first argument "--call-timeout-ms=N" bounds each call to the Secret Service by N ms instead of D-Bus's
// 25 s, so a test of a keyring that never answers does not wait that long.

#include "framework/core/engine_thread.h"
#include "framework/secrets/credential_store.h"
#include "framework/secrets/libsecret_backend.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace framework::secrets;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

template <typename T>
void report_error(const std::expected<T, SecretError>& answer) {
    say("error " + std::string(secret_error_kind_name(answer.error().kind)) + ": " + answer.error().message);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    framework::core::mark_engine_thread(true);
    auto call_timeout = LibsecretBackend::CALL_TIMEOUT;
    constexpr std::string_view TIMEOUT_OPTION = "--call-timeout-ms=";
    if (argc > 1 && std::string_view(argv[1]).starts_with(TIMEOUT_OPTION)) {
        call_timeout = std::chrono::milliseconds(std::stoi(std::string(argv[1] + TIMEOUT_OPTION.size())));
        --argc;
        ++argv;
    }
    const auto backend = std::make_shared<LibsecretBackend>(call_timeout);
    CredentialStore store(backend, "app.tolvex.player", {.timeout_ms = 20'000});
    const std::string operation = argc > 1 ? argv[1] : "";
    const std::string name = argc > 2 ? argv[2] : "";
    if (operation == "set" && argc == 4) {
        store.set(name, argv[3], [](std::expected<void, SecretError> answer) {
            answer ? say("ok") : report_error(answer);
            QCoreApplication::exit(0);
        });
    } else if (operation == "get" && argc == 3) {
        store.get(name, [](std::expected<std::optional<std::string>, SecretError> answer) {
            if (!answer)
                report_error(answer);
            else
                say(*answer ? "value " + **answer : "absent");
            QCoreApplication::exit(0);
        });
    } else if (operation == "remove" && argc == 3) {
        store.remove(name, [](std::expected<void, SecretError> answer) {
            answer ? say("ok") : report_error(answer);
            QCoreApplication::exit(0);
        });
    } else if (operation == "check" && argc == 2) {
        const auto answer = backend->check(std::stop_token{});
        answer ? say("ok") : report_error(answer);
        return 0;
    } else {
        say("usage: set <name> <value> | get <name> | remove <name> | check");
        return 2;
    }
    return QCoreApplication::exec();
}
