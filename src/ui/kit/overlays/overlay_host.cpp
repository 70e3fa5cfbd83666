#include "ui/kit/overlays/overlay_host.h"

#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/toast_stack.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {
QPointer<OverlayHost>& applicationSlot()
{
    static QPointer<OverlayHost> host;
    return host;
}
// setMask() on a shown child widget repaints all of the window outside the
// new mask, though the layer paints nothing of its own: each move of a toast
// (the composer growing under it) would repaint the whole window. A shown
// layer takes its new mask while hidden for that moment instead, which
// repaints only its old and its new region (what the moved toasts repaint
// anyway). With the focus or the pointer on it, hiding it would move the
// focus or send the pointer's leave and enter: it then takes the mask as it is.
void setToastMask(QWidget* host, const QRegion& input)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!host->isVisible() || host->underMouse() || (focus && host->isAncestorOf(focus))) {
        host->setMask(input);
        return;
    }
    host->hide();
    host->setMask(input);
    host->show();
}

} // namespace

OverlayHost::OverlayHost(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("OverlayHost"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    hide();
}

OverlayHost::~OverlayHost()
{
    // Entries finish (their openers resolve to nothing) while the host is
    // still whole.
    // Deleting one entry can close others (a menu with its sheet), so each
    // is held by a guard; the input region is no longer kept up to date.
    _destroying = true;
    QList<QPointer<OverlayEntry>> open;
    for (OverlayEntry* entry : findChildren<OverlayEntry*>(Qt::FindDirectChildrenOnly))
        open << entry;
    for (const QPointer<OverlayEntry>& entry : open)
        delete entry.data();
}

OverlayHost* OverlayHost::install(QWidget* window)
{
    if (!window)
        return nullptr;
    window = window->window();
    for (QObject* child : window->children()) {
        if (auto host = qobject_cast<OverlayHost*>(child))
            return host;
    }
    return new OverlayHost(window);
}

OverlayHost* OverlayHost::of(const QWidget* widget)
{
    if (!widget)
        return application();
    return install(const_cast<QWidget*>(widget->window()));
}

void OverlayHost::setApplicationHost(OverlayHost* host)
{
    applicationSlot() = host;
}
OverlayHost* OverlayHost::application()
{
    return applicationSlot().data();
}

QList<OverlayEntry*> OverlayHost::entries() const
{
    QList<OverlayEntry*> open;
    for (const auto& entry : _entries) {
        if (entry && entry->isOpen())
            open << entry.data();
    }
    return open;
}

OverlayEntry* OverlayHost::topEntry() const
{
    const auto open = entries();
    return open.isEmpty() ? nullptr : open.last();
}

bool OverlayHost::handleBack()
{
    OverlayEntry* top = topEntry();
    if (!top)
        return false;
    top->dismiss();
    return true;
}

ToastStack* OverlayHost::toastStack()
{
    if (!_toasts) {
        _toasts = new ToastStack(this);
        connect(_toasts, &ToastStack::inputRegionChanged, this, &OverlayHost::updateInputRegion);
        restack();
    }
    return _toasts;
}

bool OverlayHost::isToastAt(const QPoint& globalPos) const
{
    return _toasts && !_toasts->isEmpty() && _toasts->isDrawnAt(_toasts->mapFromGlobal(globalPos));
}

void OverlayHost::keepToastsAbove(QWidget* widget)
{
    if (widget == _keptClear.data())
        return;
    if (_keptClear)
        _keptClear->removeEventFilter(this);
    _keptClear = widget;
    if (widget) {
        widget->installEventFilter(this);
        // Gone, it no longer holds the toasts up (once it is fully gone).
        connect(
            widget, &QObject::destroyed, this,
            [this] {
                if (_toasts)
                    _toasts->relayout();
            },
            Qt::QueuedConnection);
    }
    if (_toasts)
        _toasts->relayout();
}

int OverlayHost::toastBottomInset() const
{
    QWidget* widget = _keptClear.data();
    QWidget* window = hostedWindow();
    if (!widget || !window || !widget->isVisible() || !window->isAncestorOf(widget))
        return 0;
    const int top = widget->mapTo(window, QPoint(0, 0)).y();
    if (widget->height() <= 0)
        return 0;
    return std::clamp(window->height() - top, 0, window->height());
}

void OverlayHost::attachEntry(OverlayEntry* entry)
{
    _entries << entry;
    entry->setGeometry(rect());
    restack();
    updateInputRegion();
    Q_EMIT entriesChanged();
}

void OverlayHost::entryFinished(OverlayEntry* entry)
{
    // A closing entry stays in the list (and on screen) until it is deleted;
    // entries() leaves it out from now on.
    Q_UNUSED(entry);
    updateInputRegion();
    Q_EMIT entriesChanged();
}

void OverlayHost::entryDestroyed(OverlayEntry* entry)
{
    _entries.removeIf([entry](const QPointer<OverlayEntry>& e) { return e.isNull() || e.data() == entry; });
    updateInputRegion();
}

void OverlayHost::restack()
{
    for (const auto& entry : _entries) {
        if (entry)
            entry->raise();
    }
    if (_toasts)
        _toasts->raise();
    raise();
}

void OverlayHost::updateInputRegion()
{
    if (_destroying)
        return;
    _entries.removeIf([](const QPointer<OverlayEntry>& e) { return e.isNull(); });
    bool anyEntry = false;
    for (const auto& entry : _entries) {
        if (!entry->isFinished() || entry->isVisible()) {
            anyEntry = true;
            break;
        }
    }
    const bool anyToast = _toasts && !_toasts->isEmpty();
    // A new mask repaints the window around it: set only when it changed.
    if (anyEntry) {
        clearMask();
    } else if (anyToast) {
        const QRegion input = _toasts->inputRegion();
        if (input != mask())
            setToastMask(this, input);
    }
    const bool shown = anyEntry || anyToast;
    if (shown != isVisible()) {
        if (shown) {
            raise();
            show();
        } else {
            hide();
        }
    }
}

void OverlayHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const auto& entry : _entries) {
        if (entry)
            entry->setGeometry(rect());
    }
    if (_toasts)
        _toasts->setGeometry(rect());
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _keptClear.data() && _toasts) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            _toasts->relayout();
            break;
        default:
            break;
        }
    }
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType())
                raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
