#include "features/planning/planning_rows.h"

#include "features/planning/goals_view_model.h"
#include "features/planning/planning_widgets.h"
#include "features/planning/strategies_view_model.h"
#include "ui/kit/elegant_surface.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kGap = 12; // below a goal row
constexpr int kPad = 16;

QFont sized(const QWidget* context, int pixels, int weight)
{
    QFont font = AppTheme::text(context, TextRole::bodyMedium).font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

ElegantTone toneOf(GoalsViewModel::StatusTone tone)
{
    switch (tone) {
    case GoalsViewModel::StatusTone::info:
        return ElegantTone::info;
    case GoalsViewModel::StatusTone::warning:
        return ElegantTone::warning;
    case GoalsViewModel::StatusTone::success:
        return ElegantTone::success;
    case GoalsViewModel::StatusTone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

QColor toneInk(ElegantTone tone, const QWidget* context)
{
    return tone == ElegantTone::neutral ? AppTheme::txtSecondary(context) : ElegantSurface::toneColour(tone);
}

void paintCard(QPainter& p, const QRectF& card, const PagedRowState& state, const QWidget* context)
{
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    p.fillPath(path, AppTheme::bgCard(context));
    if (state.hovered)
        p.fillPath(path, AppTheme::subtleOverlay(context, 0.04));
    p.setPen(AppTheme::bdrHairline(context));
    p.drawPath(path);
}

// A tinted chip; returns its width.
qreal paintChip(QPainter& p, qreal x, qreal y, const QString& text, ElegantTone tone, const QWidget* context)
{
    p.setFont(sized(context, 12, 600));
    const qreal w = p.fontMetrics().horizontalAdvance(text) + 16;
    const QRectF box(x, y, w, 22);
    QPainterPath pill;
    pill.addRoundedRect(box, 11, 11);
    QColor fill = toneInk(tone, context);
    fill.setAlphaF(0.12);
    p.fillPath(pill, fill);
    p.setPen(toneInk(tone, context));
    p.drawText(box, Qt::AlignCenter, text);
    return w;
}

const QString& strategizeText()
{
    static const QString text = QStringLiteral("Strategize  ›");
    return text;
}

const QString& analyzeText()
{
    static const QString text = QStringLiteral("Analyze  ›");
    return text;
}

} // namespace

namespace goal_row {

int height(const Goal& goal)
{
    int h = kPad + 22 + 4 + 20 + 10 + 28 + kPad + kGap;
    if (!GoalsViewModel::anchorLine(goal).isEmpty())
        h += 20;
    return h;
}

Zones zones(const QRect& rect, const Goal& goal, const QWidget* context)
{
    const QRect card = rect.adjusted(0, 0, 0, -kGap);
    Zones z;
    z.menu = QRect(card.right() - kPad - 32 + 6, card.top() + kPad - 5, 32, 32);
    const QFontMetrics metrics(sized(context, 13, 600));
    const int footer = card.bottom() - kPad - 28 + 1;
    const int analyzeW = metrics.horizontalAdvance(analyzeText()) + 24;
    const int strategizeW = metrics.horizontalAdvance(strategizeText()) + 24;
    z.analyze = QRect(card.right() - kPad - analyzeW + 1, footer, analyzeW, 28);
    z.strategize = QRect(z.analyze.left() - 8 - strategizeW, footer, strategizeW, 28);
    if (const auto attained = GoalsViewModel::attainment(goal)) {
        const int labelW = QFontMetrics(sized(context, 12, 600)).horizontalAdvance(attained->second);
        z.ring = QRect(card.left() + kPad, footer, 28 + labelW + 2, 28);
    }
    return z;
}

void paint(QPainter& p, const QRect& rect, const Goal& goal, bool busy, const PagedRowState& state,
    const QWidget* context)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect).adjusted(0, 0, 0, -kGap);
    paintCard(p, card, state, context);
    const Zones z = zones(rect, goal, context);
    const qreal left = card.left() + kPad;
    const qreal width = card.width() - 2 * kPad;
    qreal y = card.top() + kPad;

    p.setFont(sized(context, 15, 600));
    p.setPen(AppTheme::txtPrimary(context));
    p.drawText(QRectF(left, y, width - 40, 22), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(GoalsViewModel::title(goal), Qt::ElideRight, int(width - 40)));
    p.setFont(sized(context, 18, 700));
    p.setPen(busy ? AppTheme::txtTertiary(context) : AppTheme::txtSecondary(context));
    p.drawText(z.menu, Qt::AlignCenter, QStringLiteral("⋯"));
    y += 26;

    const QString anchor = GoalsViewModel::anchorLine(goal);
    if (!anchor.isEmpty()) {
        p.setFont(sized(context, 12, 500));
        p.setPen(AppTheme::txtSecondary(context));
        p.drawText(QRectF(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(anchor, Qt::ElideRight, int(width)));
        y += 20;
    }
    p.setFont(sized(context, 13, 400));
    p.setPen(AppTheme::txtSecondary(context));
    const QString target = goal.targetLabel() + QStringLiteral("  ·  ") + goal.horizonLabel();
    p.drawText(QRectF(left, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(target, Qt::ElideRight, int(width)));

    // Footer: ring, status chip, the two pills.
    const qreal footer = z.analyze.top();
    qreal x = left;
    const ElegantTone tone = toneOf(GoalsViewModel::statusTone(goal.status));
    if (const auto attained = GoalsViewModel::attainment(goal)) {
        const QRectF ring(x + 2, footer + 4, 20, 20);
        QColor track = toneInk(tone, context);
        track.setAlphaF(0.18);
        p.setPen(QPen(track, 3));
        p.drawEllipse(ring);
        p.setPen(QPen(toneInk(tone, context), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(ring, 90 * 16, -int(attained->first * 360 * 16));
        x += 28;
        p.setFont(sized(context, 12, 600));
        p.setPen(AppTheme::txtPrimary(context));
        const qreal w = p.fontMetrics().horizontalAdvance(attained->second);
        p.drawText(QRectF(x, footer, w + 2, 28), Qt::AlignLeft | Qt::AlignVCenter, attained->second);
        x += w + 12;
    }
    paintChip(p, x, footer + 3, GoalsViewModel::statusLabel(goal.status), tone, context);

    p.setFont(sized(context, 13, 600));
    for (const auto& [box, text] :
        { std::pair { z.strategize, strategizeText() }, { z.analyze, analyzeText() } }) {
        QPainterPath pill;
        pill.addRoundedRect(QRectF(box), 14, 14);
        p.setPen(AppTheme::bdrMedium(context));
        p.drawPath(pill);
        p.setPen(AppTheme::txtPrimary(context));
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.restore();
}

} // namespace goal_row

namespace strategy_row {

int height(const Strategy& strategy, int)
{
    int h = kPad + 24 + 6 + 18 + kPad + 8;
    if (!strategy.narrative.trimmed().isEmpty())
        h += 40;
    return h;
}

void paint(QPainter& p, const QRect& rect, const Strategy& strategy, const PagedRowState& state,
    const QWidget* context)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect).adjusted(0, 0, 0, -8);
    paintCard(p, card, state, context);
    const qreal left = card.left() + kPad;
    const qreal right = card.right() - kPad;
    qreal y = card.top() + kPad;

    // Chips from the right: the status chip last, the draft chip before it.
    p.setFont(sized(context, 12, 600));
    const QString status = strategy_enums::label(strategy.status);
    qreal chipsRight = right;
    const qreal statusW = p.fontMetrics().horizontalAdvance(status) + 16;
    chipsRight -= statusW;
    paintChip(p, chipsRight, y + 1, status,
        planning_widgets::elegantTone(strategy_enums::tone(strategy.status)), context);
    if (StrategiesViewModel::showsDraftChip(strategy)) {
        p.setFont(sized(context, 12, 600));
        const qreal draftW = p.fontMetrics().horizontalAdvance(QStringLiteral("Draft")) + 16;
        chipsRight -= draftW + 6;
        paintChip(p, chipsRight, y + 1, QStringLiteral("Draft"), ElegantTone::info, context);
    }
    p.setFont(sized(context, 15, 600));
    p.setPen(AppTheme::txtPrimary(context));
    const int titleW = int(chipsRight - 12 - left);
    p.drawText(QRectF(left, y, titleW, 24), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(StrategiesViewModel::title(strategy), Qt::ElideRight, titleW));
    y += 30;

    const QString narrative = strategy.narrative.trimmed();
    if (!narrative.isEmpty()) {
        p.setFont(sized(context, 13, 400));
        p.setPen(AppTheme::txtSecondary(context));
        const QFontMetrics m = p.fontMetrics();
        const int w = int(right - left);
        // Two lines at most, the second ending in an ellipsis.
        QString first = narrative;
        int cut = narrative.size();
        while (cut > 0 && m.horizontalAdvance(narrative.left(cut)) > w)
            cut = narrative.lastIndexOf(u' ', cut - 1) > 0 ? int(narrative.lastIndexOf(u' ', cut - 1))
                                                           : cut - 1;
        first = narrative.left(cut);
        const QString rest = narrative.mid(cut).trimmed();
        p.drawText(QRectF(left, y, w, 18), Qt::AlignLeft | Qt::AlignVCenter, first);
        if (!rest.isEmpty())
            p.drawText(QRectF(left, y + 19, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                m.elidedText(rest, Qt::ElideRight, w));
        y += 40;
    }
    p.setFont(sized(context, 12, 500));
    p.setPen(AppTheme::txtTertiary(context));
    p.drawText(QRectF(left, y, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
        StrategiesViewModel::metaLine(strategy));
    p.restore();
}

} // namespace strategy_row
