#include "features/pending_actions/review_parts.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

ReviewPanel::ReviewPanel(const Look& look, QWidget* parent)
    : KitWidget(parent)
    , _look(look)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(ZoomScope::px(this, look.padding.left), ZoomScope::px(this, look.padding.top),
        ZoomScope::px(this, look.padding.right), ZoomScope::px(this, look.padding.bottom));
    _column->setSpacing(ZoomScope::px(this, 8));
}

void ReviewPanel::add(QWidget* child)
{
    _column->addWidget(child);
}

void ReviewPanel::setLook(const Look& look)
{
    _look = look;
    update();
}

void ReviewPanel::setTappable(bool tappable)
{
    setClickable(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ReviewPanel::clicked()
{
    // After the click: a handler that rebuilds the list deletes this panel.
    QTimer::singleShot(0, this, [this] { Q_EMIT activated(); });
}

void ReviewPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ZoomScope::px(this, _look.radius);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (!_look.fill.isNull())
        painter.fillPath(path, _look.fill.resolve(this));
    if (!_look.border.isNull()) {
        painter.setPen(QPen(_look.border.resolve(this), 1));
        painter.drawPath(path);
    }
    if (isClickable())
        KitPaint::stateOverlay(painter, this, path);
}

namespace review_parts {

ElegantTone toKitTone(PendingTone tone)
{
    switch (tone) {
    case PendingTone::info:
        return ElegantTone::info;
    case PendingTone::success:
        return ElegantTone::success;
    case PendingTone::warning:
        return ElegantTone::warning;
    case PendingTone::critical:
        return ElegantTone::critical;
    case PendingTone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

KitLabel* text(const QString& value, const TextSpec& spec, const KitInk& colour)
{
    return new KitLabel(value, spec, colour);
}

KitLabel* secondary(const QString& value, const TextSpec& spec)
{
    return new KitLabel(value, spec, ink(&AppTheme::txtSecondary));
}

KitLabel* caption(const QString& value)
{
    return new KitLabel(value, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
}

ElegantToneChip* chip(const PendingChip& value, bool solid)
{
    return new ElegantToneChip(value.text, toKitTone(value.tone), solid);
}

QWidget* stack(const QList<QWidget*>& children, int spacing)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(host, spacing));
    for (QWidget* child : children) {
        if (child)
            layout->addWidget(child);
    }
    return host;
}

QWidget* card(const QList<QWidget*>& children, int spacing, qreal radius)
{
    auto* frame = new ElegantCard;
    frame->setRadius(radius);
    frame->setChild(stack(children, spacing));
    return frame;
}

QWidget* boxed(const QString& value, const KitInk& colour)
{
    auto* panel = new ReviewPanel(ReviewPanel::Look {});
    panel->add(text(value, KitText::body, colour));
    return panel;
}

QWidget* draftMessageBlock(const QString& value)
{
    return stack({ secondary(QStringLiteral("What I'd send"), KitText::small), boxed(value) }, 6);
}

QWidget* keyValue(const QString& label, const QString& value, int labelWidth)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, ZoomScope::px(row, 6));
    layout->setSpacing(ZoomScope::px(row, 8));
    KitLabel* key = secondary(label, KitText::small);
    key->setFixedWidth(ZoomScope::px(row, labelWidth));
    layout->addWidget(key, 0, Qt::AlignTop);
    layout->addWidget(text(value, KitText::body), 1);
    return row;
}

QWidget* bullet(const QString& value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 8));
    layout->addWidget(
        text(QStringLiteral("•"), KitText::body, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
    layout->addWidget(text(value, KitText::body), 1);
    return row;
}

QWidget* iconLine(KitIcon icon, const QString& value, const KitInk& colour)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 4));
    layout->addWidget(new KitIconView(icon, 14, colour), 0, Qt::AlignVCenter);
    layout->addWidget(new KitLabel(value, KitText::small, colour), 1);
    return row;
}

QWidget* buttonRow(const QList<QWidget*>& buttons, bool wrap)
{
    auto* row = new QWidget;
    if (wrap) {
        auto* outer = new QHBoxLayout(row);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QWidget;
        auto* flow = new KitFlowLayout(inner, ZoomScope::px(row, 12), ZoomScope::px(row, 8));
        for (QWidget* button : buttons)
            flow->addWidget(button);
        outer->addStretch(1);
        outer->addWidget(inner);
        return row;
    }
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 12));
    layout->addStretch(1);
    for (QWidget* button : buttons)
        layout->addWidget(button);
    return row;
}

QWidget* headerCard(const QString& title, KitIcon icon, const QString& subtitle, const QString& badge)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 12));
    auto* tile = new ReviewPanel(
        ReviewPanel::Look { ink(&AppTheme::reviewIndigo, 0.10), KitInk {}, 8, KitInsets::all(12) });
    tile->setFixedSize(ZoomScope::px(row, 44), ZoomScope::px(row, 44));
    tile->add(new KitIconView(icon, 20, ink(&AppTheme::reviewIndigo)));
    layout->addWidget(tile, 0, Qt::AlignTop);
    QList<QWidget*> titles { text(title, KitText::title) };
    if (!subtitle.isEmpty())
        titles << secondary(subtitle.toUpper(), KitText::captionSemiBold);
    layout->addWidget(stack(titles, 2), 1);
    if (!badge.isEmpty()) {
        auto* pill = new ReviewPanel(ReviewPanel::Look {
            ink(&AppTheme::reviewIndigo, 0.10), KitInk {}, 12, KitInsets::symmetric(10, 4) });
        pill->add(new KitLabel(badge, KitText::captionSemiBold, ink(&AppTheme::reviewIndigo)));
        layout->addWidget(pill, 0, Qt::AlignTop);
    }
    return card({ row });
}

QWidget* processedCard(const QString& status)
{
    QString sentence = QStringLiteral("This action has expired");
    KitIcon icon = KitIcon::alarmClock;
    KitInk colour = ink(&AppTheme::txtSecondary);
    if (status == u"APPROVED") {
        sentence = QStringLiteral("This action has been approved");
        icon = KitIcon::checkCircle;
        colour = fixedInk(AppTheme::checkGreen);
    } else if (status == u"REJECTED") {
        sentence = QStringLiteral("This action was declined");
        icon = KitIcon::xCircle;
        colour = fixedInk(AppTheme::errorRed);
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 12));
    layout->addWidget(new KitIconView(icon, 22, colour));
    layout->addWidget(text(sentence, KitText::subtitle), 1);
    row->setObjectName(QStringLiteral("processedCard"));
    return card({ row });
}

QWidget* reviewColumn(const QList<QWidget*>& children, int bottom)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(ZoomScope::px(host, 16), ZoomScope::px(host, 16), ZoomScope::px(host, 16),
        ZoomScope::px(host, bottom));
    layout->setSpacing(ZoomScope::px(host, 16));
    for (QWidget* child : children) {
        if (child)
            layout->addWidget(child);
    }
    layout->addStretch(1);
    return host;
}

void setColumnBottom(QWidget* column, int bottom)
{
    QLayout* layout = column ? column->layout() : nullptr;
    if (!layout)
        return;
    QMargins margins = layout->contentsMargins();
    margins.setBottom(ZoomScope::px(column, bottom));
    layout->setContentsMargins(margins);
}

} // namespace review_parts
