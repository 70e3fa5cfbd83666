#pragma once

#include "ui/kit/overlays/toast.h"

#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class KitAnimation;
class OverlayHost;
class OverlayTransitionEffect;

// One queued toast, immutable once queued.
struct ToastItem {
    QString title;
    QString message;
    ToastVariant variant = ToastVariant::success;
    std::chrono::milliseconds duration = OverlayStyles::toast.defaultDuration;
    bool persistent = false;
    QList<ToastAction> actions;
    ToastBuilder builder;
};

class AnimatedToast;

// The toasts of one window, at the bottom. They come one after another: a
// toast raised while another is on screen waits its turn and appears (and
// starts its timer) once the one before has left, so that a burst of notices
// (after sign-in, say) never piles up over the page. A persistent toast
// holds no one up: what comes while it waits for the user shows with it. On windows of 600
// logical pixels and more a toast is right-aligned, 16 px from the right
// edge, 280 to 380 px wide, and slides in from the right; below that it takes
// the full width less 12 px on each side and slides up. It lies 16 px above
// the bottom, or above the widget the host keeps toasts clear of. The stack
// takes pointer input only where a toast is.
class ToastStack : public QWidget {
    Q_OBJECT
public:
    explicit ToastStack(OverlayHost* host);

    void add(ToastItem item);

    // On screen (nothing waits while this is empty).
    bool isEmpty() const { return _toasts.isEmpty(); }
    int count() const { return int(_toasts.size()); }
    // On screen, oldest first.
    QList<AnimatedToast*> toasts() const { return _toasts; }
    // Queued behind the one on screen, in the order raised.
    const QList<ToastItem>& waiting() const { return _waiting; }
    bool isWide() const;
    QRegion inputRegion() const;
    // Whether a toast's card is drawn at `point` (in the stack's
    // coordinates) this frame, sliding in or out included.
    bool isDrawnAt(const QPoint& point) const;
    // Places the toasts for the window's size and the host's bottom inset.
    void relayout();

Q_SIGNALS:
    void inputRegionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The toasts take their places again at a new zoom.
    bool event(QEvent* event) override;

private:
    friend class AnimatedToast;
    void present(ToastItem item);
    void remove(AnimatedToast* toast);
    // A toast on screen that the next one waits for (one that is not persistent).
    bool holdsTheQueue() const;
    void updateInput();

    OverlayHost* _host;
    QList<AnimatedToast*> _toasts;
    QList<ToastItem> _waiting;
};

// One toast on screen: its face, its own timer (started when it appears) and
// its 220 ms slide-and-fade, forwards on entry and backwards on leaving.
class AnimatedToast : public QWidget {
    Q_OBJECT
public:
    AnimatedToast(ToastItem item, ToastStack* stack);
    ~AnimatedToast() override;

    const ToastItem& item() const { return _item; }
    QWidget* face() const { return _face; }
    bool isDismissing() const { return _dismissing; }
    bool isTimerActive() const { return _timer.isActive(); }
    int remainingMs() const { return _timer.remainingTime(); }

    // Cancels the timer, animates out, then leaves the stack. Idempotent.
    void dismiss();

    int preferredWidth() const;
    int heightForWidth(int width) const override;
    // The place in the column; the toast draws itself offset from it while
    // it slides.
    void setSlot(const QRect& slot, bool wide);
    QRect slot() const { return _slot; }
    // Where the card is drawn now, without the shadow around it.
    QRect cardGeometry() const;

private:
    void applyTransition();

    ToastItem _item;
    QPointer<ToastStack> _stack;
    QWidget* _face = nullptr;
    KitAnimation* _animation;
    OverlayTransitionEffect* _effect;
    QTimer _timer;
    QRect _slot;
    bool _wide = true;
    bool _dismissing = false;
};
