#include "ui/chat_cards/content_message_card.h"

#include "base/month_names.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/remote_picture.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/selectable_text_source.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QUrl>

static void initChatCardResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(chat_cards);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

constexpr QRgb sourceAccent = AppTheme::accentDeep;
constexpr QRgb quoteAccent = AppTheme::accent;
constexpr TextSpec headerSpec { 13, 500, 0.2, 1.35 };
constexpr TextSpec pillSpec { 11, 700, 0.2, 1.2 };
constexpr TextSpec toggleSpec { 13, 600, 0.2, 1.35 };
constexpr TextSpec ruleSpec { 13, 400, 0.2, 1.4 };
constexpr TextSpec bodySpec { 15, 400, 0.2, 1.5 };
constexpr TextSpec smallMutedSemi { 12, 600, 0.2, 1.35 };

std::optional<QString> textOf(const Json& map, const char* key)
{
    const Json* v = json::find(map, key);
    if (!v || !v->is_string())
        return std::nullopt;
    const QString t = json::toQString(v->get<std::string>()).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> rawTextOf(const Json& map, const char* key)
{
    const Json* v = json::find(map, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return json::toQString(v->get<std::string>());
}

bool presentIn(const Json& map, const char* key)
{
    return json::find(map, key) != nullptr;
}

std::optional<QString> printedFirst(const Json& map, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (const Json* v = json::find(map, key))
            return json::printed(*v);
    }
    return std::nullopt;
}

QColor pillText(bool dark, content_card::ScoreBand band)
{
    switch (band) {
    case content_card::ScoreBand::critical:
        return AppTheme::role(dark, ThemeRoles::scoreCriticalInk);
    case content_card::ScoreBand::warning:
        return AppTheme::role(dark, ThemeRoles::scoreWarningInk);
    case content_card::ScoreBand::low:
        break;
    }
    return AppTheme::role(dark, ThemeRoles::scoreLowInk);
}

QColor pillFill(bool dark, content_card::ScoreBand band)
{
    switch (band) {
    case content_card::ScoreBand::critical:
        return AppTheme::role(dark, ThemeRoles::scoreCriticalFill);
    case content_card::ScoreBand::warning:
        return AppTheme::role(dark, ThemeRoles::scoreWarningFill);
    case content_card::ScoreBand::low:
        break;
    }
    return AppTheme::role(dark, ThemeRoles::scoreLowFill);
}

// The relevance score on a small pill in its band's colours.
class ScorePill : public KitWidget, public SelectableTextSource {
public:
    ScorePill(double score, QWidget* parent)
        : KitWidget(parent)
        , _score(score)
        , _text(content_card::scoreText(score))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        return { int(std::ceil(KitPaint::textWidth(this, pillSpec, _text))) + px(14),
            int(std::ceil(KitPaint::lineHeight(this, pillSpec))) + px(6) };
    }
    QList<Text> selectableTexts() const override
    {
        return { Text { _text, pillSpec, QPointF(0, pxf(3)), qreal(width()), 1, Qt::AlignHCenter } };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppTheme::isDark(this);
        const content_card::ScoreBand band = content_card::scoreBand(_score);
        const QColor fg = pillText(dark, band);
        QColor border = fg;
        border.setAlphaF(0.15);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPaint::roundedRect(r, pxf(8));
        p.fillPath(shape, pillFill(dark, band));
        p.setPen(QPen(border, pxf(0.5)));
        p.drawPath(shape);
        KitPaint::drawText(p, this, pillSpec, _text, QPointF(0, pxf(3)), width(), fg, 1, Qt::AlignHCenter);
    }

private:
    double _score;
    QString _text;
};

// A fixed-width vertical rule beside a quotation, `width` in logical pixels.
QWidget* quoteRule(const KitInk& colour, int width, QWidget* parent)
{
    auto* rule = new CardPressable(PressableStyle { 0, colour, {}, 0, 0, 0, false }, parent);
    Zoom::setFixedWidth(rule, std::max(1, width));
    return rule;
}

UnifiedMarkdownWidget* markdownView(const QString& text, QWidget* parent)
{
    return new UnifiedMarkdownWidget(text, MarkdownWidgetVariant::conversation, parent);
}

} // namespace

