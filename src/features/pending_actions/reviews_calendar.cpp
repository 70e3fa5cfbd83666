#include "data/pending_actions/pending_action_fields.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/pending_reviews.h"
#include "features/pending_actions/review_parts.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

using namespace review_parts;
using pending_fields::firstOf;
using pending_fields::text;

namespace {

QWidget* calendarSeeing(const Json& payload, const QString& fallback)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I am seeing")) };
    const QString reasoning = text(payload, "reasoning");
    const QStringList bullets = pending_fields::asStringList(
        json::find(payload, "reasoningBullets") ? *json::find(payload, "reasoningBullets") : Json());
    if (reasoning.isEmpty() && bullets.isEmpty()) {
        parts << secondary(fallback, KitText::body);
    } else {
        if (!reasoning.isEmpty())
            parts << review_parts::text(reasoning, KitText::body);
        QList<QWidget*> rows;
        for (const QString& line : bullets)
            rows << bullet(line);
        if (!rows.isEmpty())
            parts << stack(rows, 6);
    }
    return card(parts);
}

QWidget* calendarChipLine(const PendingChip& value, bool solid)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chip(value, solid));
    layout->addStretch(1);
    return row;
}

// The decision area: processed card, the supporter's card, or the buttons.
QWidget* calendarDecision(const ReviewContext& context, QWidget* buttons)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    if (pending_fields::isProcessed(record)) {
        delete buttons;
        return processedCard(text(record, "status"));
    }
    if (!vm->services().leader()) {
        delete buttons;
        auto* panel = new ReviewPanel(ReviewPanel::Look {});
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ZoomScope::px(row, 12));
        layout->addWidget(
            new KitIconView(KitIcon::alarmClock, 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
        layout->addWidget(
            stack(
                { review_parts::text(QStringLiteral("Draft sent to leader for approval"), KitText::subtitle),
                    secondary(
                        QStringLiteral(
                            "Calendar decisions are leader-only in V1. They'll see your draft and confirm."),
                        KitText::small) },
                4),
            1);
        panel->add(row);
        panel->setObjectName(QStringLiteral("supporterCard"));
        return panel;
    }
    return buttons;
}

QList<QWidget*> calendarButtons(const ReviewContext& context, const QString& declineLabel,
    const QList<std::pair<QString, std::function<void()>>>& middle, const QString& primaryLabel)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const bool busy = vm->state().isProcessing;
    QList<QWidget*> buttons;
    auto* decline = new CleanButton(declineLabel, CleanButtonVariant::outline);
    decline->setEnabled(!busy);
    QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->decline(); });
    buttons << decline;
    for (const auto& [label, action] : middle) {
        auto* button = new CleanButton(label, CleanButtonVariant::outline);
        button->setEnabled(!busy);
        QObject::connect(button, &CleanButton::activated, vm, action);
        buttons << button;
    }
    auto* primary = new PrimaryButton(busy ? QStringLiteral("Sending...") : primaryLabel);
    primary->setEnabled(!busy);
    QObject::connect(primary, &PrimaryButton::activated, vm, [vm] { vm->approve(); });
    buttons << primary;
    return buttons;
}

QWidget* calendarConflictRow(
    const pending_wording::ConflictEvent& event, bool highlighted, const QString& label, PendingTone tone)
{
    const QColor toneColour = ElegantSurface::toneColour(toKitTone(tone));
    auto* panel
        = new ReviewPanel(ReviewPanel::Look { highlighted ? fixedInk(toneColour.rgba(), 0.08) : KitInk {},
            ink(&AppTheme::bdrLight), 6, KitInsets::all(12) });
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(line, 8));
    layout->addWidget(chip({ label, tone }));
    if (highlighted)
        layout->addWidget(new KitLabel(
            QStringLiteral("I'd keep this one"), KitText::captionSemiBold, fixedInk(toneColour.rgba())));
    layout->addStretch(1);
    panel->add(line);
    panel->add(review_parts::text(event.title, KitText::subtitle.withSize(17).withWeight(600)));
    if (!event.organizer.isEmpty())
        panel->add(keyValue(QStringLiteral("Organizer"), event.organizer));
    if (!event.when.isEmpty())
        panel->add(keyValue(QStringLiteral("When"), event.when));
    if (!event.duration.isEmpty())
        panel->add(keyValue(QStringLiteral("Duration"), event.duration));
    return panel;
}

} // namespace

