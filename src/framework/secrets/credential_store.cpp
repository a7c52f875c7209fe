/*
 * Runs secret operations as jobs on a single worker thread and carries each answer back to the
 * engine thread through queued calls on m_context. get, set and remove wrap a backend call and
 * hand it to run, which checks the names, registers a Pending under a fresh id, arms its timer and
 * queues the job. The job's result and the timer both end in the same finish closure, and the
 * entry in m_pending decides which of them reaches the caller.
 */
#include "framework/secrets/credential_store.h"

#include "framework/core/engine_thread.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <stop_token>

namespace framework::secrets {

// One operation between its start and its answer. Engine thread, except `stop`, which the worker reads.
struct CredentialStore::Pending {
    std::stop_source stop;
    std::unique_ptr<QTimer> deadline;
};

bool is_valid_secret_name(const std::string& name) {
    if (name.empty() || name.size() > CredentialStore::MAX_NAME_BYTES)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and fail the test below; as
        // unsigned it is 195 and passes.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

CredentialStore::CredentialStore(std::shared_ptr<SecretBackend> backend, std::string service,
                                 CredentialStoreOptions options)
    : m_backend(std::move(backend)),
      m_service(std::move(service)),
      m_options(options),
      m_context(std::make_unique<QObject>()),
      m_worker(std::make_unique<QThreadPool>()) {
    // One worker: operations run in the order they were asked, so a get after a set sees the set.
    m_worker->setMaxThreadCount(1);
}

CredentialStore::~CredentialStore() {
    // The stops come before the wait: jobs still queued then skip the backend, and a running one
    // can end early if the backend watches its token.
    for (auto& [id, pending] : m_pending)
        pending->stop.request_stop();
    m_worker->waitForDone();
    m_pending.clear();
    // Destroying the context drops the answers the worker queued meanwhile.
    m_context.reset();
}

template <typename T>
void CredentialStore::run(const std::string& name,
                          std::function<std::expected<T, SecretError>(const SecretKey&, std::stop_token)> work,
                          Answer<T> answer) {
    core::require_engine_thread();
    // finish is copied into both the timer's slot and the job; sharing the callback keeps a single
    // instance of it.
    auto shared_answer = std::make_shared<Answer<T>>(std::move(answer));
    if (!is_valid_secret_name(m_service) || !is_valid_secret_name(name)) {
        // Queued even for a bad name, so the callback never runs inside the caller's own call.
        QMetaObject::invokeMethod(
            m_context.get(),
            [shared_answer] {
                (*shared_answer)(std::unexpected(SecretError{SecretErrorKind::Invalid, "invalid secret name"}));
            },
            Qt::QueuedConnection);
        return;
    }

    const std::uint64_t id = m_next_id++;
    auto pending = std::make_shared<Pending>();
    // The first of the worker's answer and the deadline wins; whichever comes second finds no entry.
    auto finish = [this, id, shared_answer](std::expected<T, SecretError> result) {
        auto found = m_pending.find(id);
        if (found == m_pending.end())
            return;
        found->second->stop.request_stop();
        // Erased before the callback runs, so the callback may start another operation, and a
        // second finish for this id returns early.
        m_pending.erase(found);
        (*shared_answer)(std::move(result));
    };
    pending->deadline = std::make_unique<QTimer>();
    pending->deadline->setSingleShot(true);
    QObject::connect(
        pending->deadline.get(), &QTimer::timeout, m_context.get(), [finish, timeout = m_options.timeout_ms] {
            finish(
                std::unexpected(SecretError{SecretErrorKind::TimedOut, "the credential store did not answer within " +
                                                                           std::to_string(timeout) + " ms"}));
        });
    m_pending.emplace(id, pending);
    // The time starts when the operation is asked, so waiting in the queue counts: at 120000 ms,
    // one that waits 50 s for earlier jobs has 70 s left for the backend.
    pending->deadline->start(m_options.timeout_ms);

    const SecretKey key{m_service, name};
    QObject* context = m_context.get();
    // `finish` travels on to the engine thread, so the caller's callback is never destroyed on the worker.
    m_worker->start([work = std::move(work), key, stop = pending->stop.get_token(), context, finish]() mutable {
        // An operation stopped while still queued never reaches the backend; a set that timed out
        // there writes nothing.
        std::expected<T, SecretError> result =
            stop.stop_requested() ? std::expected<T, SecretError>(std::unexpected(SecretError{
                                        SecretErrorKind::TimedOut, "the credential store did not answer in time"}))
                                  : work(key, stop);
        // The store waits for this job before it destroys the context, so `context` is still alive here.
        QMetaObject::invokeMethod(
            context, [finish = std::move(finish), result = std::move(result)]() mutable { finish(std::move(result)); },
            Qt::QueuedConnection);
    });
}

void CredentialStore::get(const std::string& name, Answer<std::optional<std::string>> answer) {
    run<std::optional<std::string>>(
        name, [backend = m_backend](const SecretKey& key, std::stop_token stop) { return backend->get(key, stop); },
        std::move(answer));
}

void CredentialStore::set(const std::string& name, std::string value, Answer<void> answer) {
    // 65536 bytes pass and 65537 do not. This is tested before the names, so a large value under a
    // bad name reports the size.
    if (value.size() > MAX_VALUE_BYTES) {
        core::require_engine_thread();
        auto shared_answer = std::make_shared<Answer<void>>(std::move(answer));
        QMetaObject::invokeMethod(
            m_context.get(),
            [shared_answer] {
                (*shared_answer)(std::unexpected(SecretError{SecretErrorKind::Invalid, "the secret is too large"}));
            },
            Qt::QueuedConnection);
        return;
    }
    // The value moves into the closure, which owns it until the worker has run the job.
    run<void>(
        name,
        [backend = m_backend, value = std::move(value)](const SecretKey& key, std::stop_token stop) {
            return backend->set(key, value, stop);
        },
        std::move(answer));
}

void CredentialStore::remove(const std::string& name, Answer<void> answer) {
    run<void>(
        name, [backend = m_backend](const SecretKey& key, std::stop_token stop) { return backend->remove(key, stop); },
        std::move(answer));
}

}  // namespace framework::secrets
