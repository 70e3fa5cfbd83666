#include "ui/kit/overlays/overlay_entry.h"

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

OverlayEntry::OverlayEntry(OverlayHost* host)
    : QWidget(host)
    , _host(host)
    , _transition(new KitAnimation(this, 0.0))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    connect(_transition, &KitAnimation::valueChanged, this, [this] { layoutContent(); });
    connect(_transition, &KitAnimation::finished, this, &OverlayEntry::transitionEnded);
}

OverlayEntry::~OverlayEntry()
{
    if (!_finished) {
        _finished = true;
        runFinishedHandler();
        Q_EMIT finishing();
    }
    if (_host)
        _host->entryDestroyed(this);
}

void OverlayEntry::setBarrierColor(const QColor& color)
{
    _barrier = color;
    update();
}

void OverlayEntry::setBackdrop(const QImage& backdrop)
{
    _backdrop = backdrop;
    update();
}

void OverlayEntry::setTransition(int durationMs, QEasingCurve::Type curve)
{
    _transitionMs = durationMs;
    _curve = curve;
}

void OverlayEntry::runTransition(qreal target)
{
    const int run = ++_transitionRun;
    if (_transitionMs <= 0 || qFuzzyCompare(1.0 + target, 1.0 + _transition->value())) {
        _transition->jumpTo(target);
        layoutContent();
        // Ended after the current event, like a run that took its time.
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run == _transitionRun)
                    transitionEnded();
            },
            Qt::QueuedConnection);
        return;
    }
    _transition->animateTo(target, _transitionMs, QEasingCurve(_curve));
}

void OverlayEntry::transitionEnded()
{
    if (_finished) {
        hide();
        deleteLater();
        if (_host)
            _host->updateInputRegion();
        return;
    }
    layoutContent();
    Q_EMIT transitionSettled();
}

qreal OverlayEntry::transitionValue() const
{
    return _transition->value();
}
bool OverlayEntry::isSettled() const
{
    return _opened && !_finished && !_transition->isRunning() && _transition->value() >= 1.0;
}

void OverlayEntry::open()
{
    if (_opened || !_host)
        return;
    _opened = true;
    // Where the focus was, taken before the modal begins: what the modal
    // hides (the shell hides its composer under a modal) loses the focus.
    _previousFocus = QApplication::focusWidget();
    if (!_previousFocus && _host->hostedWindow())
        _previousFocus = _host->hostedWindow()->focusWidget();
    if (_countsAsModal)
        _modal = ModalPresence::Token::acquire();
    _host->attachEntry(this);
    layoutContent();
    show();
    // The entry takes the focus unless something in it asked for it while
    // it was shown (a field that focuses itself when it appears).
    const QWidget* asked = window()->focusWidget();
    if (!asked || !isAncestorOf(asked)) {
        // From the keyboard the ring shows at once on where the keys start.
        QWidget* start = nullptr;
        if (KitFocus::fromKeyboard(Qt::TabFocusReason)) {
            const QList<QWidget*> stops = tabStops();
            start = _keyboardStart && stops.contains(_keyboardStart.data()) ? _keyboardStart.data()
                : stops.isEmpty()                                           ? nullptr
                                                                            : stops.first();
        }
        if (start)
            start->setFocus(Qt::TabFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    runTransition(1.0);
}

void OverlayEntry::dismiss()
{
    if (_dismissible)
        finish();
}

void OverlayEntry::finish()
{
    if (_finished)
        return;
    _finished = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The modal ends before the focus goes back, so that what it hid is
    // shown again and can take the focus back.
    _modal.release();
    restoreFocus();
    if (_host)
        _host->entryFinished(this);
    runFinishedHandler();
    Q_EMIT finishing();
    if (_animatesOut && _opened) {
        runTransition(0.0);
    } else {
        hide();
        deleteLater();
        if (_host)
            _host->updateInputRegion();
    }
}

void OverlayEntry::runFinishedHandler()
{
    _modal.release();
    if (auto handler = std::exchange(_finishedHandler, nullptr))
        handler();
}

void OverlayEntry::restoreFocus()
{
    const QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this && !isAncestorOf(focused))
        return;
    if (_host) {
        if (OverlayEntry* below = _host->topEntry(); below && below != this) {
            below->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (_previousFocus && _previousFocus->isVisible()) {
        // Closed from the keyboard (Escape, Enter on an action), a kit
        // control that opened it shows its ring again, so the keyboard's
        // place is seen; after a click it takes the focus quietly.
        const bool ring
            = qobject_cast<KitWidget*>(_previousFocus.data()) && KitFocus::fromKeyboard(Qt::TabFocusReason);
        _previousFocus->setFocus(ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
    } else {
        clearFocus();
    }
}

void OverlayEntry::barrierTapped()
{
    dismiss();
}

void OverlayEntry::paintEvent(QPaintEvent*)
{
    const qreal t = transitionValue();
    if (t <= 0)
        return;
    QPainter painter(this);
    if (!_backdrop.isNull()) {
        painter.setOpacity(t);
        if (_backdrop.size() == size()) {
            painter.drawImage(QPoint(0, 0), _backdrop);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect(), _backdrop);
        }
        painter.setOpacity(1);
    }
    if (_barrier.isValid() && _barrier.alpha() > 0) {
        QColor tint = _barrier;
        tint.setAlphaF(_barrier.alphaF() * t);
        painter.fillRect(rect(), tint);
    }
}

void OverlayEntry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void OverlayEntry::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press on a toast sliding over the barrier (one leaving as its time
    // runs out, say) is a click meant for the toast: it never closes this.
    _pressOnBarrier = event->button() == Qt::LeftButton && !isOnSurface(event->position().toPoint())
        && !(_host && _host->isToastAt(event->globalPosition().toPoint()));
}

void OverlayEntry::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool tap
        = _pressOnBarrier && event->button() == Qt::LeftButton && !isOnSurface(event->position().toPoint());
    _pressOnBarrier = false;
    if (tap && isOpen())
        barrierTapped();
}

void OverlayEntry::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void OverlayEntry::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void OverlayEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (isOpen() && _host && _host->topEntry() == this)
            dismiss();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && _defaultAction) {
        event->accept();
        if (isOpen() && _host && _host->topEntry() == this) {
            // The action may close and delete the entry: call a copy.
            const std::function<void()> action = _defaultAction;
            action();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

QList<QWidget*> OverlayEntry::tabStops() const
{
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    }
    return chain;
}

bool OverlayEntry::focusNextPrevChild(bool next)
{
    // Keyboard focus stays inside the top overlay.
    const QList<QWidget*> chain = tabStops();
    if (chain.isEmpty())
        return true;
    const int current = chain.indexOf(QApplication::focusWidget());
    int target;
    if (current < 0)
        target = next ? 0 : int(chain.size()) - 1;
    else
        target = (current + (next ? 1 : int(chain.size()) - 1)) % int(chain.size());
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
