#pragma once
// RequestBlocker: the request interceptor installed on every web profile; it refuses each request
// (pages, frames, scripts, images, fetches) whose host is on the process-wide block list, so a
// blocked host fails to load in every view whatever the resolver or a proxy would do.
// Qt WebEngine calls it on the main thread; it reads the block list as a snapshot.

#include <QWebEngineUrlRequestInterceptor>

namespace framework::web {

class RequestBlocker final : public QWebEngineUrlRequestInterceptor {
public:
    explicit RequestBlocker(QObject* parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace framework::web
