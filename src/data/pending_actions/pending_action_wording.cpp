#include "data/pending_actions/pending_action_wording.h"

#include "base/lenient_json.h"
#include "data/core/format_utils.h"
#include "data/pending_actions/pending_action_fields.h"

#include <QLocale>

#include <cmath>

namespace pending_wording {

using pending_fields::firstOf;
using pending_fields::text;

namespace {

// Halves away from zero.
qint64 roundAway(double value)
{
    return static_cast<qint64>(std::llround(value));
}

QString textOfValue(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return json::toQString(value.get<std::string>());
    return json::printed(value);
}

} // namespace

QString currencyPrefix(const QString& currency)
{
    const QString code = currency.trimmed().toUpper();
    if (code.isEmpty())
        return {};
    if (code == u"USD")
        return QStringLiteral("$");
    if (code == u"EUR")
        return QStringLiteral("€");
    if (code == u"GBP")
        return QStringLiteral("£");
    if (code == u"JPY" || code == u"CNY")
        return QStringLiteral("¥");
    if (code == u"INR")
        return QStringLiteral("₹");
    return code + u' ';
}

QString withThousandsSeparators(qint64 value)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatBudget(const QString& currency, double amount)
{
    const QString prefix = currencyPrefix(currency);
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(amount);
    QString number;
    if (magnitude - std::floor(magnitude) > 0.001) {
        const qint64 cents = roundAway(magnitude * 100.0);
        number = withThousandsSeparators(cents / 100) + u'.'
            + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    } else {
        number = withThousandsSeparators(static_cast<qint64>(std::floor(magnitude)));
    }
    return prefix + sign + number + QStringLiteral("/day");
}

double toDouble(const Json* value)
{
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = json::toQString(value->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

QString truncate80(const QString& value)
{
    if (value.size() <= 80)
        return value;
    QString head = value.left(79);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QStringLiteral("…");
}

QString adPlatformLabel(const QString& upperPlatform)
{
    if (upperPlatform == u"META")
        return QStringLiteral("Meta Ads");
    if (upperPlatform == u"GOOGLE")
        return QStringLiteral("Google Ads");
    if (upperPlatform == u"LINKEDIN")
        return QStringLiteral("LinkedIn Ads");
    if (upperPlatform == u"SNAPCHAT")
        return QStringLiteral("Snapchat Ads");
    if (upperPlatform == u"TIKTOK")
        return QStringLiteral("TikTok Ads");
    return upperPlatform;
}

QString adSetLabel(const QString& name, const QString& id)
{
    if (!name.isEmpty())
        return name;
    if (id.size() < 8)
        return QStringLiteral("Ad set");
    return QStringLiteral("Ad set ") + id.right(4);
}

PendingChip shiftChip(const QString& currency, double current, double proposed)
{
    const double change = proposed - current;
    const QString sign = change >= 0 ? QStringLiteral("+") : QStringLiteral("−");
    PendingChip chip;
    chip.tone = change > 0 ? PendingTone::success : change == 0 ? PendingTone::neutral : PendingTone::warning;
    if (current > 0) {
        chip.text = sign + QString::number(roundAway(std::fabs(change) / current * 100.0)) + u'%';
    } else {
        const QString prefix = currencyPrefix(currency.isEmpty() ? QString() : currency);
        chip.text = sign + prefix + QString::number(std::fabs(change), 'f', 2);
    }
    return chip;
}

PendingChip adSpendChip(double current, double proposed)
{
    if (current > 0) {
        const qint64 percent = roundAway((proposed - current) / current * 100.0);
        if (percent == 0)
            return { QStringLiteral("No change"), PendingTone::neutral };
        if (percent < 0)
            return { QStringLiteral("−") + QString::number(-percent) + u'%', PendingTone::warning };
        return { u'+' + QString::number(percent) + u'%', PendingTone::success };
    }
    if (proposed > 0)
        return { QStringLiteral("New"), PendingTone::success };
    return { QStringLiteral("No change"), PendingTone::neutral };
}

QString budgetKindLabel(const QString& kind)
{
    if (kind == u"within-campaign")
        return QStringLiteral("Within-campaign reallocation");
    if (kind == u"cross-campaign")
        return QStringLiteral("Cross-campaign shift");
    return QStringLiteral("Budget shift");
}

QString humanizeReviewDate(const QString& value, const QDateTime& now)
{
    const std::optional<QDateTime> parsed = json::parseDateTime(value.trimmed());
    if (!parsed || !parsed->isValid())
        return value;
    const QDateTime local = parsed->toLocalTime();
    if (local.secsTo(now) < 7 * 86400)
        return formatRelativeTime(local, now, RelativeTimeStyle::recentLowercase);
    return local.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString humanizeEmailClassification(const QString& value)
{
    if (value.isEmpty())
        return {};
    QString lower = value.toLower();
    QString out = lower.left(1).toUpper();
    out += lower.mid(1).replace(u'_', u' ');
    return out;
}

QString composeEmailSenderLine(const QString& name, const QString& organization)
{
    if (name.isEmpty())
        return organization;
    if (!organization.isEmpty())
        return name + QStringLiteral(" at ") + organization;
    return name;
}

std::optional<qint64> intFrom(const Json* value)
{
    if (!value || value->is_boolean())
        return std::nullopt;
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = json::toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return lenient::integer(value);
}

std::optional<double> confidenceFrom(const Json* value)
{
    if (!value || value->is_boolean())
        return std::nullopt;
    std::optional<double> read = lenient::real(value);
    if (!read || !std::isfinite(*read))
        return std::nullopt;
    return std::clamp(*read, 0.0, 1.0);
}

QString threadCountLine(qint64 count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 earlier message in this thread");
    return QString::number(count) + QStringLiteral(" earlier messages in this thread");
}

QString stars(std::optional<qint64> rating)
{
    if (!rating)
        return QStringLiteral("—");
    const qint64 filled = std::clamp<qint64>(*rating, 0, 50);
    const qint64 hollow = 5 - filled;
    return QString(static_cast<int>(filled), QChar(0x2605))
        + (hollow >= 1 ? QString(static_cast<int>(hollow), QChar(0x2606)) : QString());
}

QString reviewProviderLabel(const QString& provider)
{
    if (provider == u"google_business_profile")
        return QStringLiteral("Google");
    if (provider == u"app_store_connect")
        return QStringLiteral("App Store");
    if (provider == u"google_play_console")
        return QStringLiteral("Play Store");
    if (provider == u"amazon_seller_central")
        return QStringLiteral("Amazon");
    if (provider.isEmpty())
        return QStringLiteral("Review");
    return provider;
}

QString reviewSurfaceLabel(const QString& surface)
{
    const QString lower = surface.toLower();
    if (lower == u"ios")
        return QStringLiteral("iOS");
    if (lower == u"android")
        return QStringLiteral("Android");
    return {};
}

QString sendModeLabel(const QString& mode)
{
    if (mode == u"freeform")
        return QStringLiteral("Freeform reply (within 24h window)");
    if (mode == u"template-required")
        return QStringLiteral("Template required (outside 24h window)");
    if (mode == u"window-closed")
        return QStringLiteral("Window closed");
    return mode;
}

QString commentAuthorLine(const QString& name, const QString& handle)
{
    bool digitsOnly = !handle.isEmpty();
    for (const QChar c : handle)
        digitsOnly = digitsOnly && c.isDigit();
    if (!handle.isEmpty() && handle != name && !digitsOnly)
        return name.isEmpty() ? QString(u'@' + handle) : QString(name + QStringLiteral(" · @") + handle);
    return name;
}

QString stringifyPayload(const Json* payload)
{
    if (!payload || payload->is_null())
        return QStringLiteral("(no payload)");
    if (payload->is_string())
        return json::toQString(payload->get<std::string>());
    if (payload->is_object()) {
        QStringList lines;
        for (auto it = payload->begin(); it != payload->end(); ++it)
            lines << json::toQString(it.key()) + QStringLiteral(": ") + textOfValue(it.value());
        return lines.join(u'\n');
    }
    return json::printed(*payload);
}

PendingChip suggestedActionChip(const QString& action)
{
    if (action == u"accept")
        return { QStringLiteral("Accept"), PendingTone::success };
    if (action == u"decline")
        return { QStringLiteral("Decline"), PendingTone::warning };
    if (suggestsProposal(action))
        return { QStringLiteral("Propose a different time"), PendingTone::info };
    if (action == u"keep_new" || action == u"keep_new_decline_existing")
        return { QStringLiteral("Keep the new invite, decline the existing one"), PendingTone::info };
    if (action == u"keep_existing" || action == u"keep_existing_decline_new")
        return { QStringLiteral("Keep the existing event, decline the new invite"), PendingTone::neutral };
    if (action == u"tentative")
        return { QStringLiteral("Tentatively accept"), PendingTone::neutral };
    if (action.isEmpty())
        return { QStringLiteral("Awaiting your call"), PendingTone::neutral };
    return { action, PendingTone::neutral };
}

ConflictEvent conflictEvent(const Json* value, const QString& fallbackTitle)
{
    const Json& object = value && value->is_object() ? *value : json::emptyObject();
    ConflictEvent event;
    event.title = pending_fields::firstOr(object, { "title", "summary" }, fallbackTitle);
    event.organizer = pending_fields::firstOr(object, { "organizer", "organizerEmail" });
    event.when = pending_fields::firstOr(object, { "startTime", "proposedTime", "when" });
    event.duration = pending_fields::firstOr(object, { "duration", "durationLabel" });
    return event;
}

ConflictEvent existingConflictEvent(const Json& payload)
{
    const Json* existing = json::find(payload, "existingEvent");
    if (existing && existing->is_object())
        return conflictEvent(existing);
    const Json* list = json::find(payload, "conflictsWith");
    if (list && list->is_array() && !list->empty()) {
        const Json& first = list->front();
        ConflictEvent event;
        if (first.is_object()) {
            event.title = pending_fields::firstOr(first, { "title" }, QStringLiteral("Existing event"));
            event.organizer = pending_fields::firstOr(first, { "organizer" });
            event.when = pending_fields::firstOr(first, { "startTime", "startDate", "when" });
            event.duration = pending_fields::firstOr(first, { "duration", "durationLabel" });
        } else {
            event.title = textOfValue(first);
        }
        return event;
    }
    return {};
}

QStringList conflictTitles(const Json* value)
{
    QStringList out;
    if (!value || !value->is_array())
        return out;
    for (const Json& item : *value) {
        if (item.is_object()) {
            const QString title = text(item, "title");
            out << (title.isEmpty() ? QStringLiteral("(untitled)") : title);
        } else if (item.is_string() && !item.get<std::string>().empty()) {
            out << json::toQString(item.get<std::string>());
        }
    }
    return out;
}

QString conflictsChipText(const QStringList& titles)
{
    if (titles.isEmpty())
        return {};
    if (titles.size() == 1)
        return QStringLiteral("Conflicts with: ") + titles.front();
    return QStringLiteral("Conflicts with ") + QString::number(titles.size()) + QStringLiteral(" events");
}

CalendarActionTexts calendarActionTexts(const QString& upperType)
{
    const QString patternFallback
        = QStringLiteral("I drafted this based on your recent calendar pattern — review before sending.");
    if (upperType == u"CALENDAR_DELETE")
        return { QStringLiteral("I drafted a cancellation"), QStringLiteral("Cancel event"),
            { QStringLiteral("Now"), PendingTone::warning }, QStringLiteral("Cancel this event"),
            QStringLiteral("This event hasn't been earning its slot — I drafted a cancellation.") };
    if (upperType == u"CALENDAR_UPDATE")
        return { QStringLiteral("I drafted an update"), QStringLiteral("Update event"),
            { QStringLiteral("Today"), PendingTone::neutral }, QStringLiteral("Update this event"),
            patternFallback };
    return { QStringLiteral("I drafted a new event"), QStringLiteral("New event"),
        { QStringLiteral("Today"), PendingTone::neutral }, QStringLiteral("Create this event"),
        patternFallback };
}

bool suggestsProposal(const QString& action)
{
    return action == u"propose_alternative" || action == u"propose_new_time";
}

QString rsvpPrimaryLabel(const QString& action)
{
    if (suggestsProposal(action))
        return QStringLiteral("Send proposal");
    if (action == u"decline")
        return QStringLiteral("Send decline");
    return QStringLiteral("Accept");
}

QString recipientIdOf(const Json& recipient)
{
    if (const Json* id = json::find(recipient, "subjectId"))
        return textOfValue(*id);
    if (const Json* id = json::find(recipient, "id"))
        return textOfValue(*id);
    return {};
}

QString recipientNameOf(const Json& recipient)
{
    QString name = pending_fields::firstOr(recipient, { "name", "subjectName" });
    if (!name.isEmpty())
        return name;
    const QString subjectId = text(recipient, "subjectId");
    return subjectId.isEmpty() ? QStringLiteral("Recipient") : subjectId;
}

QString recipientCountLine(int count, int approved)
{
    return QString::number(count) + QStringLiteral(" recipient")
        + (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" · ") + QString::number(approved)
        + QStringLiteral(" already approved");
}

QString formatChannelMix(const Json& mix)
{
    if (!mix.is_object())
        return {};
    QStringList parts;
    for (auto it = mix.begin(); it != mix.end(); ++it) {
        if (!it.value().is_number() || it.value().get<double>() <= 0)
            continue;
        parts << QString::number(static_cast<qint64>(it.value().get<double>())) + u' '
                + json::toQString(it.key()).toUpper();
    }
    return parts.join(QStringLiteral(" · "));
}

QString approveAllConfirmBody(qint64 total)
{
    return QStringLiteral("I'm about to send to ") + QString::number(total) + QStringLiteral(" recipient")
        + (total == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(". Once approved, it goes out.");
}

QString relativeAge(const QString& iso, const QDateTime& now)
{
    if (iso.isEmpty())
        return {};
    const std::optional<QDateTime> parsed = json::parseDateTime(iso.trimmed());
    if (!parsed || !parsed->isValid())
        return iso;
    if (parsed->secsTo(now) < 7 * 86400)
        return formatRelativeTime(*parsed, now, RelativeTimeStyle::recent);
    const QDate date = parsed->date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString editSeed(const QString& title, const QString& body)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("this draft");
    QString excerpt = body.trimmed();
    if (excerpt.size() > 200)
        excerpt = excerpt.left(200) + QStringLiteral("…");
    QString seed = QStringLiteral("About the draft \"") + name + QStringLiteral("\": ");
    if (!excerpt.isEmpty())
        seed += u'"' + excerpt + QStringLiteral("\" — here's what I'd change — ");
    else
        seed += QStringLiteral("here's what I'd change — ");
    return seed;
}

namespace {
int listLength(const Json& data, const char* key)
{
    const Json* value = json::find(data, key);
    return value && value->is_array() ? static_cast<int>(value->size()) : 0;
}
} // namespace

BulkOutcome bulkOutcome(const Json& data, const char* doneKey, const QString& verb)
{
    const int done = listLength(data, doneKey);
    const int notDone = listLength(data, "skippedActionIds") + listLength(data, "permissionDeniedIds")
        + listLength(data, "failedActionIds");
    if (done == 0 && notDone == 0)
        return { QStringLiteral("Nothing to do"), QStringLiteral("I couldn't find anything to act on."),
            PendingTone::warning };
    QStringList parts;
    if (done > 0)
        parts << QString::number(done) + (done == 1 ? QStringLiteral(" item ") : QStringLiteral(" items "))
                + verb;
    if (notDone > 0)
        parts << QString::number(notDone) + QStringLiteral(" could not be ") + verb;
    BulkOutcome outcome;
    outcome.title = parts.join(QStringLiteral(", "));
    outcome.tone = done == 0 ? PendingTone::critical
        : notDone == 0       ? PendingTone::success
                             : PendingTone::warning;
    return outcome;
}

} // namespace pending_wording
