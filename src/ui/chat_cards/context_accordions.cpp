#include "ui/chat_cards/context_accordions.h"

#include "base/month_names.h"
#include "config/brand_config.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr TextSpec accordionHeader { 13, 500, 0.2, 1.35 };
constexpr TextSpec moduleTitle { 13, 700, 0.2, 1.35 };
constexpr TextSpec moduleCount { 12, 400, 0.2, 1.35 };
constexpr TextSpec bulletText { 12.5, 400, 0.2, 1.35 };
constexpr TextSpec toggleLabel { 12, 500, 0.2, 1.35 };
constexpr TextSpec kvLabel { 12, 500, 0.2, 1.35 };
constexpr TextSpec bannerText { 13, 400, -0.1, 1.45 };

// A bullet line: a small dot and the text.
QWidget* bulletLine(const QString& text, QWidget* parent)
{
    auto* w = new QWidget(parent);
    QBoxLayout* row = card_parts::row(w, 0);
    Zoom::setMargins(w, row, 0, 2, 0, 2);
    auto* dot
        = new CardPressable(PressableStyle { 1.5, ink(&AppTheme::txtSecondary, 0.6), {}, 0, 0, 0, false }, w);
    Zoom::setFixedSize(dot, 3, 3);
    auto* dotBox = new QWidget(w);
    QBoxLayout* d = card_parts::column(dotBox, 0);
    Zoom::setMargins(w, d, 0, 7, 8, 0);
    d->addWidget(dot);
    d->addStretch(1);
    row->addWidget(dotBox, 0, Qt::AlignTop);
    row->addWidget(card_parts::label(text, bulletText, ink(&AppTheme::txtPrimary, 0.85)), 1);
    return w;
}

// One module of the snapshot: its title line, summary and preview rows,
// with a toggle for the rows beyond the third.
class SnapshotModuleSection : public QWidget {
public:
    SnapshotModuleSection(const ScreenSnapshotModule& module, QWidget* parent)
        : QWidget(parent)
    {
        QBoxLayout* col = card_parts::column(this, 0);
        col->addWidget(card_parts::label(
            snapshot_accordion::moduleTitleLine(module), moduleTitle, ink(&AppTheme::txtPrimary)));
        Zoom::addSpacing(this, col, 4);
        const QStringList titles = snapshot_accordion::previewItemTitles(module.envelope);
        if (module.summary && !module.summary->trimmed().isEmpty())
            col->addWidget(bulletLine(*module.summary, this));
        for (qsizetype i = 0; i < std::min<qsizetype>(3, titles.size()); ++i)
            col->addWidget(bulletLine(titles.at(i), this));
        const qsizetype more = std::max<qsizetype>(0, titles.size() - 3);
        if (more > 0) {
            Zoom::addSpacing(this, col, 2);
            auto* toggle = new CardPressable(PressableStyle { 4, {}, {}, 0, 0.04, 0 }, this);
            QBoxLayout* t = card_parts::row(toggle, 0);
            Zoom::setSpacing(toggle, t, 4);
            Zoom::setMargins(toggle, t, 2, 4, 2, 4);
            auto* chevron = card_parts::glyph(0xE06D, 13, ink(&AppTheme::txtSecondary));
            auto* label = card_parts::label(
                QStringLiteral("Show %1 more").arg(more), toggleLabel, ink(&AppTheme::txtSecondary), 1);
            t->addWidget(chevron);
            t->addWidget(label);
            toggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            col->addWidget(toggle, 0, Qt::AlignLeft);
            auto* rest = new QWidget(this);
            QBoxLayout* r = card_parts::column(rest, 0);
            for (qsizetype i = 3; i < titles.size(); ++i)
                r->addWidget(bulletLine(titles.at(i), rest));
            rest->setVisible(false);
            col->addWidget(rest);
            connect(toggle, &CardPressable::activated, this, [=] {
                const bool open = !rest->isVisible();
                rest->setVisible(open);
                chevron->setIcon(static_cast<KitIcon>(open ? 0xE070 : 0xE06D));
                label->setText(
                    (open ? QStringLiteral("Hide %1 more") : QStringLiteral("Show %1 more")).arg(more));
                card_parts::relayout(rest);
            });
        }
    }
};

} // namespace

