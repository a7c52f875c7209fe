#include "framework/net/http_fetch.h"

#include "framework/core/engine_thread.h"

namespace framework::net {

HttpClient& http_client() {
    framework::core::require_engine_thread();
    // Never destroyed: answers may still be queued while the process ends.
    static thread_local HttpClient* client = new HttpClient();
    return *client;
}

tasks::Future<HttpAnswer> fetch(HttpRequest request, HttpClient& client) {
    auto [promise, future] = tasks::make_future<HttpAnswer>();
    const auto id = client.send(std::move(request), [promise](HttpAnswer answer) { promise.set(std::move(answer)); });
    future.on_abandon([&client, id] { client.cancel(id); });
    return std::move(future);
}

}  // namespace framework::net
