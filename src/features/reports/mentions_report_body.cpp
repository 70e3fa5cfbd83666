#include "features/reports/mentions_report_body.h"

#include "data/core/format_utils.h"
#include "features/reports/report_page_parts.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/provider_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace report_parts;

namespace {

constexpr TextSpec mentionsSemibold { 15, 600, 0.2, 1.35 };
constexpr TextSpec mentionsTotal { 28, 700, 0.1, 1.2 };
constexpr TextSpec mentionsItalic { 13, 400, 0.2, 1.4 };

QColor sentimentColour(const QWidget* context, const std::optional<QString>& sentiment)
{
    if (sentiment == QStringLiteral("positive"))
        return QColor(AppTheme::checkGreen);
    if (sentiment == QStringLiteral("negative"))
        return QColor(AppTheme::errorRed);
    QColor tertiary = AppTheme::txtTertiary(context);
    if (sentiment != QStringLiteral("neutral"))
        tertiary.setAlphaF(0.4);
    return tertiary;
}

class SentimentDot : public KitWidget {
public:
    explicit SentimentDot(std::optional<QString> sentiment)
        : _sentiment(std::move(sentiment))
    {
        setFixedSize(px(8), px(8));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(sentimentColour(this, _sentiment));
        p.drawEllipse(rect());
    }

private:
    std::optional<QString> _sentiment;
};

class PlatformIcon : public KitWidget {
public:
    explicit PlatformIcon(QString key)
        : _key(std::move(key))
    {
        setFixedSize(px(16), px(16));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ProviderIcons::paint(p, rect(), _key, AppTheme::txtSecondary(this));
    }

private:
    QString _key;
};

QWidget* counterPill(const QString& text, qint64 count, const KitInk& colour, bool highlighted)
{
    auto* pill = new ElegantCard(softBox);
    pill->setPadding(KitInsets::symmetric(10, 4));
    pill->setRadius(12);
    if (highlighted)
        pill->setAccentColour(QColor(AppTheme::errorRed));
    auto* line = new QWidget;
    auto* r = new QHBoxLayout(line);
    r->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(line, r, 4);
    auto* number = new KitLabel(QString::number(count), KitText::captionSemiBold);
    number->setInk(colour);
    r->addWidget(number);
    r->addWidget(label(text, KitText::captionLight, &AppTheme::txtSecondary));
    pill->setChild(line);
    return pill;
}

QWidget* countersStrip(const MentionsCounters& counters)
{
    // The kinds on one line, the sentiments and urgency on the next, so the
    // seven pills never depend on how a flow wraps inside a scrolled page.
    auto* host = new QWidget;
    auto* lines = new QVBoxLayout(host);
    lines->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(host, lines, 6);
    const auto line = [&] {
        auto* row = new QWidget;
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(row, r, 6);
        lines->addWidget(row);
        return r;
    };
    const auto type
        = [&](const char* key) { return mentionCount(counters.byType, QString::fromLatin1(key)); };
    const auto feeling
        = [&](const char* key) { return mentionCount(counters.bySentiment, QString::fromLatin1(key)); };
    QHBoxLayout* kinds = line();
    kinds->addWidget(
        counterPill(QStringLiteral("Casual"), type("casual"), ink(&AppTheme::txtTertiary), false));
    kinds->addWidget(
        counterPill(QStringLiteral("Quoted"), type("quoted"), ink(&AppTheme::txtSecondary), false));
    kinds->addWidget(
        counterPill(QStringLiteral("Featured"), type("featured"), ink(&AppTheme::txtSecondary), false));
    kinds->addWidget(counterPill(
        QStringLiteral("Development"), type("developmental"), ink(&AppTheme::txtSecondary), false));
    kinds->addStretch(1);
    QHBoxLayout* tone = line();
    tone->addWidget(
        counterPill(QStringLiteral("Positive"), feeling("positive"), fixedInk(AppTheme::checkGreen), false));
    tone->addWidget(
        counterPill(QStringLiteral("Negative"), feeling("negative"), fixedInk(AppTheme::errorRed), false));
    const bool urgent = counters.urgent > 0;
    tone->addWidget(counterPill(QStringLiteral("Urgent"), counters.urgent,
        urgent ? fixedInk(AppTheme::errorRed) : ink(&AppTheme::txtTertiary), urgent));
    tone->addStretch(1);
    return host;
}

} // namespace

