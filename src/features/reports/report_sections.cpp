#include "features/reports/report_sections.h"

#include "features/reports/report_formats.h"
#include "features/reports/report_page_parts.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace report_formats;
using report_parts::label;

namespace {

constexpr TextSpec semibold { 16, 600, 0.2, 1.4 };
constexpr TextSpec smallBold { 12, 700, 0.4, 1.3 };
constexpr TextSpec smallItalic { 12, 400, 0.2, 1.4 };

QVBoxLayout* sectionColumn(QWidget* host, int spacing = 6)
{
    auto* c = new QVBoxLayout(host);
    c->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(host, c, spacing);
    return c;
}

// A card with a column of content; the column is returned.
ElegantCard* sectionCard(QVBoxLayout*& inner, int spacing = 6)
{
    auto* card = new ElegantCard(CardStyles::standard);
    auto* body = new QWidget;
    inner = sectionColumn(body, spacing);
    card->setChild(body);
    return card;
}

QWidget* sectionRow(std::initializer_list<QWidget*> items, bool stretchLast = false)
{
    auto* host = new QWidget;
    auto* r = new QHBoxLayout(host);
    r->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(host, r, 8);
    for (QWidget* w : items)
        r->addWidget(w, stretchLast && w == *(items.end() - 1) ? 1 : 0);
    if (!stretchLast)
        r->addStretch(1);
    return host;
}

void sectionAccent(ElegantCard* card, ElegantTone tone)
{
    if (tone != ElegantTone::neutral)
        card->setAccentColour(ElegantSurface::toneColour(tone));
}

void sectionTap(ElegantCard* card, const ReportsServices& services, const QString& location)
{
    card->setTappable(true);
    QObject::connect(card, &ElegantCard::activated, card, [services, location] { services.open(location); });
}

QWidget* sectionWithCaption(const QString& caption, const QList<QWidget*>& cards)
{
    auto* host = new QWidget;
    QVBoxLayout* c = sectionColumn(host, 8);
    c->addWidget(new ElegantSectionLabel(caption));
    for (QWidget* card : cards)
        c->addWidget(card);
    return host;
}

QWidget* whatImSeeing(const WhatImSeeing& s)
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(c);
    const QString headline = s.headline.value_or(QString()).trimmed();
    if (!headline.isEmpty())
        c->addWidget(label(headline, KitText::title));
    for (const QString& bullet : s.bullets)
        c->addWidget(new ElegantBulletRow(bullet));
    return card;
}

QWidget* goalRow(const GoalProgressItem& goal, const ReportsServices& services)
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(c, 4);
    const ElegantTone tone = goalStatusTone(goal.status);
    auto* name = label(goal.name, semibold);
    if (goal.statusLabel.isEmpty()) {
        c->addWidget(name);
    } else {
        auto* status = new KitLabel(goal.statusLabel, smallBold);
        status->setInk(fixedInk(ElegantSurface::toneColour(tone).rgba()));
        c->addWidget(sectionRow({ name, status }));
    }
    const std::optional<QString> days = daysToHorizonLabel(goal, services.currentTime());
    if (!goal.metricName.isEmpty() || days) {
        auto* metric = label(goalMetricLine(goal), KitText::small, &AppTheme::txtSecondary, 2);
        auto* line = new QWidget;
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(metric, 1);
        if (days)
            r->addWidget(label(*days, KitText::small, &AppTheme::txtTertiary));
        c->addWidget(line);
    }
    sectionAccent(card, tone);
    sectionTap(card, services, goalLocation(goal.goalId));
    return card;
}

