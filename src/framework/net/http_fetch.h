#pragma once
// fetch: an HTTP request awaited by a local task. The program shares one client, made on first use;
// a task cancelled while its request runs cancels the request too, so leaving a page never leaves
// transfers running for nobody.
// Engine thread only.

#include "framework/net/http_client.h"
#include "framework/tasks/future.h"

namespace framework::net {

// The engine thread's shared client.
HttpClient& http_client();

// Sends `request` through `client` (the shared one by default). Name the future before awaiting it:
// `auto answer = fetch(request); HttpAnswer result = co_await answer;`.
tasks::Future<HttpAnswer> fetch(HttpRequest request, HttpClient& client = http_client());

}  // namespace framework::net
