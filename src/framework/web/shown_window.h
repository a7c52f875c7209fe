#pragma once
// ShownWindow: the window of a shown web view (a sign-in window). A sign-in may pass through other
// services' pages (a provider's sign-in, a single sign-on host), so its view may leave the service's
// origin; the window therefore says at all times where its page is: the top frame's origin, in the
// window's title after the title it was given and in a bar above the page that no page can draw over.
// A foreign page never passes for the service's own under the service's title.
// Main thread of the web host; the window holds the view's widget while it is shown, not the view.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace framework::web {

// Where a page is, in the words the window shows: its origin ("https://accounts.example.com", a port only
// when not the scheme's default), the scheme alone for an address that has no origin ("about:", "data:"),
// or nothing before the first address.
[[nodiscard]] std::string page_place(const QUrl& address);

class ShownWindow final : public QWidget {
public:
    // Shows `view` (a QWebEngineView's widget) under the place bar; `title` is the window's own
    // ("Sign in to YouTube"). `on_close` runs once, when the window is closed by the user or the page.
    ShownWindow(QWidget* view, QString title, std::function<void()> on_close);

    // What the window says of its page now, in full (the bar may shorten it to its width).
    const QString& place() const { return m_place; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_place(const QUrl& address);
    // The bar's text, cut at the front to its width: the end of a host name is the part that says whose it is.
    void fit_place();

    QString m_title;
    QString m_place;
    QLabel* m_bar = nullptr;
    std::function<void()> m_on_close;
};

}  // namespace framework::web
