/*
 * Turns a list of labelled items into a QMenu and pops it up at a point on the screen.
 * build_native_menu() makes the actions and ties each to a deferred call; show_native_menu() takes
 * the menu out of its unique_ptr and leaves it to delete itself on hiding.
 */
#include "framework/ui/controls/native_menu.h"

#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace framework::ui {

namespace {

QString plain_label(const std::string& label) {
    QString text = QString::fromUtf8(label.data(), qsizetype(std::min(label.size(), NATIVE_MENU_MAX_LABEL_BYTES)));
    // A cut in the middle of a UTF-8 sequence decodes to a replacement character; drop it.
    if (label.size() > NATIVE_MENU_MAX_LABEL_BYTES && text.endsWith(QChar::ReplacementCharacter))
        text.chop(1);
    // Qt shows "&&" as one ampersand, so "Rock & Roll" is passed on as "Rock && Roll".
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

std::unique_ptr<QMenu> build_native_menu(const std::vector<NativeMenuItem>& items) {
    auto menu = std::make_unique<QMenu>();
    const std::size_t count = std::min(items.size(), NATIVE_MENU_MAX_ITEMS);
    for (std::size_t i = 0; i < count; ++i) {
        const NativeMenuItem& item = items[i];
        QAction* action = menu->addAction(plain_label(item.label));
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        // Copied, because the handler runs after the caller may have dropped items.
        auto run = item.action;
        QObject::connect(action, &QAction::triggered, menu.get(), [run] {
            if (!run)
                return;
            // After the menu has closed, from the engine thread's own loop.
            tasks::call_at(tasks::clock().now(), [run] { run(); });
        });
    }
    return menu;
}

void show_native_menu(const std::vector<NativeMenuItem>& items, QPoint screen_point) {
    if (items.empty())
        return;
    QMenu* menu = build_native_menu(items).release();
    // deleteLater() waits for the event loop, so the menu is not destroyed inside its own signal.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { menu->deleteLater(); });
    menu->popup(screen_point);
}

}  // namespace framework::ui