namespace content_card {

std::optional<double> score(const Json& metadata)
{
    const Json* v = json::find(metadata, "relevanceScore");
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = json::toQString(v->get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

ScoreBand scoreBand(double score)
{
    if (score >= 8)
        return ScoreBand::critical;
    if (score >= 5)
        return ScoreBand::warning;
    return ScoreBand::low;
}

QString scoreText(double score)
{
    const QString n
        = score == std::floor(score) ? QString::number(qint64(score)) : QString::number(score, 'f', 1);
    return n + QStringLiteral(" / 10");
}

QString formatDate(const QString& isoText)
{
    const std::optional<QDateTime> parsed = json::parseDateTime(isoText.trimmed());
    if (!parsed || !parsed->isValid())
        return {};
    const QDate d = parsed->date();
    const QTime t = parsed->time();
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1 %2, %3, %4:%5 %6")
        .arg(month_names::shortName(d.month()))
        .arg(d.day())
        .arg(d.year())
        .arg(h12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString dateText(const Json& metadata, const QDateTime& createdAt)
{
    if (std::optional<QString> published = rawTextOf(metadata, "publishedAt"))
        return formatDate(*published);
    return formatDate(json::dateTimeText(createdAt));
}

std::optional<QString> principalSummary(const Json& metadata)
{
    return textOf(metadata, "principalSummary");
}

std::optional<QString> smartBrevitySummary(const Json& metadata)
{
    return textOf(metadata, "smartBrevitySummary");
}

std::optional<QString> personalSynthesis(const Json& metadata)
{
    if (std::optional<QString> s = textOf(metadata, "personalSynthesis"))
        return s;
    return textOf(metadata, "relevanceReason");
}

std::optional<QString> principalText(const Json& metadata)
{
    if (std::optional<QString> p = principalSummary(metadata))
        return p;
    if (std::optional<QString> s = smartBrevitySummary(metadata))
        return s;
    return personalSynthesis(metadata);
}

bool showsExtendedSummary(const Json& metadata)
{
    return principalSummary(metadata) && smartBrevitySummary(metadata);
}

bool showsWhyThisMatters(const Json& metadata)
{
    return personalSynthesis(metadata) && (principalSummary(metadata) || smartBrevitySummary(metadata));
}

std::optional<QString> explicitPlatform(const Json& metadata)
{
    if (std::optional<QString> p = rawTextOf(metadata, "platform"))
        return p;
    return rawTextOf(metadata, "consolidatedFrom");
}

std::optional<QString> effectivePlatform(const Json& metadata)
{
    if (std::optional<QString> p = explicitPlatform(metadata))
        return p;
    for (const char* key : { "tweet", "tweetText", "tweetAuthorHandle", "tweet_author_username" }) {
        if (presentIn(metadata, key))
            return QStringLiteral("tweet");
    }
    if (presentIn(metadata, "videoTitle") || presentIn(metadata, "videoThumbnailUrl"))
        return QStringLiteral("youtube");
    return std::nullopt;
}

bool isStoryUpdate(const Json& metadata)
{
    static const QStringList stories { "tweet", "news", "youtube", "linkedin" };
    const std::optional<QString> p = effectivePlatform(metadata);
    return p && stories.contains(*p);
}

QString platformIcon(const Json& metadata)
{
    const QString p = explicitPlatform(metadata).value_or(QString());
    if (p == QLatin1String("news"))
        return QStringLiteral(":/chat_cards/icons/news.svg");
    if (p == QLatin1String("tweet"))
        return QStringLiteral(":/chat_cards/icons/x.svg");
    if (p == QLatin1String("youtube"))
        return QStringLiteral(":/chat_cards/icons/youtube.svg");
    if (p == QLatin1String("linkedin"))
        return QStringLiteral(":/chat_cards/icons/linkedin.svg");
    return {};
}

std::optional<QString> tweetText(const Json& metadata, const QString& content)
{
    if (std::optional<QString> t = textOf(metadata, "tweetText"))
        return t;
    if (const Json* tweet = json::find(metadata, "tweet"); tweet && tweet->is_object()) {
        if (std::optional<QString> t = textOf(*tweet, "text"))
            return t;
        if (std::optional<QString> t = textOf(*tweet, "story"))
            return t;
    }
    static const QRegularExpression legacy(
        QStringLiteral(R"(^\*\*Tweet from @[\w_.-]+\*\*(?:\s*\([^)]*\))?\s*\n+(.+)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = legacy.match(content); m.hasMatch()) {
        const QString rest = m.captured(1).trimmed();
        if (!rest.isEmpty())
            return rest;
    }
    return std::nullopt;
}

std::optional<QString> tweetAuthorHandle(const Json& metadata)
{
    std::optional<QString> handle = presentIn(metadata, "tweetAuthorHandle")
        ? textOf(metadata, "tweetAuthorHandle")
        : textOf(metadata, "tweet_author_username");
    if (!handle)
        return std::nullopt;
    if (!handle->startsWith(QLatin1Char('@')))
        handle->prepend(QLatin1Char('@'));
    return handle;
}

QStringList tweetImageUrls(const Json& metadata)
{
    QStringList urls;
    const Json* items = json::find(metadata, "mediaItems");
    if (!items || !items->is_array())
        return urls;
    for (const Json& item : *items) {
        if (!item.is_object())
            continue;
        const QString type = json::printedAt(item, "type").value_or(QString()).toUpper();
        const QString url = json::printedAt(item, "url").value_or(QString());
        if (type == QLatin1String("IMAGE") && !url.isEmpty())
            urls << url;
    }
    return urls;
}

std::optional<ReplyContext> replyContext(const Json& metadata)
{
    const Json* map = json::find(metadata, "replyContext");
    if (!map || !map->is_object())
        return std::nullopt;
    const QString text = printedFirst(*map, { "text", "body" }).value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return ReplyContext {
        printedFirst(*map, { "authorHandle", "author_handle", "author" }).value_or(QString()), text
    };
}

std::optional<QString> firstMeaningfulLine(const QString& text)
{
    static const QRegularExpression hashes(QStringLiteral(R"(^#+\s*)"));
    static const QRegularExpression prefix(
        QStringLiteral(R"(^(article|video|news)\s*:\s*)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        line.remove(hashes);
        if (line.startsWith(QStringLiteral("**")))
            line.remove(0, 2);
        if (line.endsWith(QStringLiteral("**")))
            line.chop(2);
        line.remove(prefix);
        if (!line.isEmpty())
            return line;
    }
    return std::nullopt;
}

std::optional<QString> articleHeadline(const Json& metadata)
{
    if (std::optional<QString> h = textOf(metadata, "articleHeadline"))
        return h;
    return firstMeaningfulLine(smartBrevitySummary(metadata).value_or(QString()));
}

std::optional<QString> videoTitle(const Json& metadata, const QString& content)
{
    if (std::optional<QString> t = textOf(metadata, "videoTitle"))
        return t;
    return firstMeaningfulLine(content);
}

QList<MandateRow> mandateRows(const Json& metadata)
{
    QList<MandateRow> rows;
    QStringList ids;
    if (const Json* list = json::find(metadata, "matchedMandateIds"); list && list->is_array()) {
        for (const Json& e : *list) {
            if (e.is_string())
                ids << json::toQString(e.get<std::string>());
        }
    }
    if (!ids.isEmpty()) {
        QHash<QString, QString> conditions;
        QHash<QString, QString> reasonings;
        if (const Json* list = json::find(metadata, "matchedMandateConditions"); list && list->is_array()) {
            for (const Json& e : *list) {
                const std::optional<QString> id = rawTextOf(e, "id");
                const std::optional<QString> condition = rawTextOf(e, "condition");
                if (e.is_object() && id && condition)
                    conditions.insert(*id, *condition);
            }
        }
        if (const Json* list = json::find(metadata, "mandateReasonings"); list && list->is_array()) {
            for (const Json& e : *list) {
                const std::optional<QString> id = rawTextOf(e, "id");
                const std::optional<QString> reasoning = textOf(e, "reasoning");
                if (e.is_object() && id && reasoning)
                    reasonings.insert(*id, *reasoning);
            }
        }
        for (const QString& id : ids) {
            MandateRow row { conditions.value(id, id), std::nullopt };
            if (reasonings.contains(id))
                row.reasoning = reasonings.value(id);
            rows.append(row);
        }
        return rows;
    }
    const std::optional<QString> mandateId = rawTextOf(metadata, "mandateId");
    if (!mandateId || mandateId->isEmpty())
        return rows;
    const std::optional<QString> description = rawTextOf(metadata, "mandateDescription");
    MandateRow row { description && !description->isEmpty() ? *description : *mandateId, std::nullopt };
    row.reasoning = textOf(metadata, "mandateReasoning");
    rows.append(row);
    return rows;
}

Zone zone(const Json& metadata, const QString& content)
{
    if (!isStoryUpdate(metadata))
        return Zone::markdown;
    const QString p = *effectivePlatform(metadata);
    if (p == QLatin1String("tweet") && tweetText(metadata, content))
        return Zone::tweet;
    if (p == QLatin1String("news") && articleHeadline(metadata))
        return Zone::news;
    if (p == QLatin1String("youtube") && videoTitle(metadata, content))
        return Zone::youtube;
    return Zone::leadLine;
}

} // namespace content_card

namespace cc = content_card;

ContentMessageCard::ContentMessageCard(
    const QString& content, const Json& metadata, const QDateTime& createdAt, QWidget* parent)
    : ElegantCard(CardStyle { KitInsets::all(0), 14, ElegantElevation::standard }, parent)
    , _content(content)
    , _metadata(json::asObject(metadata))
    , _createdAt(createdAt)
{
    initChatCardResources();
    build();
}

void ContentMessageCard::build()
{
    auto* body = new QWidget(this);
    QBoxLayout* col = card_parts::column(body, 0);
    const bool band = cc::score(_metadata) || rawTextOf(_metadata, "sourceName")
        || !cc::dateText(_metadata, _createdAt).isEmpty() || !cc::mandateRows(_metadata).isEmpty();
    if (band)
        col->addWidget(buildHeaderBand(body));

    const std::optional<QString> principal = cc::principalText(_metadata);
    const bool extended = cc::showsExtendedSummary(_metadata);
    const bool why = cc::showsWhyThisMatters(_metadata);
    const bool more = principal || why;

    auto* bodyBox = new QWidget(body);
    QBoxLayout* bodyLayout = card_parts::column(bodyBox, 0);
    Zoom::setMargins(this, bodyLayout, 16, band ? 12 : 16, 16, more ? 12 : 16);
    bodyLayout->addWidget(buildZone(cc::zone(_metadata, _content), bodyBox));
    col->addWidget(bodyBox);

    if (principal) {
        col->addWidget(new ElegantDivider(0.06, body));
        auto* box = new QWidget(body);
        QBoxLayout* l = card_parts::column(box, 0);
        Zoom::setMargins(this, l, 16, 12, 16, 12);
        l->addWidget(markdownView(*principal, box));
        col->addWidget(box);
    }
    if (extended) {
        col->addWidget(new ElegantDivider(0.06, body));
        _extendedRow = buildToggleRow(QStringLiteral("Extended Summary"), &_extendedChevron, body);
        _extendedRow->setAccessibleName(QStringLiteral("Show extended summary"));
        connect(_extendedRow, &CardPressable::activated, this, &ContentMessageCard::toggleExtended);
        col->addWidget(_extendedRow);
        auto* box = new CardPressable(
            PressableStyle { 0, ink(&AppTheme::warmSurfaceMutedClr), {}, 0, 0, 0, false, 14 }, body);
        QBoxLayout* l = card_parts::column(box, 0);
        Zoom::setMargins(this, l, 16, 4, 16, 12);
        l->addWidget(markdownView(cc::smartBrevitySummary(_metadata).value_or(QString()), box));
        box->setVisible(false);
        _extendedBody = box;
        col->addWidget(box);
    }
    if (why) {
        col->addWidget(new ElegantDivider(0.06, body));
        _whyRow = buildToggleRow(QStringLiteral("Why this matters"), &_whyChevron, body);
        _whyRow->setAccessibleName(QStringLiteral("Show why this matters"));
        connect(_whyRow, &CardPressable::activated, this, &ContentMessageCard::toggleWhy);
        col->addWidget(_whyRow);
        auto* box = new CardPressable(
            PressableStyle { 0, ink(&AppTheme::warmSurfaceMutedClr), {}, 0, 0, 0, false, 14 }, body);
        QBoxLayout* l = card_parts::column(box, 0);
        Zoom::setMargins(this, l, 16, 4, 16, 12);
        l->addWidget(card_parts::label(
            cc::personalSynthesis(_metadata).value_or(QString()), bodySpec, ink(&AppTheme::warmTextBodyClr)));
        box->setVisible(false);
        _whyBody = box;
        col->addWidget(box);
    }
    setChild(body);
}

QWidget* ContentMessageCard::buildHeaderBand(QWidget* parent)
{
    const QList<cc::MandateRow> rules = cc::mandateRows(_metadata);
    PressableStyle bandStyle { 0, ink(&AppTheme::warmSurfaceMutedClr), {}, 0, rules.isEmpty() ? 0.0 : 0.04, 0,
        !rules.isEmpty(), 14 };
    auto* band = new CardPressable(bandStyle, parent);
    QBoxLayout* col = card_parts::column(band, 0);
    Zoom::setMargins(this, col, 16, 10, 16, 10);

    const std::optional<QString> source = rawTextOf(_metadata, "sourceName");
    const std::optional<double> score = cc::score(_metadata);
    const QString date = cc::dateText(_metadata, _createdAt);
    auto* rowBox = new QWidget(band);
    QBoxLayout* row = card_parts::row(rowBox, 0);
    Zoom::setSpacing(this, row, 8);
    if (source || score || !date.isEmpty()) {
        if (const QString icon = cc::platformIcon(_metadata); !icon.isEmpty()) {
            auto* iconView = card_parts::glyph(0, 14, ink(&AppTheme::warmTextMutedClr));
            iconView->setSvg(icon);
            row->addWidget(iconView, 0, Qt::AlignVCenter);
        }
        if (source && !source->isEmpty()) {
            const bool hasUrl = rawTextOf(_metadata, "sourceUrl").has_value();
            auto* name = new CardLinkText(
                *source, headerSpec.withWeight(600), fixedInk(sourceAccent), hasUrl, hasUrl, rowBox);
            connect(name, &CardLinkText::activated, this, &ContentMessageCard::openSource);
            row->addWidget(name, 0, Qt::AlignVCenter);
        }
        if (score)
            row->addWidget(new ScorePill(*score, rowBox), 0, Qt::AlignVCenter);
        if (!date.isEmpty()) {
            row->addWidget(
                card_parts::label(QStringLiteral("\u00B7"), headerSpec, ink(&AppTheme::warmTextMutedClr), 1));
            row->addWidget(card_parts::label(date, headerSpec, ink(&AppTheme::warmTextMutedClr), 1), 1);
        } else {
            row->addStretch(1);
        }
    } else {
        row->addStretch(1);
    }
    if (!rules.isEmpty()) {
        _rulesChevron = new TurningChevron(
            { KitIcon::chevronDown, 18, 180, QEasingCurve::OutCubic }, fixedInk(sourceAccent), 0, rowBox);
        row->addWidget(_rulesChevron, 0, Qt::AlignVCenter);
        band->setAccessibleName(QStringLiteral("Show matched rules (%1)").arg(rules.size()));
        _rulesToggle = band;
        connect(band, &CardPressable::activated, this, &ContentMessageCard::toggleRules);

        _rulesList = new QWidget(band);
        QBoxLayout* list = card_parts::column(_rulesList, 0);
        Zoom::setSpacing(this, list, 6);
        Zoom::setMargins(this, list, 0, 8, 0, 0);
        list->addWidget(new ElegantDivider(0.06, _rulesList));
        for (const cc::MandateRow& rule : rules) {
            auto* r = new QWidget(_rulesList);
            QBoxLayout* line = card_parts::row(r, 0);
            Zoom::setSpacing(this, line, 6);
            line->addWidget(
                card_parts::label(QStringLiteral("\u2022"), ruleSpec, ink(&AppTheme::warmTextBodyClr), 1), 0,
                Qt::AlignTop);
            auto* texts = new QWidget(r);
            QBoxLayout* t = card_parts::column(texts, 0);
            Zoom::setSpacing(this, t, 2);
            t->addWidget(card_parts::label(rule.title, ruleSpec, ink(&AppTheme::warmTextBodyClr)));
            if (rule.reasoning)
                t->addWidget(card_parts::label(
                    *rule.reasoning, ruleSpec.withSize(12), ink(&AppTheme::warmTextMutedClr)));
            line->addWidget(texts, 1);
            list->addWidget(r);
        }
        _rulesList->setVisible(false);
    }
    col->addWidget(rowBox);
    if (_rulesList)
        col->addWidget(_rulesList);
    return band;
}

QWidget* ContentMessageCard::buildZone(cc::Zone zone, QWidget* parent)
{
    const std::optional<QString> url = rawTextOf(_metadata, "sourceUrl");
    switch (zone) {
    case cc::Zone::markdown:
        return markdownView(_content, parent);
    case cc::Zone::tweet: {
        auto* box = new QWidget(parent);
        QBoxLayout* col = card_parts::column(box, 0);
        Zoom::setSpacing(this, col, 8);
        if (const std::optional<cc::ReplyContext> reply = cc::replyContext(_metadata)) {
            auto* panel = new CardPressable(PressableStyle { 8, ink(&AppTheme::warmSurfaceMutedClr),
                                                ink(&AppTheme::warmBorderSubtleClr), 0.5, 0, 0, false },
                box);
            QBoxLayout* l = card_parts::column(panel, 0);
            Zoom::setSpacing(this, l, 4);
            Zoom::setMargins(this, l, 10, 8, 10, 8);
            if (!reply->author.isEmpty()) {
                const QString author = reply->author.startsWith(QLatin1Char('@'))
                    ? reply->author
                    : QLatin1Char('@') + reply->author;
                l->addWidget(card_parts::label(QStringLiteral("Replying to ") + author, smallMutedSemi,
                    ink(&AppTheme::warmTextMutedClr), 1));
            }
            l->addWidget(card_parts::label(reply->text, ruleSpec, ink(&AppTheme::warmTextMutedClr), 3));
            col->addWidget(panel);
        }
        if (const std::optional<QString> handle = cc::tweetAuthorHandle(_metadata)) {
            auto* chip = new CardPressable(PressableStyle { 6, ink(&AppTheme::warmSurfaceMutedClr),
                                               ink(&AppTheme::warmBorderSubtleClr), 0.5, 0, 0, false },
                box);
            QBoxLayout* l = card_parts::row(chip, 0);
            Zoom::setMargins(this, l, 8, 2, 8, 2);
            l->addWidget(card_parts::label(*handle, smallMutedSemi, ink(&AppTheme::warmTextMutedClr), 1));
            chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            col->addWidget(chip, 0, Qt::AlignLeft);
        }
        auto* quote = new QWidget(box);
        QBoxLayout* q = card_parts::row(quote, 0);
        Zoom::setSpacing(this, q, 10);
        q->addWidget(quoteRule(fixedInk(quoteAccent, 0.5), 3, quote));
        q->addWidget(card_parts::label(cc::tweetText(_metadata, _content).value_or(QString()),
                         bodySpec.withItalic(), ink(&AppTheme::warmTextBodyClr)),
            1);
        col->addWidget(quote);
        const QStringList images = cc::tweetImageUrls(_metadata);
        if (!images.isEmpty()) {
            auto* grid = new QWidget(box);
            auto* flow = new KitFlowLayout(grid, px(8), px(8));
            for (const QString& image : images) {
                auto* pic = new RemotePicture(QSize(120, 120), 8, grid);
                pic->setEmptyOnFailure(true);
                pic->setSource(image);
                flow->addWidget(pic);
            }
            col->addWidget(grid);
        }
        return box;
    }
    case cc::Zone::news: {
        const TextSpec headline { 17, AppTheme::isDark(this) ? 500 : 600, 0.1, 1.35 };
        auto* label = card_parts::label(cc::articleHeadline(_metadata).value_or(QString()), headline,
            ink(&AppTheme::warmTextNearBlackClr));
        if (!url)
            return label;
        auto* press = new CardPressable(PressableStyle { 4, {}, {}, 0, 0.03, 0 }, parent);
        card_parts::column(press, 0)->addWidget(label);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        press->setCursor(Qt::PointingHandCursor);
        connect(press, &CardPressable::activated, this, &ContentMessageCard::openSource);
        return press;
    }
    case cc::Zone::youtube: {
        auto* press = new CardPressable(
            PressableStyle { 10, {}, {}, 0, url ? 0.03 : 0.0, 0, url.has_value() }, parent);
        QBoxLayout* col = card_parts::column(press, 0);
        Zoom::setSpacing(this, col, 8);
        if (const std::optional<QString> thumb = textOf(_metadata, "videoThumbnailUrl")) {
            auto* pic = new RemotePicture(QSize(), 10, press);
            pic->setAspectRatio(16.0 / 9.0);
            pic->setSource(*thumb);
            pic->setAttribute(Qt::WA_TransparentForMouseEvents);
            col->addWidget(pic);
        }
        const TextSpec title { 16, AppTheme::isDark(this) ? 500 : 600, 0.1, 1.35 };
        auto* label = card_parts::label(cc::videoTitle(_metadata, _content).value_or(QString()), title,
            ink(&AppTheme::warmTextNearBlackClr));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(label);
        if (url) {
            press->setCursor(Qt::PointingHandCursor);
            connect(press, &CardPressable::activated, this, &ContentMessageCard::openSource);
        }
        return press;
    }
    case cc::Zone::leadLine:
        break;
    }
    const std::optional<QString> lead
        = cc::firstMeaningfulLine(cc::smartBrevitySummary(_metadata).value_or(QString()));
    return card_parts::label(
        lead.value_or(QString()), bodySpec.withWeight(500), ink(&AppTheme::warmTextBodyClr));
}

CardPressable* ContentMessageCard::buildToggleRow(
    const QString& label, TurningChevron** chevronOut, QWidget* parent)
{
    auto* row = new CardPressable(
        PressableStyle { 0, ink(&AppTheme::warmSurfaceMutedClr), {}, 0, 0.04, 0, true, 14 }, parent);
    QBoxLayout* line = card_parts::row(row, 0);
    Zoom::setSpacing(this, line, 8);
    Zoom::setMargins(this, line, 16, 10, 16, 10);
    auto* chevron = new TurningChevron(
        { KitIcon::chevronRight, 18, 180, QEasingCurve::OutCubic }, ink(&AppTheme::warmTextMutedClr), 0, row);
    line->addWidget(chevron);
    line->addWidget(card_parts::label(label, toggleSpec, ink(&AppTheme::warmTextMutedClr), 1), 1);
    *chevronOut = chevron;
    return row;
}

void ContentMessageCard::toggleRules()
{
    if (!_rulesList)
        return;
    _rulesOpen = !_rulesOpen;
    _rulesChevron->turnTo(_rulesOpen ? 180 : 0);
    _rulesList->setVisible(_rulesOpen);
    _rulesToggle->setAccessibleName(_rulesOpen
            ? QStringLiteral("Hide matched rules")
            : QStringLiteral("Show matched rules (%1)").arg(cc::mandateRows(_metadata).size()));
    card_parts::relayout(_rulesList);
}

void ContentMessageCard::toggleExtended()
{
    if (!_extendedBody)
        return;
    _extendedOpen = !_extendedOpen;
    _extendedChevron->turnTo(_extendedOpen ? 90 : 0);
    _extendedRow->setAccessibleName(
        _extendedOpen ? QStringLiteral("Hide extended summary") : QStringLiteral("Show extended summary"));
    _extendedBody->setVisible(_extendedOpen);
    card_parts::relayout(_extendedBody);
}

void ContentMessageCard::toggleWhy()
{
    if (!_whyBody)
        return;
    _whyOpen = !_whyOpen;
    _whyChevron->turnTo(_whyOpen ? 90 : 0);
    _whyRow->setAccessibleName(
        _whyOpen ? QStringLiteral("Hide why this matters") : QStringLiteral("Show why this matters"));
    _whyBody->setVisible(_whyOpen);
    card_parts::relayout(_whyBody);
}

void ContentMessageCard::openSource()
{
    if (const std::optional<QString> url = rawTextOf(_metadata, "sourceUrl"))
        ChatCardIntents::instance().openExternal(QUrl(*url));
}
