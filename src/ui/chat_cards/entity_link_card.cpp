#include "ui/chat_cards/entity_link_card.h"

#include "account_state/account_scope.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/month_names.h"
#include "base/url_utils.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/link_cards.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"

#include <QBoxLayout>
#include <QCoroSignal>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QStackedLayout>

#include <exception>
#include <stdexcept>

namespace {

constexpr TextSpec entityTitleSpec { 16, 600, 0.1, 1.3 };
constexpr TextSpec entitySubtitleSpec { 12, 400, 0.2, 1.35 };

QString textAt(const Json& map, const char* key)
{
    return json::lenientString(map, key).value_or(QString());
}

QString kindName(LinkKind kind)
{
    static const char* const names[] = { "task", "goal", "decision", "note", "subject", "strategy", "report",
        "inputStream", "playbook", "contact", "calendarEvent", "teamMember", "broadcast" };
    const int i = int(kind);
    return i >= 0 && i < int(std::size(names)) ? QLatin1String(names[i]) : QStringLiteral("link");
}

QString capitalised(const QString& s)
{
    if (s.isEmpty())
        return s;
    return s.left(1).toUpper() + s.mid(1).toLower();
}

// A placeholder bar of the skeleton row.
QWidget* skeletonBar(qreal w, qreal h, qreal alpha, QWidget* parent)
{
    auto* bar = new CardPressable(
        PressableStyle { 4, ink(&AppTheme::txtSecondary, alpha), {}, 0, 0, 0, false }, parent);
    bar->setFixedSize(bar->px(w), bar->px(h));
    return bar;
}

entity_lookup::Source& installedEntitySource()
{
    static entity_lookup::Source source;
    return source;
}

} // namespace

