#include "ui/kit/centered_scroll_view.h"

#include "ui/kit/centered_on_desktop.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

CenteredScrollView::CenteredScrollView(
    QWidget* child, qreal maxWidth, const KitInsets& padding, QWidget* parent)
    : QScrollArea(parent)
    , _child(child)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own (it could not show the focus): Tab goes to the
    // controls inside, which it scrolls into view, and their unused keys
    // (Page Up and Down, the arrows) still reach it.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    column->setContentsMargins(px(padding.left), px(padding.top), px(padding.right), px(padding.bottom));
    auto* band = new KitCenteredLayout(maxWidth, 0, false);
    band->setWidget(child);
    column->addLayout(band);
    column->addStretch(1);
    setWidget(content);
    installFocusHook();
}

void CenteredScrollView::installFocusHook()
{
    // One hook for every view. Tab from outside (the page's chrome) into the
    // body, or focus given in code, moves no scroll of its own: each view
    // around the focused control, innermost first, brings it into view. Not
    // for a press: a control half in view takes the focus on the press, and
    // scrolling it then would move it from under the pointer before the
    // release, so the click would be lost.
    static QPointer<QApplication> hooked;
    if (hooked == qApp)
        return;
    hooked = qApp;
    // Nor for the focus handed on from a control that went out of sight: a
    // page opens at its top. Qt passes it on directly when the page that was
    // left hides with its focused control; a navigator first clears it and
    // then gives it to the page that opens (so the control that lost it to
    // nothing is remembered across that step; one destroyed meanwhile went
    // out of sight too); and the stop Qt found first (a bar's button) may
    // hand it on again in the same turn to the page that opens.
    static QPointer<QWidget> leftToNothing;
    static bool cleared = false;
    static QPointer<QWidget> handedTo;
    static bool handing = false;
    connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
        if (!now) {
            leftToNothing = old;
            cleared = old != nullptr;
            return;
        }
        QWidget* from = old;
        bool fromGone = false;
        if (!old && cleared) {
            from = leftToNothing;
            fromGone = !from;
        }
        leftToNothing = nullptr;
        cleared = false;
        if (fromGone || (from && !from->isVisible()) || (handing && from && from == handedTo)) {
            handedTo = now;
            if (!handing) {
                handing = true;
                QTimer::singleShot(0, qApp, [] {
                    handing = false;
                    handedTo = nullptr;
                });
            }
            return;
        }
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        for (QWidget* above = now->parentWidget(); above; above = above->parentWidget()) {
            auto* view = qobject_cast<CenteredScrollView*>(above);
            if (view && view->widget() && view->widget()->isAncestorOf(now))
                view->ensureWidgetVisible(now);
        }
    });
}