bool MentionsReportBody::usesRichList(const QList<MentionRowItem>& rows)
{
    return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const MentionRowItem& row) {
        return row.isDossierStyle();
    });
}

QList<MentionRowItem> MentionsReportBody::richOrder(QList<MentionRowItem> rows)
{
    const auto rank = [](const MentionRowItem& row) {
        if (row.sentiment == QStringLiteral("negative"))
            return 0;
        if (row.sentiment == QStringLiteral("positive"))
            return 1;
        if (row.sentiment == QStringLiteral("neutral"))
            return 2;
        return 3;
    };
    std::stable_sort(rows.begin(), rows.end(),
        [&](const MentionRowItem& a, const MentionRowItem& b) { return rank(a) < rank(b); });
    return rows;
}

MentionCounts MentionsReportBody::sortedPlatforms(MentionCounts counts)
{
    std::stable_sort(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return counts;
}

MentionsReportBody::MentionsReportBody(const MentionsReportViewModel& report,
    std::function<QWidget*()> emptyState, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 16);

    // The headline card.
    auto* header = new ElegantCard(CardStyles::standard);
    QVBoxLayout* h = nullptr;
    QWidget* headerBody = columnHost(&h, 12);
    auto* first = new QWidget;
    auto* fr = new QHBoxLayout(first);
    fr->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(first, fr, 8);
    fr->addWidget(label(QString::number(report.totalMentions), mentionsTotal), 0, Qt::AlignBaseline);
    fr->addWidget(
        label(totalWord(report.totalMentions), KitText::body, &AppTheme::txtSecondary), 0, Qt::AlignBaseline);
    fr->addStretch(1);
    if (!report.dateLabel.isEmpty())
        fr->addWidget(label(report.dateLabel, KitText::small, &AppTheme::txtTertiary), 0, Qt::AlignVCenter);
    h->addWidget(first);
    if (report.synthesis && report.synthesis->counters)
        h->addWidget(countersStrip(*report.synthesis->counters));
    if (!report.platformCounts.isEmpty()) {
        auto* chips = new QWidget;
        auto* flow = new KitFlowLayout(chips, 6, 6);
        for (const auto& [key, count] : sortedPlatforms(report.platformCounts)) {
            auto* chip = new ElegantCard(softBox);
            chip->setPadding(KitInsets::symmetric(8, 3));
            chip->setRadius(10);
            chip->setChild(
                label(key + QStringLiteral(" · ") + QString::number(count), KitText::captionLight));
            flow->addWidget(chip);
        }
        h->addWidget(chips);
    }
    header->setChild(headerBody);
    column->addWidget(header);

    // The summary, or the note that it is being prepared.
    if (report.synthesis && report.synthesis->executiveSummary
        && !report.synthesis->executiveSummary->isEmpty()) {
        auto* card = new ElegantCard(CardStyles::standard);
        QVBoxLayout* c = nullptr;
        QWidget* body = columnHost(&c, 8);
        c->addWidget(
            label(QStringLiteral("What I am seeing"), KitText::captionLight, &AppTheme::txtTertiary));
        c->addWidget(label(*report.synthesis->executiveSummary, KitText::body));
        if (report.synthesis->composedAt)
            c->addWidget(label(QStringLiteral("Summary updated ")
                    + report_formats::usLocale().toString(
                        report.synthesis->composedAt->toLocalTime(), QStringLiteral("h:mm AP")),
                KitText::captionLight, &AppTheme::txtTertiary));
        card->setChild(body);
        column->addWidget(card);
    } else if (report.pendingHint && !report.pendingHint->isEmpty()) {
        auto* card = new ElegantCard(CardStyles::standard);
        card->setChild(label(*report.pendingHint, KitText::small, &AppTheme::txtSecondary));
        column->addWidget(card);
    }

    // The mentions.
    if (report.rows.isEmpty()) {
        if (emptyState)
            column->addWidget(emptyState());
        return;
    }
    if (usesRichList(report.rows)) {
        column->addWidget(
            label(QStringLiteral("All mentions (") + QString::number(report.rows.size()) + QLatin1Char(')'),
                KitText::captionLight, &AppTheme::txtTertiary));
        for (const MentionRowItem& row : richOrder(report.rows)) {
            auto* tile = new ElegantCard(CardStyles::standard);
            QVBoxLayout* c = nullptr;
            QWidget* body = columnHost(&c, 6);
            auto* top = new QWidget;
            auto* t = new QHBoxLayout(top);
            t->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(top, t, 8);
            t->addWidget(new SentimentDot(row.sentiment));
            t->addWidget(label(row.author.value_or(QStringLiteral("Unknown")), mentionsSemibold), 1);
            QStringList meta;
            if (row.type)
                meta << *row.type;
            meta << row.platform;
            if (row.relevanceScore)
                meta << QString::number(*row.relevanceScore) + QStringLiteral("/10");
            t->addWidget(
                label(meta.join(QStringLiteral(" · ")), KitText::captionLight, &AppTheme::txtTertiary));
            c->addWidget(top);
            if (row.content && !row.content->isEmpty())
                c->addWidget(label(*row.content, KitText::small, &AppTheme::txtSecondary));
            if (row.rationale && !row.rationale->isEmpty())
                c->addWidget(label(*row.rationale, mentionsItalic, &AppTheme::txtTertiary));
            tile->setChild(body);
            if (row.sourceUrl) {
                tile->setTappable(true);
                const QString url = *row.sourceUrl;
                connect(tile, &ElegantCard::activated, tile, [services, url] { services.openOutside(url); });
            }
            column->addWidget(tile);
        }
        return;
    }
    auto* list = new ElegantCard(CardStyles::standard);
    list->setPadding(KitInsets::all(0));
    QVBoxLayout* rows = nullptr;
    QWidget* rowsHost = columnHost(&rows, 0);
    for (int i = 0; i < report.rows.size(); ++i) {
        const MentionRowItem& row = report.rows[i];
        auto* item = new ElegantCard(CardStyles::flat);
        item->setPadding(KitInsets::symmetric(14, 10));
        item->setRadius(0);
        auto* line = new QWidget;
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(line, r, 10);
        r->addWidget(new SentimentDot(row.sentiment), 0, Qt::AlignTop);
        r->addWidget(new PlatformIcon(row.platform), 0, Qt::AlignTop);
        QVBoxLayout* c = nullptr;
        QWidget* text = columnHost(&c, 2);
        const QString title
            = row.title && !row.title->trimmed().isEmpty() ? *row.title : QStringLiteral("Untitled mention");
        c->addWidget(label(title, mentionsSemibold, &AppTheme::txtPrimary, 2));
        if (row.snippet)
            c->addWidget(label(*row.snippet, KitText::small, &AppTheme::txtSecondary, 2));
        c->addWidget(label(formatRelativeTime(row.createdAt), KitText::captionLight, &AppTheme::txtTertiary));
        r->addWidget(text, 1);
        const bool opensOutside = row.sourceUrl.has_value();
        if (opensOutside || row.id) {
            r->addWidget(new KitIconView(opensOutside ? KitIcon::externalLink : KitIcon::chevronRight, 14,
                             ink(&AppTheme::txtTertiary).withAlpha(0.7)),
                0, Qt::AlignTop);
            item->setTappable(true);
            const std::optional<QString> url = row.sourceUrl;
            const std::optional<QString> id = row.id;
            connect(item, &ElegantCard::activated, item, [services, url, id] {
                if (url && services.openOutside(*url))
                    return;
                if (id)
                    services.open(report_formats::conversationLocation(*id));
            });
        }
        item->setChild(line);
        rows->addWidget(item);
    }
    list->setChild(rowsHost);
    column->addWidget(list);
}
