#include "ui/kit/roving_focus_group.h"

#include "ui/kit/keyboard_focus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

RovingFocusGroup::RovingFocusGroup(QObject* parent)
    : QObject(parent)
{ }

void RovingFocusGroup::setPreferred(std::function<QWidget*()> preferred)
{
    _preferred = std::move(preferred);
    sync();
}

void RovingFocusGroup::add(QWidget* member)
{
    _members.append(member);
    member->installEventFilter(this);
    sync();
}

void RovingFocusGroup::clear()
{
    for (QWidget* member : members())
        member->removeEventFilter(this);
    _members.clear();
    _lastFocused = nullptr;
}

void RovingFocusGroup::setLastFocused(QWidget* member)
{
    _lastFocused = member;
    sync();
}

QList<QWidget*> RovingFocusGroup::members() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& member : _members) {
        if (member)
            list << member;
    }
    return list;
}

QList<QWidget*> RovingFocusGroup::reachable() const
{
    QList<QWidget*> list;
    for (QWidget* member : members()) {
        if (!member->isHidden() && member->isEnabled())
            list << member;
    }
    return list;
}

QWidget* RovingFocusGroup::tabStop() const
{
    const QList<QWidget*> shown = reachable();
    if (_lastFocused && shown.contains(_lastFocused.data()))
        return _lastFocused;
    if (_preferred) {
        if (QWidget* preferred = _preferred(); preferred && shown.contains(preferred))
            return preferred;
    }
    return shown.isEmpty() ? nullptr : shown.first();
}

void RovingFocusGroup::sync()
{
    // Only the stop takes Tab focus; the others are reached with the arrow
    // keys (or a click).
    QWidget* stop = tabStop();
    for (QWidget* member : members())
        member->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RovingFocusGroup::eventFilter(QObject* watched, QEvent* event)
{
    auto* member = qobject_cast<QWidget*>(watched);
    if (!member)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        _lastFocused = member;
        sync();
        Q_EMIT memberFocused(member);
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::EnabledChange:
        sync();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KitFocus::isChord(key))
            break;
        const QList<QWidget*> shown = reachable();
        const qsizetype at = shown.indexOf(member);
        if (at < 0)
            break;
        qsizetype target = -1;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            target = (at + shown.size() - 1) % shown.size();
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            target = (at + 1) % shown.size();
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = shown.size() - 1;
            break;
        default:
            break;
        }
        if (target < 0)
            break;
        // Moved from the keyboard, as Tab would: the target shows its ring.
        shown.at(target)->setFocus(Qt::TabFocusReason);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
