#include "ui/kit/centered_scroll_view.h"

#include "ui/kit/centered_on_desktop.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

CenteredScrollView::CenteredScrollView(
    QWidget* child, qreal maxWidth, const KitInsets& padding, QWidget* parent)
    : QScrollArea(parent)
    , _child(child)
    , _padding(padding)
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
    _column = new QVBoxLayout(content);
    auto* band = new KitCenteredLayout(maxWidth, 0, false);
    band->setWidget(child);
    _column->addLayout(band);
    _column->addStretch(1);
    setWidget(content);
    placeGutters();
    verticalScrollBar()->installEventFilter(this);
    installFocusHook();
}

bool CenteredScrollView::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show)
        placeGutters();
    return QScrollArea::event(event);
}

bool CenteredScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        placeGutters();
    return QScrollArea::eventFilter(watched, event);
}

void CenteredScrollView::placeGutters()
{
    // The viewport loses the bar's width while the bar shows: the content
    // gives up as much on the right while it does not, and as much on the
    // left always, so its band keeps its place and its centre. Until the
    // window shows (a grab of a hidden page shows it only for the paint),
    // the bar has not been placed: the content is laid out as without it.
    const int gutter
        = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
    const bool barShown = window()->isVisible() && verticalScrollBar()->isVisibleTo(this);
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    _column->setContentsMargins(px(_padding.left) + gutter, px(_padding.top),
        px(_padding.right) + (barShown ? 0 : gutter), px(_padding.bottom));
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
