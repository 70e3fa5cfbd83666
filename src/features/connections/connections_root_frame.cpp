#include "features/connections/connections_root_frame.h"

#include "navigation/back_step.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Alt+Left, the Back key and the mouse's back button go back, as the
// bar's back control does: keys that the focused control leaves reach the
// frame. While the frame is shown, a window whose focus went to nothing (its
// focused control was removed) gives it to the frame, so the keys still
// arrive.
class RootFrameBack : public QObject {
public:
    RootFrameBack(QWidget* frame, std::function<void()> onBack)
        : QObject(frame)
        , _frame(frame)
        , _onBack(std::move(onBack))
    {
        frame->installEventFilter(this);
        // It reads the mouse's back button itself: a press over a list in
        // it comes to it.
        back_step::setOffered(frame, true);
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now && _frame->isVisible() && _frame->window()->isActiveWindow())
                _frame->setFocus(Qt::OtherFocusReason);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool back = false;
        // The scroll area takes Left whatever the modifiers: the keys are
        // read there before it.
        if ((watched == _frame || watched == _scroll) && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Escape is left to what has the focus; it never leaves.
            back = (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)
                || key->key() == Qt::Key_Back;
        } else if (watched == _frame && event->type() == QEvent::MouseButtonPress) {
            back = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        } else if (watched == _frame && event->type() == QEvent::Show) {
            if (!_frame->window()->focusWidget())
                _frame->setFocus(Qt::OtherFocusReason);
        }
        if (!back || !_onBack)
            return QObject::eventFilter(watched, event);
        event->accept();
        _onBack();
        return true;
    }

public:
    void watchScrollArea(QWidget* scroll)
    {
        _scroll = scroll;
        scroll->installEventFilter(this);
    }

private:
    QWidget* _frame;
    QWidget* _scroll = nullptr;
    std::function<void()> _onBack;
};

} // namespace

QWidget* connectionsRootFrame(
    const QString& title, QWidget* body, std::function<void()> onBack, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    auto* keys = new RootFrameBack(frame, onBack);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("connections-root-bar"));
    auto* line = new QHBoxLayout(bar);
    Zoom::setMargins(bar, line, 12, 8, 160, 8); // room for the window's own buttons
    Zoom::setSpacing(bar, line, 8);
    auto* back = new ElegantIconButton(KitIcon::arrowLeft, QStringLiteral("Back"), bar);
    back->setObjectName(QStringLiteral("connections-root-back"));
    QObject::connect(back, &ElegantIconButton::activated, frame, [onBack] {
        if (onBack)
            onBack();
    });
    line->addWidget(back);
    line->addWidget(
        new KitLabel(title, KitText::title, ink(&AppTheme::txtPrimary), bar), 1, Qt::AlignVCenter);
    column->addWidget(bar);
    auto* scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    keys->watchScrollArea(scroll);
    column->addWidget(scroll, 1);
    return frame;
}

ConnectionsRootColumn installConnectionsRootPage(
    QWidget* page, const QString& title, int spacing, std::function<void()> onBack)
{
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    ConnectionsRootColumn column;
    column.body = new QWidget(content);
    column.body->setMaximumWidth(ZoomScope::px(page, 1008));
    column.layout = new QVBoxLayout(column.body);
    Zoom::setMargins(column.body, column.layout, 16, 16, 16, 32);
    Zoom::setSpacing(column.body, column.layout, spacing);
    centre->addStretch(1);
    centre->addWidget(column.body, 100);
    centre->addStretch(1);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(connectionsRootFrame(title, content, std::move(onBack), page));
    return column;
}

QVBoxLayout* connectionsPlainColumn(QWidget* box, int spacing)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, spacing);
    return column;
}

ShimmerLoader* connectionsShimmerBar(qreal height, QWidget* parent)
{
    auto* block = new ShimmerLoader(height, parent);
    block->setPeriod(connectionsShimmerPeriodMs);
    return block;
}

void clearConnectionsBody(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
}