namespace pending_reviews {

QWidget* calendarAction(const ReviewContext& context, const QString& upperType)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const Json& payload = pending_fields::payloadOf(record);
    const Json& event = pending_fields::objectAt(payload, "eventData");
    const pending_wording::CalendarActionTexts texts = pending_wording::calendarActionTexts(upperType);

    QString title = texts.titleFallback;
    if (const Json* value = json::find(event, "title"))
        title = text(event, "title");
    else if (json::find(event, "summary"))
        title = text(event, "summary");
    else if (json::find(payload, "title"))
        title = text(payload, "title");
    QList<QWidget*> eventParts { review_parts::text(title, KitText::heading) };
    auto addLine = [&eventParts](const QString& label, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            eventParts << keyValue(label, *value);
    };
    const std::optional<QString> when = json::find(event, "startTime")
        ? std::optional(text(event, "startTime"))
        : firstOf(payload, { "proposedTime" });
    const std::optional<QString> duration = json::find(event, "duration")
        ? std::optional(text(event, "duration"))
        : firstOf(payload, { "durationLabel" });
    addLine(QStringLiteral("When"), when);
    addLine(QStringLiteral("Duration"), duration);
    addLine(QStringLiteral("Where"), firstOf(event, { "location" }));
    const QStringList attendees = pending_fields::asStringList(
        json::find(event, "attendees") ? *json::find(event, "attendees") : Json());
    if (!attendees.isEmpty())
        eventParts << keyValue(QStringLiteral("Attendees"), attendees.join(QStringLiteral(", ")));

    QList<QWidget*> next { caption(QStringLiteral("What I would do next")) };
    auto* advisory = new ReviewPanel(ReviewPanel::Look { KitInk {},
        fixedInk(ElegantSurface::toneColour(toKitTone(texts.advisory.tone)).rgba()), 6, KitInsets::all(12) });
    auto* advisoryRow = new QWidget;
    auto* advisoryLayout = new QHBoxLayout(advisoryRow);
    advisoryLayout->setContentsMargins(0, 0, 0, 0);
    advisoryLayout->setSpacing(ZoomScope::px(advisoryRow, 8));
    advisoryLayout->addWidget(chip(texts.advisory, true));
    advisoryLayout->addWidget(review_parts::text(texts.primaryLabel, KitText::body), 1);
    advisory->add(advisoryRow);
    next << advisory;
    const QString draft = text(payload, "draftMessage");
    if (!draft.isEmpty())
        next << draftMessageBlock(draft);

    QList<std::pair<QString, std::function<void()>>> middle { { QStringLiteral("Edit on calendar"),
        [vm] { vm->openCalendarForEdit(); } } };
    QWidget* buttons
        = buttonRow(calendarButtons(context, QStringLiteral("Skip"), middle, texts.primaryLabel), true);
    return reviewColumn({ headerCard(texts.headerTitle, KitIcon::calendar, {}, text(record, "status")),
        card(eventParts), calendarSeeing(payload, texts.reasoningFallback), card(next),
        calendarDecision(context, buttons) });
}

QWidget* calendarConflict(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    const Json& payload = pending_fields::payloadOf(record);
    const QString fallbackTitle
        = pending_fields::firstOr(payload, { "title", "newEventTitle" }, QStringLiteral("Calendar conflict"));
    const Json* newEventValue = json::find(payload, "newEvent");
    const pending_wording::ConflictEvent newEvent
        = pending_wording::conflictEvent(newEventValue ? newEventValue : &payload, fallbackTitle);
    const pending_wording::ConflictEvent existing = pending_wording::existingConflictEvent(payload);
    QString suggested = text(payload, "suggestedAction").toLower();
    if (suggested.isEmpty())
        suggested = QStringLiteral("keep_new");
    const bool keepNew = suggested == u"keep_new" || suggested == u"keep_new_decline_existing";
    const bool keepExisting = suggested == u"keep_existing" || suggested == u"keep_existing_decline_new";

    QList<QWidget*> conflict { caption(QStringLiteral("Two events want the same slot")),
        calendarConflictRow(newEvent, keepNew, QStringLiteral("The new invite"), PendingTone::info),
        new ElegantDivider(0.08),
        calendarConflictRow(
            existing, keepExisting, QStringLiteral("Already on your calendar"), PendingTone::neutral) };
    QList<QWidget*> next { caption(QStringLiteral("What I would do next")),
        calendarChipLine(pending_wording::suggestedActionChip(suggested), true) };
    const QString draft = text(payload, "draftMessage");
    if (!draft.isEmpty())
        next << draftMessageBlock(draft);
    QWidget* buttons = buttonRow(
        calendarButtons(context, QStringLiteral("Decline both"), {}, QStringLiteral("Resolve as drafted")));
    return reviewColumn({ headerCard(QStringLiteral("Resolve a calendar conflict"), KitIcon::calendar,
                              newEvent.organizer, text(record, "status")),
        card(conflict),
        calendarSeeing(payload, QStringLiteral("Both events want the same window — pick which one stays.")),
        card(next), calendarDecision(context, buttons) });
}

