/*
 * Builds the sign-in window around a web view and keeps its title and place bar in step with the
 * view's address. Each urlChanged signal goes to show_place, which stores the full text in
 * m_place, and fit_place then derives the shortened bar text from it, again after each resize.
 */
#include "framework/web/shown_window.h"

#include "framework/web/origin.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace framework::web {

namespace {

// Between the given title and the page's place.
constexpr const char* TITLE_SEPARATOR = " \u2014 ";

}  // namespace

std::string page_place(const QUrl& address) {
    if (address.isEmpty())
        return {};
    if (const auto origin = origin_of(address))
        return to_string(*origin);
    return address.scheme().toLower().toStdString() + ":";
}

ShownWindow::ShownWindow(QWidget* view, QString title, std::function<void()> on_close)
    : m_title(std::move(title)), m_on_close(std::move(on_close)) {
    m_bar = new QLabel(this);
    // Plain text keeps anything in an address from being rendered as markup.
    m_bar->setTextFormat(Qt::PlainText);
    m_bar->setTextInteractionFlags(Qt::NoTextInteraction);
    m_bar->setContentsMargins(10, 6, 10, 6);
    // A long host name must not widen the window: the bar cuts it to its width instead.
    m_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    // The layout makes the view a child of this window, so destroying the window destroys the
    // view's widget too.
    layout->addWidget(view, 1);
    if (auto* engine_view = qobject_cast<QWebEngineView*>(view)) {
        QObject::connect(engine_view, &QWebEngineView::urlChanged, this, [this](const QUrl& url) { show_place(url); });
        show_place(engine_view->url());
    } else {
        show_place({});
    }
}

void ShownWindow::show_place(const QUrl& address) {
    m_place = QString::fromStdString(page_place(address));
    setWindowTitle(m_place.isEmpty() ? m_title : m_title + QString::fromUtf8(TITLE_SEPARATOR) + m_place);
    m_bar->setToolTip(m_place);
    m_bar->setAccessibleName(m_place);
    fit_place();
}

// Cuts from m_place rather than from the bar's present text, so widening the window brings the
// hidden part back. A bar 200 pixels wide leaves 180 for text after the two 10-pixel margins; one
// narrower than 20 leaves 0.
void ShownWindow::fit_place() {
    const QMargins margins = m_bar->contentsMargins();
    const int room = std::max(0, m_bar->width() - margins.left() - margins.right());
    m_bar->setText(m_bar->fontMetrics().elidedText(m_place, Qt::ElideLeft, room));
}

void ShownWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_place();
}

void ShownWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (auto handler = std::move(m_on_close))
        handler();
}

}  // namespace framework::web
