#include "features/documents/document_row_painter.h"

#include "features/documents/document_rules.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace document_row {

namespace {

QFont sized(const QFont& base, int pixels, int weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

constexpr qreal kOpenIcon = 14;
constexpr qreal kOpenIconGap = 6;

QFont titleFont(const QWidget* context)
{
    return sized(AppTheme::text(context, TextRole::bodyMedium).font, 15, 600);
}

QRectF innerRect(const QRectF& card)
{
    return card.adjusted(16, 12, -16 - manageWidth, -12);
}

} // namespace

std::optional<QRectF> openIconRect(const QSizeF& size, const Document& document, const QWidget* context)
{
    if (!document_rules::isPanelSupported(document))
        return std::nullopt;
    const QRectF inner = innerRect(QRectF(QPointF(0, 0), size).adjusted(0, 0, 0, -8));
    const QFontMetricsF metrics(titleFont(context));
    const qreal room = std::max<qreal>(0, inner.width() - kOpenIcon - kOpenIconGap);
    const qreal title = std::min(room, metrics.horizontalAdvance(document.fileName));
    return QRectF(
        inner.left() + title + kOpenIconGap, inner.top() + (22 - kOpenIcon) / 2, kOpenIcon, kOpenIcon);
}

QString tooltipAt(const QSizeF& size, const Document& document, const QPointF& pos, const QWidget* context)
{
    if (pos.x() >= size.width() - manageWidth && pos.x() <= size.width())
        return QStringLiteral("Manage");
    const std::optional<QRectF> open = openIconRect(size, document, context);
    if (open && open->adjusted(-3, -3, 3, 3).contains(pos))
        return QStringLiteral("Open document");
    return {};
}

int height(const Document& document)
{
    return document_rules::failureLine(document).isEmpty() ? 84 : 106;
}

void paint(QPainter& p, const QRect& rect, const Document& document, const std::optional<QString>& ownerId,
    const PagedRowState& state, const QWidget* context)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect).adjusted(0, 0, 0, -8);
    QPainterPath path;
    path.addRoundedRect(card, 6, 6);
    p.fillPath(path, AppTheme::bgCard(context));
    if (state.hovered)
        p.fillPath(path, AppTheme::subtleOverlay(context, 0.04));
    p.setPen(AppTheme::bdrHairline(context));
    p.drawPath(path);

    const QRectF inner = innerRect(card);
    const QFont base = AppTheme::text(context, TextRole::bodyMedium).font;
    p.setFont(titleFont(context));
    p.setPen(AppTheme::txtPrimary(context));
    const std::optional<QRectF> open = openIconRect(QSizeF(rect.size()), document, context);
    const qreal titleRoom
        = open ? std::max<qreal>(0, inner.width() - kOpenIcon - kOpenIconGap) : inner.width();
    const QString title = p.fontMetrics().elidedText(document.fileName, Qt::ElideRight, int(titleRoom));
    p.drawText(QRectF(inner.left(), inner.top(), titleRoom, 22), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (open)
        KitIcons::paint(
            p, open->translated(rect.topLeft()), KitIcon::externalLink, AppTheme::txtTertiary(context));
    qreal y = inner.top() + 26;
    const QString failure = document_rules::failureLine(document);
    if (!failure.isEmpty()) {
        p.setFont(sized(base, 12, 400));
        p.setPen(AppTheme::txtTertiary(context));
        p.drawText(QRectF(inner.left(), y, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(failure, Qt::ElideRight, int(inner.width())));
        y += 22;
    }
    p.setFont(sized(base, 12, 500));
    qreal x = inner.left();
    for (const document_rules::Chip& chip :
        document_rules::rowChips(document, ownerId, QDateTime::currentDateTime())) {
        const int w = p.fontMetrics().horizontalAdvance(chip.text) + 16;
        if (x + w > inner.right())
            break;
        const QRectF box(x, y + 4, w, 22);
        QPainterPath pill;
        pill.addRoundedRect(box, 11, 11);
        QColor tone = chip.tone == ElegantTone::neutral ? AppTheme::txtSecondary(context)
                                                        : ElegantSurface::toneColour(chip.tone);
        QColor fill = tone;
        fill.setAlphaF(chip.solid ? 1.0 : 0.12);
        p.fillPath(pill, fill);
        p.setPen(chip.solid ? QColor::fromRgba(AppTheme::inkOnFill) : tone);
        p.drawText(box, Qt::AlignCenter, chip.text);
        x += w + 6;
    }
    // The "Manage" area and the chevron.
    const QRectF manage(card.right() - manageWidth, card.top(), manageWidth, card.height());
    p.setPen(AppTheme::txtSecondary(context));
    p.setFont(sized(base, 18, 700));
    p.drawText(manage.adjusted(0, 0, -22, 0), Qt::AlignCenter, QStringLiteral("⋯"));
    p.setFont(sized(base, 16, 400));
    p.drawText(manage.adjusted(24, 0, 0, 0), Qt::AlignCenter, QStringLiteral("›"));
    p.restore();
}

} // namespace document_row
