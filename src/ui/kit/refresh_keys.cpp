#include "ui/kit/refresh_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace KitKeys {

void installRefreshKeys(QWidget* page, std::function<void()> refresh)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(refresh));
    for (const QKeySequence& keys : { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R) }) {
        auto* shortcut = new QShortcut(keys, page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, page, [shared] { (*shared)(); });
    }
}

} // namespace KitKeys
