#include "features/connections/connections_root_frame.h"

#include "navigation/back_step.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

QWidget* connectionsRootFrame(
    const QString& title, QWidget* body, std::function<void()> onBack, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    // The frame's step for every way of asking for Back.
    back_step::offer(frame, [onBack] {
        if (onBack)
            onBack();
    });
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
    QObject::connect(back, &ElegantIconButton::activated, frame, [frame] { back_step::request(frame); });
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