QWidget* calendarInvite(const ReviewContext& context, const QString& upperType)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const Json& payload = pending_fields::payloadOf(record);
    const Json& event = pending_fields::objectAt(payload, "eventData");
    auto firstAcross
        = [&](std::initializer_list<std::pair<const Json*, const char*>> keys) -> std::optional<QString> {
        for (const auto& [object, key] : keys) {
            if (json::find(*object, key))
                return text(*object, key);
        }
        return std::nullopt;
    };
    const QString title = firstAcross({ { &payload, "title" }, { &event, "title" }, { &event, "summary" } })
                              .value_or(QStringLiteral("Calendar invite"));
    const std::optional<QString> organizer
        = firstAcross({ { &payload, "organizer" }, { &payload, "organizerEmail" }, { &event, "organizer" } });
    const std::optional<QString> when
        = firstAcross({ { &payload, "proposedTime" }, { &payload, "startTime" }, { &event, "startTime" } });
    const std::optional<QString> duration
        = firstAcross({ { &payload, "durationLabel" }, { &payload, "duration" }, { &event, "duration" } });
    QString suggested = text(payload, "suggestedAction").toLower();
    if (suggested.isEmpty())
        suggested = QStringLiteral("accept");

    QList<QWidget*> eventParts { review_parts::text(title, KitText::heading) };
    for (const auto& [label, value] :
        { std::pair { QStringLiteral("Organizer"), organizer }, std::pair { QStringLiteral("When"), when },
            std::pair { QStringLiteral("Duration"), duration } }) {
        if (value && !value->isEmpty())
            eventParts << keyValue(label, *value);
    }
    const QString conflicts = pending_wording::conflictsChipText(
        pending_wording::conflictTitles(json::find(payload, "conflictsWith")));
    if (!conflicts.isEmpty())
        eventParts << calendarChipLine({ conflicts, PendingTone::warning }, false);

    QList<QWidget*> next { caption(QStringLiteral("What I would do next")),
        calendarChipLine(pending_wording::suggestedActionChip(suggested), true) };
    const QString draft = pending_fields::firstOr(payload, { "draftMessage", "draftReplyText" });
    if (!draft.isEmpty())
        next << draftMessageBlock(draft);
    const QString alternative
        = pending_fields::firstOr(payload, { "proposedAlternativeTime", "alternativeTime" });
    if (!alternative.isEmpty())
        next << keyValue(QStringLiteral("Alternative I drafted"), alternative);

    QList<std::pair<QString, std::function<void()>>> middle;
    if (!pending_wording::suggestsProposal(suggested))
        middle.append({ QStringLiteral("Propose new time"), [vm] { vm->openProposeAlternative(); } });
    QWidget* buttons = buttonRow(calendarButtons(context, QStringLiteral("Decline"), middle,
                                     pending_wording::rsvpPrimaryLabel(suggested)),
        true);
    const QString header = upperType == u"CALENDAR_PROPOSE_NEW_TIME"
        ? QStringLiteral("Propose a different time")
        : QStringLiteral("Respond to an invite");
    return reviewColumn(
        { headerCard(header, KitIcon::calendar, organizer.value_or(QString()), text(record, "status")),
            card(eventParts),
            calendarSeeing(payload, QStringLiteral("I drafted a response — review it below before sending.")),
            card(next), calendarDecision(context, buttons) });
}

} // namespace pending_reviews
