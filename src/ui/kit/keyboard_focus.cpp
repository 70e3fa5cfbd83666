#include "ui/kit/keyboard_focus.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace KitFocus {

namespace {
// The widgets under `root` of `className` named `name`, in the tree's order.
QList<QWidget*> alike(QWidget* root, const QByteArray& className, const QString& name)
{
    QList<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->objectName() == name && className == w->metaObject()->className())
            found << w;
    }
    return found;
}
} // namespace

Handover::Handover(QWidget* old)
{
    QWidget* focused = QApplication::focusWidget();
    if (!old || !focused || !old->isAncestorOf(focused))
        return;
    _className = focused->metaObject()->className();
    _name = focused->objectName();
    _ordinal = int(alike(old, _className, _name).indexOf(focused));
}

bool Handover::restore(QWidget* rebuilt) const
{
    if (_ordinal < 0 || !rebuilt)
        return false;
    const QList<QWidget*> candidates = alike(rebuilt, _className, _name);
    if (_ordinal >= candidates.size())
        return false;
    QPointer<QWidget> counterpart = candidates.at(_ordinal);
    const Qt::FocusReason reason
        = fromKeyboard(Qt::TabFocusReason) ? Qt::TabFocusReason : Qt::OtherFocusReason;
    const auto give = [counterpart, reason] {
        if (counterpart && counterpart->isEnabled() && counterpart->isVisible())
            counterpart->setFocus(reason);
    };
    // Widgets just put in a shown layout are shown on the next turn of the
    // event loop; the focus follows them there.
    if (counterpart->isVisible())
        give();
    else
        QTimer::singleShot(0, counterpart, give);
    return true;
}

} // namespace KitFocus
