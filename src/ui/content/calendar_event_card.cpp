#include "ui/content/calendar_event_card.h"

#include "ui/content/calendar_utils.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/painted_parts_focus.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

CalendarEventCard::OpenVoice& installedVoiceOpener()
{
    static CalendarEventCard::OpenVoice opener;
    return opener;
}

} // namespace

namespace {

struct EventCardStyle {
    qreal padding = 16;
    qreal tile = 48;
    qreal tileRadius = 6;
    qreal tileIcon = 24;
    qreal gap = 12;
    qreal lineGap = 4;
    qreal chipGap = 8;
    qreal chipPaddingH = 8;
    qreal chipHeight = 22;
    qreal chipRadius = 12;
    qreal chipIcon = 12;
    qreal footerHeight = 48;
    qreal footerRadius = 8;
    qreal action = 32;
    qreal actionIcon = 16;
    qreal actionRadius = 8;
};
const EventCardStyle cardStyle {};

constexpr TextSpec titleSpec { 16, 600, 0.2, 1.4 };
constexpr TextSpec descriptionSpec { 14, 400, 0.2, 1.4 };
constexpr TextSpec chipSpec { 12, 600, 0.6, 1.3 };
constexpr TextSpec footerSpec { 12, 500, 0.6, 1.3 };

struct QuickAction {
    const char* icon;
    const char* label;
};
const QuickAction quickActions[] = {
    { "x", "Tweet" },
    { "facebook", "Facebook Post" },
    { "youtube", "Video" },
    { "content", "Poster" },
};

QString actionIconAsset(const char* name)
{
    return QStringLiteral("assets/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg");
}

} // namespace

CalendarEventCard::CalendarEventCard(TrackedEvent event, OpenVoice openVoice, QWidget* parent)
    : KitWidget(parent)
    , _event(std::move(event))
    , _openVoice(std::move(openVoice))
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(_event.title);
    // Tab walks the quick actions; Enter or Space opens one.
    PaintedParts parts;
    parts.count = [] { return int(std::size(quickActions)); };
    parts.rect = [this](int index) { return actionRect(index); };
    parts.press = [this](int index) { openAction(index); };
    parts.name = [](int index) -> QString {
        return QStringLiteral("Generate ") + QString::fromLatin1(quickActions[index].label);
    };
    parts.ringRadius = cardStyle.actionRadius;
    _keys = new PaintedPartsFocus(this, std::move(parts));
}

QString CalendarEventCard::eventTimeDisplay(const TrackedEvent& event, const QDateTime& now)
{
    const QDateTime date = event.date.toLocalTime();
    const qint64 days = now.toLocalTime().msecsTo(date) / (24LL * 3600 * 1000); // truncates towards zero
    if (days == 0) {
        if (date.time().hour() == 0 && date.time().minute() == 0)
            return QStringLiteral("Today");
        return date.time().toString(QStringLiteral("HH:mm"));
    }
    if (days == 1)
        return QStringLiteral("Tomorrow");
    if (days >= 2 && days <= 7)
        return QString::number(days) + QStringLiteral("d");
    if (days == -1)
        return QStringLiteral("Yesterday");
    return event.formattedDate();
}

QString CalendarEventCard::prefilledText(const QString& label) const
{
    QString text = QStringLiteral("Create a %1 for \"%2\" on %3 (%4).")
                       .arg(label, _event.title, _event.formattedDate(), EventTypeUtils::label(_event.type));
    if (showsDescription())
        text += QStringLiteral(" Details: ") + *_event.description;
    return text;
}

QStringList CalendarEventCard::actionLabels()
{
    QStringList labels;
    for (const QuickAction& a : quickActions)
        labels.append(QString::fromLatin1(a.label));
    return labels;
}

bool CalendarEventCard::showsDescription() const
{
    return _event.description && !_event.description->isEmpty();
}

