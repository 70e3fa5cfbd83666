#include "ui/kit/centered_scroll_view.h"

#include "ui/kit/centered_on_desktop.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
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
    // Tab from outside (the page's chrome) into the body, or focus given in
    // code, moves no scroll of its own: the body brings the focused control
    // into view. Not for a press: a control half in view takes the focus on
    // the press, and scrolling it then would move it from under the pointer
    // before the release, so the click would be lost.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            ensureWidgetVisible(now);
    });
}
