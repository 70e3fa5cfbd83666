#pragma once

#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class KitAnimation;

// One overlay in a host: a layer over the whole window with a barrier (an
// optional tint or blurred backdrop) and the overlay's own surfaces, which a
// subclass places in layoutContent().
//
// Life: created on a host, open() shows it with its transition; finish()
// closes it in any way (a value chosen, a dismissal, code), runs the
// finished handler once, plays the transition backwards and deletes the
// layer. Destroying an open entry (its window goes away) finishes it too.
// A dismissible entry closes on a barrier tap and on Esc (system back); one
// that is not ignores both. Enter that no control inside takes runs the
// entry's default action, when it has one.
class OverlayEntry : public QWidget {
    Q_OBJECT
public:
    explicit OverlayEntry(OverlayHost* host);
    ~OverlayEntry() override;

    OverlayHost* host() const { return _host; }

    void setDismissible(bool dismissible) { _dismissible = dismissible; }
    bool isDismissible() const { return _dismissible; }

    // Tint painted over the window behind the surfaces; follows the transition.
    void setBarrierColor(const QColor& color);
    // A blurred picture of what lies behind, painted under the tint.
    void setBackdrop(const QImage& backdrop);

    // Holds one count of ModalPresence from open() until the entry finishes.
    void setCountsAsModal(bool counts) { _countsAsModal = counts; }
    bool countsAsModal() const { return _countsAsModal; }

    // The transition in and out (fade, scale or slide, as the subclass lays
    // it out); a zero duration shows and closes at once.
    void setTransition(int durationMs, QEasingCurve::Type curve);
    // Closing without a transition (menus vanish at once).
    void setAnimatesOut(bool animates) { _animatesOut = animates; }

    // What Enter does when no control inside takes it (a dialog's main button).
    void setDefaultAction(std::function<void()> action) { _defaultAction = std::move(action); }
    // Opened while the keyboard is in use (the last input a key), the entry
    // gives the focus, with its ring, to this control (null: the first Tab
    // stop inside), unless a control inside took it itself; opened by the
    // pointer, the entry holds the focus and no ring shows until a Tab.
    void setKeyboardStart(QWidget* control) { _keyboardStart = control; }

    // Runs once, when the entry finishes or is destroyed unfinished.
    void setFinishedHandler(std::function<void()> handler) { _finishedHandler = std::move(handler); }

    void open();
    void dismiss();
    void finish();

    bool isOpen() const { return _opened && !_finished; }
    bool isFinished() const { return _finished; }
    // The transition value, 0 (away) to 1 (in place).
    qreal transitionValue() const;
    bool isSettled() const;

Q_SIGNALS:
    void transitionSettled();
    // The entry has started to close (by any means); emitted once.
    void finishing();

protected:
    // Places the surfaces for the current size and transition value.
    virtual void layoutContent() = 0;
    // True when `pos` (in entry coordinates) lies on one of the surfaces, so a
    // press there is not a barrier tap.
    virtual bool isOnSurface(const QPoint& pos) const = 0;
    // The barrier was tapped; default: dismiss().
    virtual void barrierTapped();

    KitAnimation* transition() const { return _transition; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void runTransition(qreal target);
    void transitionEnded();
    void runFinishedHandler();
    void restoreFocus();
    // The shown, enabled Tab stops inside, in the focus chain's order.
    QList<QWidget*> tabStops() const;

    QPointer<OverlayHost> _host;
    KitAnimation* _transition = nullptr;
    int _transitionMs = 150;
    int _transitionRun = 0;
    QEasingCurve::Type _curve = QEasingCurve::OutCubic;
    QColor _barrier;
    QImage _backdrop;
    std::function<void()> _finishedHandler;
    std::function<void()> _defaultAction;
    ModalPresence::Token _modal;
    QPointer<QWidget> _previousFocus;
    QPointer<QWidget> _keyboardStart;
    bool _dismissible = true;
    bool _countsAsModal = false;
    bool _animatesOut = true;
    bool _opened = false;
    bool _finished = false;
    bool _pressOnBarrier = false;
};