CalendarEventCard::Layout CalendarEventCard::layoutFor(qreal width) const
{
    Layout l;
    const qreal pad = pxf(cardStyle.padding);
    l.tile = QRectF(pad, pad, pxf(cardStyle.tile), pxf(cardStyle.tile));
    const qreal left = l.tile.right() + pxf(cardStyle.gap);
    const qreal textW = std::max(0.0, width - pad - left);
    qreal y = pad;
    const qreal titleH = KitPaint::measureText(this, titleSpec, _event.title, textW, 2).height();
    l.title = QRectF(left, y, textW, titleH);
    y += titleH + pxf(cardStyle.lineGap);
    if (showsDescription()) {
        const qreal h = KitPaint::measureText(this, descriptionSpec, *_event.description, textW, 2).height();
        l.description = QRectF(left, y, textW, h);
        y += h + pxf(cardStyle.lineGap);
    }
    const qreal chipH = pxf(cardStyle.chipHeight);
    const qreal typeW = KitPaint::textWidth(this, chipSpec, EventTypeUtils::label(_event.type))
        + 2 * pxf(cardStyle.chipPaddingH);
    l.typeChip = QRectF(left, y, typeW, chipH);
    const qreal timeW = KitPaint::textWidth(this, chipSpec, timeDisplay()) + pxf(cardStyle.chipIcon) + 4
        + 2 * pxf(cardStyle.chipPaddingH);
    l.timeChip = QRectF(l.typeChip.right() + pxf(cardStyle.chipGap), y, timeW, chipH);
    y += chipH;
    const qreal bodyBottom = std::max(y, l.tile.bottom()) + pad;
    l.footer = QRectF(0, bodyBottom, width, pxf(cardStyle.footerHeight));
    l.height = l.footer.bottom();
    return l;
}

int CalendarEventCard::heightForWidth(int width) const
{
    return int(std::ceil(layoutFor(width).height));
}

QSize CalendarEventCard::sizeHint() const
{
    return QSize(px(420), heightForWidth(px(420)));
}

QRectF CalendarEventCard::actionRect(int index) const
{
    if (index < 0 || index >= int(std::size(quickActions)))
        return {};
    const QRectF footer = layoutFor(width()).footer;
    const qreal pad = pxf(cardStyle.padding);
    const qreal labelW = KitPaint::textWidth(this, footerSpec, QStringLiteral("Generate"));
    const qreal left = pad + labelW + pxf(cardStyle.gap);
    const qreal slot = std::max(0.0, footer.right() - pad - left) / std::size(quickActions);
    const qreal s = pxf(cardStyle.action);
    return QRectF(left + slot * index + (slot - s) / 2, footer.center().y() - s / 2, s, s);
}

void CalendarEventCard::openAction(int index)
{
    const QString label = QString::fromLatin1(quickActions[index].label);
    if (_openVoice)
        _openVoice(label, prefilledText(label));
    else if (installedVoiceOpener())
        installedVoiceOpener()(label, prefilledText(label));
}

void CalendarEventCard::setVoiceOpener(OpenVoice opener)
{
    installedVoiceOpener() = std::move(opener);
}

void CalendarEventCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout l = layoutFor(width());
    const QRectF card(0, 0, width(), l.height);
    paintDecoration(painter, card, AppTheme::cleanCardDecorationThemed(this));

    QLinearGradient gradient(l.tile.topLeft(), l.tile.bottomRight());
    const auto [from, to] = EventTypeUtils::getEventTypeGradient(_event.type);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(l.tile, pxf(cardStyle.tileRadius), pxf(cardStyle.tileRadius));
    const qreal icon = pxf(cardStyle.tileIcon);
    const QRectF iconRect(l.tile.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
    if (!KitIcons::paintSvg(
            painter, iconRect, EventTypeUtils::iconAsset(_event.type), QColor(AppTheme::inkOnFill)))
        KitIcons::paint(painter, iconRect, KitIcon::calendar, QColor(AppTheme::inkOnFill));

    KitPaint::drawText(painter, this, titleSpec, _event.title, l.title.topLeft(), l.title.width(),
        AppTheme::txtPrimary(this), 2);
    if (showsDescription())
        KitPaint::drawText(painter, this, descriptionSpec, *_event.description, l.description.topLeft(),
            l.description.width(), AppTheme::txtSecondary(this), 2);

    const qreal chipR = pxf(cardStyle.chipRadius);
    const QColor indicator = EventTypeUtils::getCalendarIndicatorColor(_event.type);
    painter.setBrush(AppTheme::withAlpha(indicator, 0.10));
    painter.setPen(QPen(AppTheme::withAlpha(indicator, 0.30), 1));
    painter.drawRoundedRect(l.typeChip, chipR, chipR);
    const qreal chipTextH = KitPaint::lineHeight(this, chipSpec);
    KitPaint::drawText(painter, this, chipSpec, EventTypeUtils::label(_event.type),
        QPointF(l.typeChip.left(), l.typeChip.center().y() - chipTextH / 2), l.typeChip.width(), indicator, 1,
        Qt::AlignHCenter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::bgSecondary(this));
    painter.drawRoundedRect(l.timeChip, chipR, chipR);
    const qreal ci = pxf(cardStyle.chipIcon);
    const QRectF clock(
        l.timeChip.left() + pxf(cardStyle.chipPaddingH), l.timeChip.center().y() - ci / 2, ci, ci);
    KitIcons::paint(painter, clock, KitIcon::alarmClock, AppTheme::txtSecondary(this));
    KitPaint::drawText(painter, this, chipSpec, timeDisplay(),
        QPointF(clock.right() + 4, l.timeChip.center().y() - chipTextH / 2),
        l.timeChip.right() - clock.right() - 4, AppTheme::txtSecondary(this), 1);

    // Footer: secondary background, hairline on top, rounded bottom corners.
    const qreal fr = pxf(cardStyle.footerRadius);
    QPainterPath footer;
    footer.setFillRule(Qt::WindingFill);
    footer.addRoundedRect(l.footer, fr, fr);
    footer.addRect(l.footer.adjusted(0, 0, 0, -fr));
    painter.fillPath(footer.simplified(), AppTheme::bgSecondary(this));
    painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
    painter.drawLine(QLineF(l.footer.topLeft(), l.footer.topRight()));
    const qreal footerTextH = KitPaint::lineHeight(this, footerSpec);
    KitPaint::drawText(painter, this, footerSpec, QStringLiteral("Generate"),
        QPointF(pxf(cardStyle.padding), l.footer.center().y() - footerTextH / 2), l.footer.width(),
        AppTheme::txtSecondary(this), 1);
    for (int i = 0; i < int(std::size(quickActions)); ++i) {
        const QRectF box = actionRect(i);
        painter.setPen(QPen(AppTheme::bdrLight(this), 1));
        painter.setBrush(
            box.contains(_pointer) ? AppTheme::bgSecondary(this) : AppTheme::chatBubbleUser(this));
        painter.drawRoundedRect(box, pxf(cardStyle.actionRadius), pxf(cardStyle.actionRadius));
        const qreal s = pxf(cardStyle.actionIcon);
        const QRectF r(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
        if (!KitIcons::paintSvg(
                painter, r, actionIconAsset(quickActions[i].icon), AppTheme::txtSecondary(this)))
            KitIcons::paint(painter, r, KitIcon::sparkles, AppTheme::txtSecondary(this));
    }
    _keys->paintRing(painter);
}

void CalendarEventCard::mouseMoveEvent(QMouseEvent* event)
{
    _pointer = event->position();
    bool overAction = false;
    for (int i = 0; i < int(std::size(quickActions)); ++i)
        overAction = overAction || actionRect(i).contains(_pointer);
    setCursor(overAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    KitWidget::mouseMoveEvent(event);
}

void CalendarEventCard::leaveEvent(QEvent* event)
{
    _pointer = QPointF(-1, -1);
    update();
    KitWidget::leaveEvent(event);
}

void CalendarEventCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        for (int i = 0; i < int(std::size(quickActions)); ++i) {
            if (actionRect(i).contains(event->position())) {
                event->accept();
                openAction(i);
                return;
            }
        }
    }
    KitWidget::mouseReleaseEvent(event);
}