namespace snapshot_accordion {

QString sourceLabel(const QString& source)
{
    static const QHash<QString, QString> known {
        { "dashboard", "dashboard snapshot" },
        { "tasks.list", "tasks snapshot" },
        { "goals.list", "goals snapshot" },
        { "decisions.list", "decisions snapshot" },
        { "subjects.list", "subjects snapshot" },
        { "input_streams.list", "sources snapshot" },
        { "inputStreams.list", "sources snapshot" },
        { "notes.list", "notes snapshot" },
        { "messaging.list", "messaging snapshot" },
        { "updates.list", "updates snapshot" },
        { "reviews.list", "reviews snapshot" },
        { "ads.list", "ads snapshot" },
        { "mentions.list", "mentions snapshot" },
        { "strategies.list", "strategies snapshot" },
        { "reports.list", "reports snapshot" },
        { "calendar.events", "calendar snapshot" },
        { "analytics.dashboard", "analytics snapshot" },
        { "audit.dashboard", "audit snapshot" },
        { "tasks.detail", "this task" },
        { "goals.detail", "this goal" },
        { "subjects.detail", "this subject" },
        { "decisions.detail", "this rule" },
        { "notes.detail", "this note" },
        { "strategies.detail", "this strategy" },
        { "reports.detail", "this report" },
        { "reviews.detail", "this review" },
        { "updates.detail", "this update" },
        { "digests.detail", "this digest" },
        { "contacts.detail", "this contact" },
        { "contact_lists.detail", "this contact list" },
        { "audit.detail", "this audit" },
        { "competitors.detail", "this competitor" },
        { "tracked_pages.detail", "this tracked page" },
        { "pending_actions.detail", "this approval" },
        { "broadcasts.detail", "this broadcast" },
        { "team.detail", "this team member" },
        { "restaurant_floor.detail", "this floor zone" },
        { "retail_floor.detail", "this floor zone" },
    };
    if (auto it = known.constFind(source); it != known.constEnd())
        return *it;
    if (source.endsWith(QStringLiteral(".detail"))) {
        QString base = source.chopped(7);
        if (base.endsWith(QLatin1Char('s')))
            base.chop(1);
        return QStringLiteral("this ") + base.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    QString base = source;
    base.remove(QRegularExpression(QStringLiteral(R"(\.(list|dashboard|events)$)")));
    return base.replace(QLatin1Char('_'), QLatin1Char(' ')) + QStringLiteral(" snapshot");
}

QString formatTimestamp(const QString& capturedAt, const QDateTime& now)
{
    if (capturedAt.isEmpty())
        return QStringLiteral("just now");
    const std::optional<QDateTime> parsed = json::parseDateTime(capturedAt);
    if (!parsed || !parsed->isValid())
        return capturedAt;
    const QDateTime t = parsed->toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const QString hm = t.toString(QStringLiteral("HH:mm"));
    if (t.date() == localNow.date())
        return QStringLiteral("today, ") + hm;
    if (t.date() == localNow.addSecs(-86400).date())
        return QStringLiteral("yesterday, ") + hm;
    return QStringLiteral("%1 %2 %3")
        .arg(t.date().day(), 2, 10, QLatin1Char('0'))
        .arg(month_names::shortName(t.date().month()))
        .arg(hm);
}

QStringList previewItemTitles(const Json& envelope)
{
    QStringList lines;
    const Json& env = json::asObject(envelope);
    if (const Json* items = json::find(env, "previewItems"); items && items->is_array()) {
        for (const Json& item : *items) {
            if (!item.is_object())
                continue;
            const Json* id = json::find(item, "id");
            const Json* title = json::find(item, "title");
            if (!id || !title || !title->is_string() || !(id->is_string() || id->is_number()))
                continue;
            const QString t = json::toQString(title->get<std::string>()).trimmed();
            if (t.isEmpty())
                continue;
            const QString subtitle = json::lenientString(item, "subtitle").value_or(QString()).trimmed();
            lines << (subtitle.isEmpty() ? t : t + QStringLiteral(" \u2014 ") + subtitle);
        }
        if (!lines.isEmpty())
            return lines;
    }
    bool first = true;
    for (auto it = env.begin(); it != env.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "id" || key == "previewItems" || v.is_null() || v.is_array() || v.is_object())
            continue;
        if (v.is_string() && json::toQString(v.get<std::string>()).trimmed().isEmpty())
            continue;
        const QString text = json::printed(v);
        lines << (first ? text : json::toQString(key) + QStringLiteral(": ") + text);
        first = false;
    }
    return lines;
}

QString headerText(const ScreenSnapshot& snapshot, const QDateTime& now)
{
    return QStringLiteral("Started from ") + sourceLabel(snapshot.source) + QStringLiteral(" at ")
        + formatTimestamp(snapshot.capturedAt, now);
}

QString moduleTitleLine(const ScreenSnapshotModule& module)
{
    return module.title + QStringLiteral("  \u00B7  ") + QString::number(module.itemCount)
        + (module.itemCount == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

} // namespace snapshot_accordion

namespace setup_accordion {

QString originLabel(const std::optional<QString>& originHint)
{
    const QString o = originHint.value_or(QString());
    if (o == QLatin1String("new"))
        return QStringLiteral("New");
    if (o == QLatin1String("restrategize"))
        return QStringLiteral("Restrategize");
    if (o == QLatin1String("edit"))
        return QStringLiteral("Edit");
    if (o == QLatin1String("dashboard-typed"))
        return QStringLiteral("From dashboard");
    return QStringLiteral("Setup");
}

QString headerText(const SetupSessionContext& c)
{
    QString text = originLabel(c.originHint) + QStringLiteral(" \u00B7 ") + c.kindLabel();
    const QString subject
        = (c.existingStrategyName ? *c.existingStrategyName : c.goalName.value_or(QString())).trimmed();
    if (!subject.isEmpty())
        text += QStringLiteral(" \u00B7 ") + subject;
    return text;
}

QList<Row> rows(const SetupSessionContext& c)
{
    QList<Row> out { { QStringLiteral("Kind"), c.kindLabel() },
        { QStringLiteral("Origin"), originLabel(c.originHint) } };
    if (c.goalName && !c.goalName->isEmpty())
        out.append({ QStringLiteral("Goal"), *c.goalName });
    if (c.existingStrategyName && !c.existingStrategyName->isEmpty())
        out.append({ QStringLiteral("Existing strategy"), *c.existingStrategyName });
    return out;
}

} // namespace setup_accordion

ContextAccordionCard::ContextAccordionCard(
    char32_t glyph, const QString& header, QWidget* body, QWidget* parent)
    : ElegantCard(CardStyle { KitInsets::all(0), 6, ElegantElevation::standard }, parent)
    , _header(header)
    , _body(body)
{
    Zoom::setContentsMargins(this, 16, 8, 16, 8);
    auto* column = new QWidget(this);
    QBoxLayout* col = card_parts::column(column, 0);
    auto* head = new CardPressable(PressableStyle { 6, {}, {}, 0, 0.04, 0 }, column);
    QBoxLayout* row = card_parts::row(head, 0);
    Zoom::setSpacing(this, row, 8);
    Zoom::setMargins(this, row, 12, 12, 12, 12);
    row->addWidget(card_parts::glyph(glyph, 16, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    row->addWidget(card_parts::label(header, accordionHeader, ink(&AppTheme::txtPrimary)), 1);
    _chevron = new TurningChevron(
        { KitIcon::chevronDown, 18, 160, QEasingCurve::OutCubic }, ink(&AppTheme::txtSecondary), 0, head);
    row->addWidget(_chevron, 0, Qt::AlignVCenter);
    col->addWidget(head);
    _divider = new ElegantDivider(0.04, column);
    col->addWidget(_divider);
    body->setParent(column);
    col->addWidget(body);
    _divider->setVisible(false);
    body->setVisible(false);
    setChild(column);
    connect(head, &CardPressable::activated, this, &ContextAccordionCard::toggle);
}

void ContextAccordionCard::toggle()
{
    _expanded = !_expanded;
    _chevron->turnTo(_expanded ? 180 : 0);
    _divider->setVisible(_expanded);
    _body->setVisible(_expanded);
    card_parts::relayout(_body);
}

namespace {

QWidget* snapshotBody(const ScreenSnapshot& snapshot)
{
    auto* body = new QWidget;
    QBoxLayout* col = card_parts::column(body, 0);
    Zoom::setSpacing(body, col, 8);
    if (snapshot.modules.isEmpty()) {
        Zoom::setMargins(body, col, 12, 12, 12, 12);
        col->addWidget(
            card_parts::label(QStringLiteral("No widgets were on screen when this conversation started."),
                accordionHeader.withWeight(400), ink(&AppTheme::txtSecondary)));
        return body;
    }
    Zoom::setMargins(body, col, 12, 8, 12, 12);
    for (const ScreenSnapshotModule& module : snapshot.modules)
        col->addWidget(new SnapshotModuleSection(module, body));
    return body;
}

QWidget* setupBody(const SetupSessionContext& context)
{
    auto* body = new QWidget;
    QBoxLayout* col = card_parts::column(body, 0);
    Zoom::setSpacing(body, col, 6);
    Zoom::setMargins(body, col, 12, 8, 12, 12);
    for (const setup_accordion::Row& r : setup_accordion::rows(context)) {
        auto* line = new QWidget(body);
        QBoxLayout* row = card_parts::row(line, 0);
        auto* label = card_parts::label(r.label, kvLabel, ink(&AppTheme::txtSecondary), 1);
        Zoom::setFixedWidth(label, 110);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(card_parts::label(r.value, bulletText, ink(&AppTheme::txtPrimary, 0.9)), 1);
        col->addWidget(line);
    }
    return body;
}

} // namespace

ScreenSnapshotAccordion::ScreenSnapshotAccordion(const ScreenSnapshot& snapshot, QWidget* parent)
    : ContextAccordionCard(0xE1C1, snapshot_accordion::headerText(snapshot, QDateTime::currentDateTime()),
        snapshotBody(snapshot), parent)
{ }

SetupSessionContextAccordion::SetupSessionContextAccordion(
    const SetupSessionContext& context, QWidget* parent)
    : ContextAccordionCard(0xE412, setup_accordion::headerText(context), setupBody(context), parent)
{ }

ChatWarningBanner::ChatWarningBanner(bool visible, QWidget* parent)
    : KitWidget(parent)
    , _visible(visible)
    , _fade(new KitAnimation(this, visible ? 1.0 : 0.0))
{
    _content = new CardPressable(
        PressableStyle { 14, ink(&AppTheme::hitlCardBg), ink(&AppTheme::hitlBorderColor), 0.5, 0, 0, false },
        this);
    QBoxLayout* row = card_parts::row(_content, 0);
    Zoom::setSpacing(this, row, 12);
    Zoom::setMargins(this, row, 16, 12, 16, 12);
    row->addWidget(card_parts::glyph(0xE193, 18, ink(&AppTheme::hitlHeaderColor)), 0, Qt::AlignTop);
    row->addWidget(card_parts::label(text(), bannerText, ink(&AppTheme::warmTextBodyClr)), 1);
    _opacity = new QGraphicsOpacityEffect(_content);
    _content->setGraphicsEffect(_opacity);
    connect(_fade, &KitAnimation::valueChanged, this, &ChatWarningBanner::syncFade);
    connect(_fade, &KitAnimation::finished, this, &ChatWarningBanner::syncFade);
    syncFade();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString ChatWarningBanner::text() const
{
    return BrandConfig::appName()
        + QStringLiteral(" AI can make mistakes. Please review all actions carefully before approving.");
}

void ChatWarningBanner::setVisibleFlag(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    _fade->animateTo(visible ? 1.0 : 0.0, 300);
}

qreal ChatWarningBanner::shownFraction() const
{
    return _fade->value();
}

int ChatWarningBanner::heightForWidth(int width) const
{
    const int inner = std::max(0, width - px(32));
    const int natural = _content->heightForWidth(inner) + px(20);
    return int(std::round(natural * _fade->value()));
}

QSize ChatWarningBanner::sizeHint() const
{
    return { px(400), heightForWidth(px(400)) };
}

void ChatWarningBanner::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    const int inner = std::max(0, width() - px(32));
    _content->setGeometry(px(16), px(12), inner, _content->heightForWidth(inner));
}

void ChatWarningBanner::syncFade()
{
    const qreal opacity = _fade->value();
    _opacity->setOpacity(opacity);
    // Only while fading: an effect also renders the content through a pixmap.
    _opacity->setEnabled(opacity < 0.999);
    _content->setVisible(opacity > 0.001);
    card_parts::relayout(this);
}
