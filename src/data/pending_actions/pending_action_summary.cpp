#include "data/pending_actions/pending_action_summary.h"

#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_action_wording.h"

#include <QRegularExpression>
#include <QStringList>

namespace pending_summary {

using pending_fields::firstOf;
using pending_fields::text;

namespace {

// Exact, case-sensitive: a lower-case platform keeps the fallback.
QString summaryAdLabel(const QString& platform, const QString& fallback)
{
    const QString label = pending_wording::adPlatformLabel(platform);
    return label == platform ? fallback : label;
}

QString joinLines(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.isEmpty())
            kept << line;
    }
    return kept.join(u'\n');
}

QString quoted(const QString& value)
{
    return u'"' + value + u'"';
}

QString cut80(const QString& value)
{
    return value.size() > 80 ? value.left(80) + QStringLiteral("…") : value;
}

QString summaryAmount(const QString& currency, const QString& value)
{
    if (currency == u"USD")
        return u'$' + value;
    return currency + u' ' + value;
}

} // namespace

QString humanizeSlug(const QString& slug)
{
    static const QRegularExpression separators(QStringLiteral("[_-]+"));
    QStringList words;
    for (const QString& piece : slug.split(separators, Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1).toLower();
    return words.join(u' ');
}

PendingActionSummary project(const QString& type, const Json& record)
{
    const Json& payload = pending_fields::payloadOf(record);
    auto first = [&payload](std::initializer_list<const char*> keys, const QString& fallback = {}) {
        return pending_fields::firstOr(payload, keys, fallback);
    };
    const QString reason = text(record, "reason");

    if (type == u"DM_REPLY") {
        const QString contact = text(payload, "contactDisplay");
        const QString preview = text(payload, "inboundPreview");
        QString headline;
        if (!contact.isEmpty() && !preview.isEmpty())
            headline = contact + QStringLiteral(": ") + quoted(preview);
        else if (!contact.isEmpty())
            headline = contact;
        else if (!preview.isEmpty())
            headline = quoted(preview);
        return { PendingSummaryIcon::post, QStringLiteral("Direct message"),
            joinLines({ headline, text(payload, "draftText") }) };
    }
    if (type == u"REVIEW_REPLY")
        return { PendingSummaryIcon::review, QStringLiteral("Reply to a review"),
            first({ "draftReplyText", "replyText", "reviewBody", "body" }) };
    if (type == u"EMAIL_REPLY")
        return { PendingSummaryIcon::email, QStringLiteral("Email reply"),
            first({ "draftReplyText", "draftText" }) };
    if (type == u"SEQUENCE_STEP") {
        const QString contact = text(payload, "contactDisplay");
        const QString subject = text(payload, "subject");
        const QString headline = !contact.isEmpty() && !subject.isEmpty()
            ? contact + QStringLiteral(": ") + quoted(subject)
            : !contact.isEmpty() ? contact
                                 : subject;
        return { PendingSummaryIcon::email, QStringLiteral("Outbound email"),
            joinLines({ headline, text(payload, "draftBody") }) };
    }
    if (type == u"DEEP_DIVE_REQUEST")
        return { PendingSummaryIcon::deepDive, first({ "title" }, QStringLiteral("Worth a deeper look?")),
            text(payload, "body") };
    if (type == u"AD_SPEND_CHANGE") {
        const Json* current = json::find(payload, "currentDailyBudget");
        const Json* proposed = json::find(payload, "proposedDailyBudget");
        QString body = reason;
        if (current && proposed) {
            QString currency = text(payload, "currency").toUpper();
            if (currency.isEmpty())
                currency = QStringLiteral("USD");
            body = summaryAdLabel(text(payload, "platform"), QStringLiteral("Ad spend change"))
                + QStringLiteral(" · ") + text(payload, "adAccountName") + QStringLiteral(" · ")
                + summaryAmount(currency, json::printed(*current)) + QStringLiteral(" → ")
                + summaryAmount(currency, json::printed(*proposed)) + QStringLiteral("/day");
        }
        return { PendingSummaryIcon::money, QStringLiteral("Ad spend change"), body };
    }
    if (type == u"BUDGET_SHIFT") {
        QStringList parts { summaryAdLabel(text(payload, "platform"), QStringLiteral("Budget shift")),
            text(payload, "adAccountName") };
        const QString kind = text(payload, "kind");
        QString currency = text(payload, "currency").toUpper();
        if (currency.isEmpty())
            currency = QStringLiteral("USD");
        if (kind == u"within-campaign") {
            const Json* shifts = json::find(pending_fields::objectAt(payload, "withinCampaign"), "shifts");
            const int n = shifts && shifts->is_array() ? static_cast<int>(shifts->size()) : 0;
            parts << QString::number(n) + QStringLiteral(" ad set")
                    + (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" reallocated");
        } else if (kind == u"cross-campaign") {
            const Json* cross = json::find(payload, "crossCampaign");
            const Json* from = cross ? json::find(*cross, "from") : nullptr;
            const Json* to = cross ? json::find(*cross, "to") : nullptr;
            if (cross && cross->is_object() && from && from->is_object() && to && to->is_object()) {
                parts << QStringLiteral("Pull ") + summaryAmount(currency, text(*from, "currentDailyBudget"))
                        + QStringLiteral(" → ") + summaryAmount(currency, text(*from, "proposedDailyBudget"))
                        + QStringLiteral(", send to ")
                        + summaryAmount(currency, text(*to, "currentDailyBudget")) + QStringLiteral(" → ")
                        + summaryAmount(currency, text(*to, "proposedDailyBudget"));
            } else {
                parts << QStringLiteral("Cross-campaign shift");
            }
        }
        parts.removeAll(QString());
        return { PendingSummaryIcon::money, QStringLiteral("Budget shift"),
            parts.join(QStringLiteral(" · ")) };
    }
    if (type == u"GENERIC")
        return { PendingSummaryIcon::task, QStringLiteral("Action requested"), reason };
    if (type == u"DECISION_SETUP" || type == u"MANDATE_SETUP")
        return { PendingSummaryIcon::watchRule, QStringLiteral("Set up a watching rule"),
            first({ "name", "condition", "description" }) };
    if (type == u"DECISION_DRAFT") {
        if (text(payload, "phase") == u"options")
            return { PendingSummaryIcon::decisionDraft, QStringLiteral("Needs your direction"),
                cut80(first({ "situation", "actionProse" })) };
        return { PendingSummaryIcon::decisionDraft, QStringLiteral("Draft ready for your review"),
            cut80(text(payload, "draftBody")) };
    }
    if (type == u"VENDOR_RECONNECT") {
        const QString slug = text(payload, "providerSlug");
        return { PendingSummaryIcon::reconnect,
            QStringLiteral("Reconnect ")
                + (slug.isEmpty() ? QStringLiteral("this account") : humanizeSlug(slug)),
            QStringLiteral(
                "I'm watching this account but can't reach it right now. Tap to reconnect from settings.") };
    }
    if (type == u"SUBJECT_SETUP") {
        QString body = first({ "proposedName", "name" });
        const QString category = text(payload, "category");
        if (!category.isEmpty())
            body += QStringLiteral(" · ") + category;
        return { PendingSummaryIcon::subject, QStringLiteral("Track a new person or topic"), body };
    }
    if (type == u"PLAYBOOK_ATTACH")
        return { PendingSummaryIcon::knowledge, QStringLiteral("Attach a playbook"),
            first({ "title", "tag" }) };
    auto calendar = [&](const char* title, bool reasonFirst) {
        return PendingActionSummary { PendingSummaryIcon::calendar, QString::fromUtf8(title),
            reasonFirst ? (json::find(record, "reason") ? reason : text(payload, "title"))
                        : text(payload, "title") };
    };
    if (type == u"CALENDAR_RSVP")
        return calendar("Calendar invite reply", true);
    if (type == u"CALENDAR_PROPOSE_NEW_TIME")
        return calendar("Propose a new time", true);
    if (type == u"CALENDAR_CONFLICT")
        return calendar("Calendar conflict", true);
    if (type == u"CALENDAR_CREATE")
        return calendar("New calendar event", false);
    if (type == u"CALENDAR_UPDATE")
        return calendar("Update a calendar event", false);
    if (type == u"CALENDAR_DELETE")
        return calendar("Remove a calendar event", false);
    if (type == u"MEMORY_CAPTURE") {
        const Json* captures = json::find(payload, "captures");
        QString body;
        if (captures && captures->is_array() && !captures->empty()) {
            if (captures->front().is_object())
                body = pending_fields::firstOr(captures->front(), { "content", "title" });
            if (captures->size() > 1)
                body += QStringLiteral(" (+") + QString::number(captures->size() - 1)
                    + QStringLiteral(" more)");
        }
        return { PendingSummaryIcon::knowledge, QStringLiteral("Worth remembering?"), body };
    }
    if (type == u"AD_HOC_TASK")
        return { PendingSummaryIcon::task, first({ "title" }, QStringLiteral("A task for you")),
            text(payload, "body") };
    if (type == u"AGENT_INTERRUPT")
        return { PendingSummaryIcon::paused, QStringLiteral("Approval needed"),
            first({ "summary" }, QStringLiteral("Vesk paused an automatic action for your approval")) };
    const Json& content = pending_fields::objectAt(record, "content");
    return { PendingSummaryIcon::post, QStringLiteral("Broadcast post"),
        pending_fields::firstOr(content, { "text", "caption" }) };
}

} // namespace pending_summary