namespace entity_describe {

QString prettyTaskStatus(const QString& status)
{
    if (status.isEmpty())
        throw std::runtime_error("task without a status");
    const QString s = status.toUpper();
    if (s == QLatin1String("PENDING"))
        return QStringLiteral("Pending");
    if (s == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("Working on it");
    if (s == QLatin1String("BLOCKED"))
        return QStringLiteral("Blocked");
    if (s == QLatin1String("COMPLETED"))
        return QStringLiteral("Done");
    if (s == QLatin1String("CANCELLED"))
        return QStringLiteral("Cancelled");
    return capitalised(status);
}

QString shortDate(const QString& isoText, int currentYear)
{
    const QDate d = QDate::fromString(isoText.trimmed().left(10), Qt::ISODate);
    if (!d.isValid())
        return {};
    QString s = QString::number(d.day()) + QLatin1Char(' ') + month_names::shortName(d.month());
    if (d.year() != currentYear)
        s += QLatin1Char(' ') + QString::number(d.year());
    return s;
}

QString task(const Json& t, int currentYear)
{
    QString s = prettyTaskStatus(textAt(t, "status"));
    if (const QString due = textAt(t, "dueDate"); !due.isEmpty())
        s += QStringLiteral(" - due ") + shortDate(due, currentYear);
    return s;
}

QString goal(const Json& g, int currentYear)
{
    QString status = textAt(g, "status").toLower();
    status.remove(QLatin1Char('_')).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    QString s;
    if (status == QLatin1String("pending"))
        s = QStringLiteral("Pending");
    else if (status == QLatin1String("active"))
        s = QStringLiteral("Active");
    else if (status == QLatin1String("offpace"))
        s = QStringLiteral("Off pace");
    else if (status == QLatin1String("onpace"))
        s = QStringLiteral("On pace");
    else if (status == QLatin1String("achieved"))
        s = QStringLiteral("Achieved");
    else if (status == QLatin1String("abandoned"))
        s = QStringLiteral("Abandoned");
    else
        s = QStringLiteral("Pending");
    if (const QString end = textAt(g, "horizonEnd"); !end.isEmpty())
        s += QStringLiteral(" - by ") + shortDate(end, currentYear);
    return s;
}

QString decision(const Json& d)
{
    const QString status = textAt(d, "status").toUpper();
    QString s = status == QLatin1String("PAUSED") ? QStringLiteral("Paused")
        : status == QLatin1String("COMPLETED")    ? QStringLiteral("Completed")
        : status == QLatin1String("ARCHIVED")     ? QStringLiteral("Archived")
                                                  : QStringLiteral("Active");
    const qint64 count = json::Reader(json::asObject(d)).integer("triggerCount", 0);
    if (count == 1)
        s += QStringLiteral(" - triggered once");
    else if (count > 1)
        s += QStringLiteral(" - triggered %1 times").arg(count);
    return s;
}

QString note(const Json& n, int currentYear)
{
    for (const QString& line : textAt(n, "content").split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        return t.size() > 80 ? t.left(80) + QStringLiteral("...") : t;
    }
    return QStringLiteral("Updated ") + shortDate(textAt(n, "updatedAt"), currentYear);
}

QString strategy(const Json& s)
{
    const QString status = textAt(s, "status").toLower();
    if (status == QLatin1String("active"))
        return QStringLiteral("Running");
    if (status == QLatin1String("paused"))
        return QStringLiteral("Paused");
    if (status == QLatin1String("achieved"))
        return QStringLiteral("Reached the goal");
    if (status == QLatin1String("abandoned"))
        return QStringLiteral("Stopped");
    if (status == QLatin1String("superseded"))
        return QStringLiteral("Replaced");
    return QStringLiteral("Draft");
}

QString report(const Json& r)
{
    QString label = textAt(r, "periodLabel");
    if (label.isEmpty()) {
        const QString period = textAt(r, "period").toLower();
        label = period == QLatin1String("daily")  ? QStringLiteral("Daily")
            : period == QLatin1String("weekly")   ? QStringLiteral("Weekly")
            : period == QLatin1String("monthly")  ? QStringLiteral("Monthly")
            : period == QLatin1String("lifetime") ? QStringLiteral("Lifetime")
                                                  : QStringLiteral("Report");
    }
    const QString anchor = textAt(r, "anchorSubjectName");
    return anchor.isEmpty() ? label : anchor + QStringLiteral(" - ") + label;
}

QString contact(const Json& c)
{
    const QString organization = textAt(c, "organization");
    if (!organization.isEmpty()) {
        const QString title = textAt(c, "title");
        return title.isEmpty() ? organization : title + QStringLiteral(" at ") + organization;
    }
    for (const char* key : { "email", "phone", "description" }) {
        if (const QString v = textAt(c, key); !v.isEmpty())
            return v;
    }
    return QStringLiteral("Contact");
}

std::optional<EntityDisplay> display(
    LinkKind kind, const Json& record, const QString& linkText, int currentYear)
{
    const Json& r = json::asObject(record);
    switch (kind) {
    case LinkKind::task:
        return EntityDisplay { textAt(r, "title"), task(r, currentYear) };
    case LinkKind::goal:
        return EntityDisplay { textAt(r, "name"), goal(r, currentYear) };
    case LinkKind::decision: {
        const QString description = textAt(r, "description");
        return EntityDisplay { description.isEmpty() ? linkText : description, decision(r) };
    }
    case LinkKind::note: {
        bool playbook = false;
        if (const Json* tags = json::find(r, "tags"); tags && tags->is_array()) {
            for (const Json& t : *tags)
                playbook = playbook
                    || (t.is_string()
                        && json::toQString(t.get<std::string>()).startsWith(QStringLiteral("playbook:")));
        }
        QString title = textAt(r, "title");
        if (title.isEmpty())
            title = playbook ? QStringLiteral("Playbook") : QStringLiteral("Note");
        return EntityDisplay { title,
            (playbook ? QStringLiteral("Playbook \u00B7 ") : QString()) + note(r, currentYear) };
    }
    case LinkKind::strategy:
        return EntityDisplay { textAt(r, "name"), strategy(r) };
    case LinkKind::report: {
        QString title = textAt(r, "title");
        if (title.isEmpty())
            title = textAt(r, "anchorSubjectName");
        if (title.isEmpty())
            title = QStringLiteral("Report");
        return EntityDisplay { title, report(r) };
    }
    case LinkKind::contact:
        return EntityDisplay { textAt(r, "name"), contact(r) };
    case LinkKind::teamMember: {
        QString title;
        for (const char* key : { "name", "firstName", "email" }) {
            if (std::optional<QString> v = json::printedAt(r, key)) {
                title = *v;
                break;
            }
        }
        if (title.isEmpty())
            return std::nullopt;
        QString subtitle = textAt(r, "role");
        if (subtitle.isEmpty())
            subtitle = textAt(r, "email");
        if (subtitle.isEmpty())
            subtitle = QStringLiteral("Team member");
        return EntityDisplay { title, subtitle };
    }
    default:
        break;
    }
    return std::nullopt;
}

} // namespace entity_describe

namespace {

// One lookup of a record, awaited by every card that shows it.
class LookupAnswer : public QObject {
    Q_OBJECT
public:
    QDateTime askedAt = QDateTime::currentDateTimeUtc();
    bool done = false;
    std::optional<Json> record;
    std::exception_ptr error;

