#include "ui/onboarding/competitor_card.h"

#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The round tick box at the card's left.
class TickBox : public QWidget {
public:
    TickBox(bool ticked, QWidget* parent)
        : QWidget(parent)
        , _ticked(ticked)
    {
        setFixedSize(ZoomScope::px(this, 20), ZoomScope::px(this, 20));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        pick_card::paintTick(painter, this, QRectF(rect()).adjusted(1, 1, -1, -1), 5, _ticked);
    }

private:
    bool _ticked;
};

// "Instagram · @acme" on a faint pill.
class PlatformChip : public QWidget {
public:
    PlatformChip(const QString& text, QWidget* parent)
        : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        Zoom::setMargins(this, line, 8, 2, 8, 2);
        line->addWidget(new KitLabel(text, KitText::captionLight, ink(&AppTheme::txtSecondary), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgSecondary(this));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
};
} // namespace

namespace pick_card {
void paintSurface(QPainter& painter, const QWidget* card, bool ticked, bool odd)
{
    const QRectF box = QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (ticked) {
        painter.setPen(QPen(QColor::fromRgba(AppTheme::accent), 1.2));
        painter.setBrush(AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.08));
    } else {
        painter.setPen(QPen(AppTheme::bdrHairline(card), 1));
        painter.setBrush(odd ? AppTheme::bgSecondary(card) : AppTheme::bgCard(card));
    }
    const qreal radius = ZoomScope::px(card, 12);
    painter.drawRoundedRect(box, radius, radius);
}

void paintTick(QPainter& painter, const QWidget* context, const QRectF& box, qreal radius, bool ticked)
{
    painter.setPen(QPen(ticked ? QColor::fromRgba(AppTheme::accent) : AppTheme::bdrMedium(context), 1.5));
    painter.setBrush(ticked ? QColor::fromRgba(AppTheme::accent) : Qt::transparent);
    painter.drawRoundedRect(box, radius, radius);
    if (!ticked)
        return;
    QPen mark(AppTheme::bgCard(context), 2);
    mark.setCapStyle(Qt::RoundCap);
    painter.setPen(mark);
    const qreal w = box.width();
    painter.drawPolyline(QList<QPointF> { box.topLeft() + QPointF(w * 0.25, w * 0.52),
        box.topLeft() + QPointF(w * 0.43, w * 0.7), box.topLeft() + QPointF(w * 0.76, w * 0.32) });
}
} // namespace pick_card

CompetitorCard::CompetitorCard(const CompetitorProposalEntry& proposal, bool ticked, bool oddPosition,
    std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , _id(proposal.id)
    , _ticked(ticked)
    , _odd(oddPosition)
    , _onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("competitor-") + proposal.id);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 14, 12, 14, 12);
    Zoom::setSpacing(this, row, 12);
    row->addWidget(new TickBox(ticked, this), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 4);
    column->addWidget(
        new KitLabel(proposal.name, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), this));
    if (!proposal.angle.isEmpty())
        column->addWidget(new KitLabel(proposal.angle, KitText::small, ink(&AppTheme::txtSecondary), this));
    if (!proposal.platforms.isEmpty()) {
        auto* chips = new QHBoxLayout;
        chips->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(this, chips, 6);
        for (const CompetitorPlatformHandle& handle : proposal.platforms)
            chips->addWidget(new PlatformChip(competitors::platformChipText(handle), this));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    if (proposal.website) {
        auto* siteRow = new QHBoxLayout;
        siteRow->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(this, siteRow, 4);
        siteRow->addWidget(new KitIconView(KitIcon::globe, 12, ink(&AppTheme::txtTertiary), this));
        auto* site = new KitLabel(competitors::stripUrlScheme(*proposal.website), KitText::captionLight,
            ink(&AppTheme::txtTertiary), this);
        site->setMaxLines(1);
        site->setObjectName(QStringLiteral("competitor-website"));
        siteRow->addWidget(site, 1);
        column->addLayout(siteRow);
    }
    row->addLayout(column, 1);
}

void CompetitorCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_onToggle || !isEnabled())
        return;
    auto toggle = _onToggle;
    // The card is rebuilt by the toggle: run it after this event.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [toggle] { toggle(); }, Qt::QueuedConnection);
}

void CompetitorCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    pick_card::paintSurface(painter, this, _ticked, _odd);
}
