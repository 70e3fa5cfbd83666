#include "ui/markdown/markdown_link_card.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QString kindLabel(LinkKind kind)
{
    switch (kind) {
    case LinkKind::task:
        return QStringLiteral("Task");
    case LinkKind::goal:
        return QStringLiteral("Goal");
    case LinkKind::decision:
        return QStringLiteral("Decision");
    case LinkKind::note:
        return QStringLiteral("Note");
    case LinkKind::subject:
        return QStringLiteral("Subject");
    case LinkKind::strategy:
        return QStringLiteral("Strategy");
    case LinkKind::report:
        return QStringLiteral("Report");
    case LinkKind::inputStream:
        return QStringLiteral("Input stream");
    case LinkKind::playbook:
        return QStringLiteral("Playbook");
    case LinkKind::contact:
        return QStringLiteral("Contact");
    case LinkKind::calendarEvent:
        return QStringLiteral("Event");
    case LinkKind::teamMember:
        return QStringLiteral("Team member");
    case LinkKind::broadcast:
        return QStringLiteral("Broadcast");
    case LinkKind::image:
        return QStringLiteral("Image");
    case LinkKind::video:
        return QStringLiteral("Video");
    case LinkKind::pdf:
        return QStringLiteral("PDF");
    case LinkKind::doc:
        return QStringLiteral("Document");
    case LinkKind::spreadsheet:
        return QStringLiteral("Spreadsheet");
    case LinkKind::external:
        return QStringLiteral("Link");
    }
    return {};
}

KitIcon iconFor(LinkKind kind)
{
    switch (kind) {
    case LinkKind::image:
        return KitIcon::image;
    case LinkKind::video:
        return KitIcon::play;
    case LinkKind::pdf:
    case LinkKind::doc:
        return KitIcon::fileText;
    case LinkKind::spreadsheet:
        return KitIcon(0xE326); // file-spreadsheet
    case LinkKind::task:
        return KitIcon::checkCircle;
    case LinkKind::goal:
        return KitIcon::trendingUp;
    case LinkKind::calendarEvent:
        return KitIcon::calendar;
    case LinkKind::contact:
    case LinkKind::teamMember:
        return KitIcon::user;
    case LinkKind::report:
        return KitIcon::barChart;
    case LinkKind::note:
        return KitIcon::fileText;
    case LinkKind::broadcast:
        return KitIcon::send;
    case LinkKind::playbook:
        return KitIcon::briefcase;
    default:
        return KitIcon::chevronRight;
    }
}

} // namespace

MarkdownLinkCard::MarkdownLinkCard(
    const QString& url, const QString& label, QWidget* parent, const MarkdownLinkCardStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _url(url)
    , _label(label)
    , _kind(classifyLink(url))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(url);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString MarkdownLinkCard::detailText() const
{
    QString detail = kindLabel(_kind.kind);
    if (_kind.fileName && !_kind.fileName->isEmpty() && *_kind.fileName != _label)
        detail += QStringLiteral(" \u00B7 ") + *_kind.fileName;
    return detail;
}

QSize MarkdownLinkCard::sizeHint() const
{
    const qreal text = KitPaint::lineHeight(this, _style.label) + KitPaint::lineHeight(this, _style.detail);
    const qreal inner = qMax(pxf(_style.badge), text);
    return { px(320),
        int(std::ceil(inner + pxf(_style.padding.vertical()) + pxf(_style.margin.vertical()))) };
}

QSize MarkdownLinkCard::minimumSizeHint() const
{
    return { px(120), sizeHint().height() };
}

void MarkdownLinkCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(pxf(_style.margin.left), pxf(_style.margin.top),
        -pxf(_style.margin.right), -pxf(_style.margin.bottom));
    BoxDecoration d;
    d.fill = AppTheme::bgCard(this);
    d.border = AppTheme::bdrLight(this);
    d.borderWidth = pxf(_style.borderWidth);
    d.setRadius(pxf(_style.radius));
    paintDecoration(p, card, d);
    if (isPressed() || isHovered()) {
        BoxDecoration o;
        o.fill = KitPaint::interactionOverlay(this, isHovered(), isPressed(), _style.overlay);
        o.setRadius(pxf(_style.radius));
        paintDecoration(p, card, o);
    }
    const QRectF inner = card.adjusted(pxf(_style.padding.left), pxf(_style.padding.top),
        -pxf(_style.padding.right), -pxf(_style.padding.bottom));
    const qreal b = pxf(_style.badge);
    const QRectF badge(inner.left(), inner.center().y() - b / 2, b, b);
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(accent, _style.badgeAlpha));
    p.drawEllipse(badge);
    const qreal i = pxf(_style.icon);
    KitIcons::paint(p, QRectF(badge.center().x() - i / 2, badge.center().y() - i / 2, i, i),
        iconFor(_kind.kind), AppTheme::accentText(this, accent));

    const qreal x = badge.right() + pxf(_style.gap);
    const qreal w = qMax<qreal>(1, inner.right() - x);
    const qreal labelH = KitPaint::lineHeight(this, _style.label);
    const qreal detailH = KitPaint::lineHeight(this, _style.detail);
    const qreal top = inner.center().y() - (labelH + detailH) / 2;
    KitPaint::drawText(p, this, _style.label, _label, QPointF(x, top), w, AppTheme::txtPrimary(this), 1);
    KitPaint::drawText(
        p, this, _style.detail, detailText(), QPointF(x, top + labelH), w, AppTheme::txtSecondary(this), 1);
}