    void finish()
    {
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

// The signed-in account's lookups, a failure included: the transcript makes
// a row's cards anew whenever the row comes back, and they show the answer
// already had instead of asking again, until it is two minutes old.
struct EntityLookupMemo {
    static constexpr qint64 freshSeconds = 120;
    QHash<QString, std::shared_ptr<LookupAnswer>> answers;
};

QCoro::Task<> lookUp(LinkKind kind, QString id, std::shared_ptr<LookupAnswer> answer)
{
    try {
        const entity_lookup::Source source = installedEntitySource();
        if (!source)
            throw std::runtime_error("no record source installed");
        QCoro::Task<std::optional<Json>> lookup = source(kind, id);
        answer->record = co_await std::move(lookup);
    } catch (...) {
        answer->error = std::current_exception();
    }
    answer->finish();
}

} // namespace

namespace entity_lookup {

void install(Source source)
{
    installedEntitySource() = std::move(source);
    AccountScope::current().get<EntityLookupMemo>().answers.clear();
}

QCoro::Task<std::optional<Json>> fetch(LinkKind kind, QString id)
{
    const QString key = QString::number(int(kind)) + QLatin1Char('/') + id;
    EntityLookupMemo& memo = AccountScope::current().get<EntityLookupMemo>();
    std::shared_ptr<LookupAnswer> answer = memo.answers.value(key);
    if (!answer
        || (answer->done
            && answer->askedAt.secsTo(QDateTime::currentDateTimeUtc()) >= EntityLookupMemo::freshSeconds)) {
        answer = std::make_shared<LookupAnswer>();
        memo.answers.insert(key, answer);
        runDetached(lookUp(kind, id, answer));
    }
    if (!answer->done)
        co_await qCoro(answer.get(), &LookupAnswer::finished);
    if (answer->error)
        std::rethrow_exception(answer->error);
    co_return answer->record;
}

} // namespace entity_lookup

char32_t EntityLinkCard::glyphFor(LinkKind kind)
{
    switch (kind) {
    case LinkKind::task:
        return 0xE06C;
    case LinkKind::goal:
        return 0xE180;
    case LinkKind::decision:
        return 0xE0D1;
    case LinkKind::note:
        return 0xE575;
    case LinkKind::subject:
    case LinkKind::contact:
        return 0xE19F;
    case LinkKind::strategy:
        return 0xE412;
    case LinkKind::report:
    case LinkKind::playbook:
        return 0xE0CC;
    case LinkKind::inputStream:
        return 0xE0BA;
    case LinkKind::calendarEvent:
        return 0xE063;
    case LinkKind::teamMember:
        return 0xE1A4;
    case LinkKind::broadcast:
        return 0xE235;
    default:
        break;
    }
    return 0xE102;
}

EntityLinkCard::EntityLinkCard(
    LinkKind kind, const QString& entityId, const QString& linkUrl, const QString& linkText, QWidget* parent)
    : KitWidget(parent)
    , _kind(kind)
    , _id(entityId)
    , _url(linkUrl)
    , _text(linkText)
    , _stack(new QStackedLayout(this))
{
    auto* card = new ElegantCard(CardStyle { KitInsets::all(12), 6, ElegantElevation::standard }, this);
    auto* body = new QWidget(card);
    QBoxLayout* row = card_parts::row(body, 0);
    row->addWidget(card_parts::glyph(glyphFor(kind), 20, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    row->addSpacing(px(12));
    auto* bars = new QWidget(body);
    QBoxLayout* col = card_parts::column(bars, px(6));
    col->addWidget(skeletonBar(160, 12, 0.10, bars));
    col->addWidget(skeletonBar(100, 10, 0.06, bars));
    row->addWidget(bars, 1);
    row->addSpacing(px(8));
    row->addWidget(card_parts::glyph(0xE06F, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    card->setChild(body);
    auto* frame = new QWidget(this);
    QBoxLayout* f = card_parts::column(frame, 0);
    f->setContentsMargins(0, px(4), 0, px(4));
    f->addWidget(card);
    _stack->addWidget(frame);
}

void EntityLinkCard::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    runDetached(doFetch());
}

QCoro::Task<> EntityLinkCard::doFetch()
{
    QPointer<EntityLinkCard> self(this);
    const LinkKind kind = _kind;
    const QString id = _id;
    const QString text = _text;
    std::optional<EntityDisplay> result;
    QString error;
    bool failed = false;
    try {
        const std::optional<Json> record = co_await entity_lookup::fetch(kind, id);
        if (record)
            result = entity_describe::display(kind, *record, text, QDate::currentDate().year());
    } catch (...) {
        failed = true;
        error = describeException(std::current_exception());
    }
    if (failed)
        debugPrint(QStringLiteral("[EntityLinkCard] fetch ") + kindName(kind) + QLatin1Char(' ') + id
            + QStringLiteral(" failed: ") + error);
    if (!self)
        co_return;
    if (result) {
        _display = result;
        showLoaded();
    } else {
        showFailed();
    }
}

void EntityLinkCard::dropSkeleton()
{
    if (QWidget* skeleton = _stack->widget(0)) {
        _stack->removeWidget(skeleton);
        skeleton->deleteLater();
    }
}

void EntityLinkCard::showLoaded()
{
    _state = State::loaded;
    dropSkeleton();
    auto* frame = new QWidget(this);
    QBoxLayout* f = card_parts::column(frame, 0);
    f->setContentsMargins(0, px(4), 0, px(4));
    auto* card = new ElegantCard(CardStyle { KitInsets::all(12), 6, ElegantElevation::standard }, frame);
    card->setTappable(true);
    card->setCursor(Qt::PointingHandCursor);
    auto* body = new QWidget(card);
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* row = card_parts::row(body, 0);
    row->addWidget(card_parts::glyph(glyphFor(_kind), 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    row->addSpacing(px(12));
    auto* texts = new QWidget(body);
    QBoxLayout* col = card_parts::column(texts, px(2));
    const QString title = _display->title.isEmpty() ? _text : _display->title;
    col->addWidget(card_parts::label(title, entityTitleSpec, ink(&AppTheme::txtPrimary), 1));
    if (!_display->subtitle.isEmpty())
        col->addWidget(
            card_parts::label(_display->subtitle, entitySubtitleSpec, ink(&AppTheme::txtSecondary), 1));
    row->addWidget(texts, 1);
    row->addSpacing(px(8));
    row->addWidget(card_parts::glyph(0xE06F, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    card->setChild(body);
    f->addWidget(card);
    connect(card, &ElegantCard::activated, this, &EntityLinkCard::openEntity);
    _stack->addWidget(frame);
    _stack->setCurrentWidget(frame);
    updateGeometry();
    Q_EMIT stateChanged(_state);
}

void EntityLinkCard::showFailed()
{
    _state = State::failed;
    dropSkeleton();
    auto* link = new PlainHyperlink(_url, _text, this);
    _stack->addWidget(link);
    _stack->setCurrentWidget(link);
    updateGeometry();
    Q_EMIT stateChanged(_state);
}

void EntityLinkCard::openEntity()
{
    if (!ChatCardIntents::instance().openEntity(_kind, _id))
        debugPrint(QStringLiteral("[EntityLinkCard] push failed for ") + url_utils::loggable(QUrl(_url))
            + QStringLiteral(": no page for this record"));
}

#include "entity_link_card.moc"
