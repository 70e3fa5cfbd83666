#include "data/pending_actions/calendar_review_reading.h"

#include "data/pending_actions/pending_action_fields.h"

#include <optional>
#include <utility>

namespace pending_fields {

namespace {

CalendarReviewValues readCalendarCommon(const Json& record, const QString& fallback)
{
    const Json& payload = payloadOf(record);
    CalendarReviewValues values;
    values.header.status = text(record, "status");
    values.processed = isProcessed(record);
    values.seeing.reasoning = text(payload, "reasoning");
    values.seeing.bullets = asStringList(
        json::find(payload, "reasoningBullets") ? *json::find(payload, "reasoningBullets") : Json());
    values.seeing.fallback = fallback;
    return values;
}

void addLine(QList<CalendarLine>& lines, const QString& label, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        lines << CalendarLine { label, *value };
}

} // namespace

CalendarReviewValues readCalendarAction(const Json& record, const QString& upperType)
{
    const Json& payload = payloadOf(record);
    const Json& event = objectAt(payload, "eventData");
    const pending_wording::CalendarActionTexts texts = pending_wording::calendarActionTexts(upperType);
    CalendarReviewValues values = readCalendarCommon(record, texts.reasoningFallback);
    values.header.title = texts.headerTitle;

    CalendarEventValues& card = values.event;
    card.title = texts.titleFallback;
    if (json::find(event, "title"))
        card.title = text(event, "title");
    else if (json::find(event, "summary"))
        card.title = text(event, "summary");
    else if (json::find(payload, "title"))
        card.title = text(payload, "title");
    addLine(card.lines, QStringLiteral("When"),
        json::find(event, "startTime") ? std::optional(text(event, "startTime"))
                                       : firstOf(payload, { "proposedTime" }));
    addLine(card.lines, QStringLiteral("Duration"),
        json::find(event, "duration") ? std::optional(text(event, "duration"))
                                      : firstOf(payload, { "durationLabel" }));
    addLine(card.lines, QStringLiteral("Where"), firstOf(event, { "location" }));
    const QStringList attendees
        = asStringList(json::find(event, "attendees") ? *json::find(event, "attendees") : Json());
    if (!attendees.isEmpty())
        card.lines << CalendarLine { QStringLiteral("Attendees"), attendees.join(QStringLiteral(", ")) };

    values.next.chip = texts.advisory;
    values.next.advisoryLabel = texts.primaryLabel;
    values.next.draft = text(payload, "draftMessage");
    values.buttons = CalendarButtonsValues { QStringLiteral("Skip"), texts.primaryLabel, true, false, true };
    return values;
}

CalendarReviewValues readCalendarConflict(const Json& record)
{
    const Json& payload = payloadOf(record);
    CalendarReviewValues values = readCalendarCommon(
        record, QStringLiteral("Both events want the same window — pick which one stays."));
    values.isConflict = true;
    const QString fallbackTitle
        = firstOr(payload, { "title", "newEventTitle" }, QStringLiteral("Calendar conflict"));
    const Json* newEventValue = json::find(payload, "newEvent");
    CalendarConflictValues& conflict = values.conflict;
    conflict.newEvent
        = pending_wording::conflictEvent(newEventValue ? newEventValue : &payload, fallbackTitle);
    conflict.existing = pending_wording::existingConflictEvent(payload);
    QString suggested = text(payload, "suggestedAction").toLower();
    if (suggested.isEmpty())
        suggested = QStringLiteral("keep_new");
    conflict.keepNew = suggested == u"keep_new" || suggested == u"keep_new_decline_existing";
    conflict.keepExisting = suggested == u"keep_existing" || suggested == u"keep_existing_decline_new";

    values.header.title = QStringLiteral("Resolve a calendar conflict");
    values.header.subtitle = conflict.newEvent.organizer;
    values.next.chip = pending_wording::suggestedActionChip(suggested);
    values.next.draft = text(payload, "draftMessage");
    values.buttons = CalendarButtonsValues { QStringLiteral("Decline both"),
        QStringLiteral("Resolve as drafted"), false, false, false };
    return values;
}

CalendarReviewValues readCalendarInvite(const Json& record, const QString& upperType)
{
    const Json& payload = payloadOf(record);
    const Json& event = objectAt(payload, "eventData");
    CalendarReviewValues values = readCalendarCommon(
        record, QStringLiteral("I drafted a response — review it below before sending."));
    auto firstAcross
        = [&](std::initializer_list<std::pair<const Json*, const char*>> keys) -> std::optional<QString> {
        for (const auto& [object, key] : keys) {
            if (json::find(*object, key))
                return text(*object, key);
        }
        return std::nullopt;
    };
    const std::optional<QString> organizer
        = firstAcross({ { &payload, "organizer" }, { &payload, "organizerEmail" }, { &event, "organizer" } });
    QString suggested = text(payload, "suggestedAction").toLower();
    if (suggested.isEmpty())
        suggested = QStringLiteral("accept");

    values.header.title = upperType == u"CALENDAR_PROPOSE_NEW_TIME"
        ? QStringLiteral("Propose a different time")
        : QStringLiteral("Respond to an invite");
    values.header.subtitle = organizer.value_or(QString());

    CalendarEventValues& card = values.event;
    card.title = firstAcross({ { &payload, "title" }, { &event, "title" }, { &event, "summary" } })
                     .value_or(QStringLiteral("Calendar invite"));
    addLine(card.lines, QStringLiteral("Organizer"), organizer);
    addLine(card.lines, QStringLiteral("When"),
        firstAcross({ { &payload, "proposedTime" }, { &payload, "startTime" }, { &event, "startTime" } }));
    addLine(card.lines, QStringLiteral("Duration"),
        firstAcross({ { &payload, "durationLabel" }, { &payload, "duration" }, { &event, "duration" } }));
    card.conflicts = pending_wording::conflictsChipText(
        pending_wording::conflictTitles(json::find(payload, "conflictsWith")));

    values.next.chip = pending_wording::suggestedActionChip(suggested);
    values.next.draft = firstOr(payload, { "draftMessage", "draftReplyText" });
    values.next.alternative = firstOr(payload, { "proposedAlternativeTime", "alternativeTime" });
    values.buttons
        = CalendarButtonsValues { QStringLiteral("Decline"), pending_wording::rsvpPrimaryLabel(suggested),
              false, !pending_wording::suggestsProposal(suggested), true };
    return values;
}

} // namespace pending_fields