QWidget* whatMoved(const WhatMoved& moved, const ReportsServices& services)
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(c, 8);
    bool first = true;
    const auto divide = [&] {
        if (!first) {
            auto* rule = new ElegantDivider(0.04);
            rule->setInsets(KitInsets::symmetric(0, 12));
            c->addWidget(rule);
        }
        first = false;
    };
    if (!moved.notes.isEmpty()) {
        divide();
        c->addWidget(label(QStringLiteral("Notes"), smallBold, &AppTheme::txtSecondary));
        for (const WhatMovedNote& note : moved.notes) {
            QVBoxLayout* inner = nullptr;
            auto* rowCard = new ElegantCard(CardStyles::flat);
            auto* body = new QWidget;
            inner = sectionColumn(body, 2);
            rowCard->setChild(body);
            rowCard->setPadding(KitInsets::all(6));
            inner->addWidget(label(note.title, semibold));
            if (const QString snippet = note.snippet.value_or(QString()).trimmed(); !snippet.isEmpty())
                inner->addWidget(label(snippet, KitText::small, &AppTheme::txtSecondary, 3));
            sectionTap(rowCard, services, noteLocation(note.id));
            c->addWidget(rowCard);
        }
    }
    if (!moved.mentions.isEmpty()) {
        divide();
        c->addWidget(label(QStringLiteral("Mentions"), smallBold, &AppTheme::txtSecondary));
        for (const WhatMovedMention& mention : moved.mentions) {
            auto* rowCard = new ElegantCard(CardStyles::flat);
            auto* body = new QWidget;
            QVBoxLayout* inner = sectionColumn(body, 2);
            rowCard->setChild(body);
            rowCard->setPadding(KitInsets::all(6));
            auto* title = label(mention.title, semibold);
            const QString sentiment = mention.sentiment.value_or(QString()).trimmed();
            if (sentiment.isEmpty())
                inner->addWidget(title);
            else
                inner->addWidget(
                    sectionRow({ title, new ElegantToneChip(sentiment, sentimentTone(sentiment)) }));
            if (const QString snippet = mention.snippet.trimmed(); !snippet.isEmpty())
                inner->addWidget(label(snippet, KitText::small, &AppTheme::txtSecondary, 3));
            sectionTap(rowCard, services, conversationLocation(mention.conversationId));
            c->addWidget(rowCard);
        }
    }
    if (const std::optional<QString> counters = countersLine(moved)) {
        divide();
        c->addWidget(label(*counters, KitText::small, &AppTheme::txtSecondary));
    }
    return card;
}

QWidget* touchedSubject(const TouchedSubjectActivity& subject)
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(c, 4);
    auto* name = label(subject.subjectName, semibold);
    if (const auto chip = relationshipChip(subject.relationship))
        c->addWidget(sectionRow({ name, new ElegantToneChip(chip->first, chip->second) }));
    else
        c->addWidget(name);
    if (const QString headline = subject.briefHeadline.value_or(QString()).trimmed(); !headline.isEmpty())
        c->addWidget(label(headline, KitText::body));
    for (const QString& bullet : subject.briefBullets)
        c->addWidget(new ElegantBulletRow(bullet));
    if (subject.untracked)
        c->addWidget(label(QStringLiteral("Not being tracked closely — I'm not watching this one yet."),
            smallItalic, &AppTheme::txtTertiary));
    return card;
}

QWidget* metricCard(const NumbersMetric& metric, const QString& subject)
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(c, 8);
    const ElegantTone tone = changeTone(metric);
    auto* title = label(metric.label, semibold);
    if (metric.changePercent)
        c->addWidget(sectionRow({ title, new ElegantToneChip(changeLabel(*metric.changePercent), tone) }));
    else
        c->addWidget(title);
    auto* tiles = new QWidget;
    auto* t = new QHBoxLayout(tiles);
    t->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(tiles, t, 8);
    t->addWidget(new ElegantStatTile(
                     formatMetricValue(metric.subjectValue, metric.format, metric.unit), subject, tone),
        1);
    t->addWidget(new ElegantStatTile(formatMetricValue(metric.businessValue, metric.format, metric.unit),
                     QStringLiteral("Across the business"), ElegantTone::neutral),
        1);
    c->addWidget(tiles);
    if (const std::optional<QString> band = bandTargetLine(metric))
        c->addWidget(label(*band, KitText::captionLight, &AppTheme::txtTertiary));
    if (const std::optional<QString> readings = readingsLine(metric.daysCovered))
        c->addWidget(label(*readings, KitText::captionLight, &AppTheme::txtTertiary));
    if (QList<NumbersPlace> places = chartPlaces(metric); !places.isEmpty())
        c->addWidget(new PlacesBarChart(std::move(places)));
    return card;
}

QWidget* nextActions(const WhatIdDoNext& next)
{
    if (next.actions.isEmpty()) {
        QVBoxLayout* c = nullptr;
        ElegantCard* card = sectionCard(c);
        c->addWidget(label(
            QStringLiteral("I don't have specific suggestions for the next period — the briefing is calm."),
            KitText::small, &AppTheme::txtSecondary));
        return card;
    }
    auto* host = new QWidget;
    QVBoxLayout* list = sectionColumn(host, 8);
    for (const NextWeekAction& action : next.actions) {
        QVBoxLayout* c = nullptr;
        ElegantCard* card = sectionCard(c, 2);
        const auto [chipText, tone] = actionChip(action.tone);
        auto* text = new QWidget;
        QVBoxLayout* t = sectionColumn(text, 2);
        t->addWidget(label(action.title, semibold));
        if (const QString rationale = action.rationale.trimmed(); !rationale.isEmpty())
            t->addWidget(label(rationale, KitText::small, &AppTheme::txtSecondary));
        auto* line = new QWidget;
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(line, r, 10);
        r->addWidget(new ElegantToneChip(chipText, tone, true), 0, Qt::AlignTop);
        r->addWidget(text, 1);
        c->addWidget(line);
        sectionAccent(card, tone);
        list->addWidget(card);
    }
    return host;
}

} // namespace

