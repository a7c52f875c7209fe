#include "framework/web/request_blocker.h"

#include "framework/log/log.h"
#include "framework/web/host_block_list.h"

#include <QUrl>

namespace framework::web {

RequestBlocker::RequestBlocker(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void RequestBlocker::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    // The ACE form, so that an internationalised name is compared as the list stores it.
    const QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.isEmpty())
        return;
    if (!blocked_hosts()->is_blocked(std::string_view(host.constData(), static_cast<std::size_t>(host.size()))))
        return;
    info.block(true);
    if (log::enabled(log::Level::Debug, "framework::web"))
        log::debug("framework::web", "web views: request blocked: " + host.toStdString());
}

}  // namespace framework::web