PlacesBarChart::PlacesBarChart(QList<NumbersPlace> places, QWidget* parent)
    : KitWidget(parent)
    , _places(std::move(places))
    , _axisMax(chartAxisMax(_places))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(px(160));
}

void PlacesBarChart::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    auto* grow = new QVariantAnimation(this);
    grow->setDuration(150);
    grow->setStartValue(0.0);
    grow->setEndValue(1.0);
    grow->setEasingCurve(QEasingCurve::Linear);
    connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _grown = value.toReal();
        update();
    });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize PlacesBarChart::sizeHint() const
{
    return { px(40 + 36 * qMax<qsizetype>(1, _places.size())), px(160) };
}

void PlacesBarChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal left = pxf(40), bottom = pxf(32), top = pxf(6);
    const QRectF plot(left, top, width() - left - pxf(4), height() - top - bottom);
    const TextSpec tickSpec { 10, 400, 0.1, 1.2 };
    const QFont tickFont = KitPaint::font(this, tickSpec);
    p.setFont(tickFont);
    const QFontMetricsF metrics(tickFont);
    const QColor grid = AppTheme::bdrLight(this);
    const QColor tickInk = AppTheme::txtTertiary(this);
    constexpr int ticks = 4;
    for (int i = 0; i <= ticks; ++i) {
        const double value = _axisMax * i / ticks;
        const qreal y = plot.bottom() - plot.height() * i / ticks;
        p.setPen(QPen(grid, 0.5));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(tickInk);
        p.drawText(QRectF(0, y - pxf(7), left - pxf(6), pxf(14)), Qt::AlignRight | Qt::AlignVCenter,
            compactNumber(value));
    }
    if (_places.isEmpty())
        return;
    const qreal slot = plot.width() / _places.size();
    const qreal barWidth = pxf(20);
    const QColor named(AppTheme::accent);
    QColor bucket = AppTheme::txtTertiary(this);
    bucket.setAlphaF(0.4);
    for (int i = 0; i < _places.size(); ++i) {
        const NumbersPlace& place = _places[i];
        const qreal x = plot.left() + slot * i + (slot - barWidth) / 2;
        const qreal h = _axisMax > 0 ? _grown * plot.height() * qMax(0.0, place.value) / _axisMax : 0;
        const QRectF bar(x, plot.bottom() - h, barWidth, h);
        QPainterPath path;
        const qreal r = qMin(pxf(4), h / 2);
        path.moveTo(bar.bottomLeft());
        path.lineTo(bar.left(), bar.top() + r);
        path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
        path.lineTo(bar.right() - r, bar.top());
        path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
        path.lineTo(bar.bottomRight());
        path.closeSubpath();
        p.fillPath(path, place.isUnattributed || place.isAggregate ? bucket : named);
        p.setPen(tickInk);
        const QRectF labelRect(plot.left() + slot * i, plot.bottom() + pxf(4), slot, pxf(14));
        p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
            metrics.elidedText(place.label, Qt::ElideRight, labelRect.width()));
    }
}

QWidget* buildReportSections(
    ReportPeriod period, const SubjectReport& report, ReportKind kind, const ReportsServices& services)
{
    auto* host = new QWidget;
    QVBoxLayout* c = sectionColumn(host, 20);
    const QList<ReportSection> sections = includedSections(report);
    if (sections.isEmpty()) {
        QVBoxLayout* inner = nullptr;
        ElegantCard* card = sectionCard(inner);
        inner->addWidget(label(QStringLiteral("This period was quiet — no movement worth flagging."),
            KitText::small, &AppTheme::txtSecondary));
        c->addWidget(card);
        return host;
    }
    for (ReportSection section : sections) {
        QList<QWidget*> cards;
        switch (section) {
        case ReportSection::whatImSeeing:
            cards << whatImSeeing(*report.whatImSeeing);
            break;
        case ReportSection::whereYouStand:
            for (const GoalProgressItem& goal : report.whereYouStand->goals)
                cards << goalRow(goal, services);
            break;
        case ReportSection::whatMoved:
            cards << whatMoved(*report.whatMoved, services);
            break;
        case ReportSection::whoElseMoved:
            for (const TouchedSubjectActivity& subject : report.whoElseMoved->touchedSubjects)
                cards << touchedSubject(subject);
            break;
        case ReportSection::numbers:
            for (const NumbersMetric& metric : report.whatTheNumbersSay->metrics)
                cards << metricCard(metric, subjectLabel(kind));
            break;
        case ReportSection::whatIdDoNext:
            cards << nextActions(*report.whatIdDoNextWeek);
            break;
        }
        c->addWidget(sectionWithCaption(sectionCaption(section, report, period), cards));
    }
    return host;
}
