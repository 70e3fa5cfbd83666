#include "data/pending_actions/calendar_review_reading.h"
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

namespace {

QWidget* calendarSeeing(const CalendarSeeingValues& seeing)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I am seeing")) };
    if (seeing.reasoning.isEmpty() && seeing.bullets.isEmpty()) {
        parts << secondary(seeing.fallback, KitText::body);
    } else {
        if (!seeing.reasoning.isEmpty())
            parts << review_parts::text(seeing.reasoning, KitText::body);
        QList<QWidget*> rows;
        for (const QString& line : seeing.bullets)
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

QWidget* calendarSupporterCard()
{
    auto* panel = new ReviewPanel(ReviewPanel::Look {});
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 12));
    layout->addWidget(
        new KitIconView(KitIcon::alarmClock, 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
    layout->addWidget(
        stack({ review_parts::text(QStringLiteral("Draft sent to leader for approval"), KitText::subtitle),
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

// What the decision part is built from: the review's buttons and whether
// it was decided, who looks at it and whether a decision runs.
struct CalendarDecisionInputs {
    CalendarButtonsValues buttons;
    bool processed = false;
    QString status;
    bool leader = false;
    bool isProcessing = false;
    bool operator==(const CalendarDecisionInputs&) const = default;
};

// The decision area: processed card, the supporter's card, or the buttons.
QWidget* calendarDecision(const CalendarDecisionInputs& inputs, PendingActionDetailViewModel* vm)
{
    if (inputs.processed)
        return processedCard(inputs.status);
    if (!inputs.leader)
        return calendarSupporterCard();
    const bool busy = inputs.isProcessing;
    QList<QWidget*> buttons;
    auto* decline = new CleanButton(inputs.buttons.declineLabel, CleanButtonVariant::outline);
    decline->setEnabled(!busy);
    QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->decline(); });
    buttons << decline;
    QList<std::pair<QString, std::function<void()>>> middle;
    if (inputs.buttons.editOnCalendar)
        middle.append({ QStringLiteral("Edit on calendar"), [vm] { vm->openCalendarForEdit(); } });
    if (inputs.buttons.proposeNewTime)
        middle.append({ QStringLiteral("Propose new time"), [vm] { vm->openProposeAlternative(); } });
    for (const auto& [label, action] : middle) {
        auto* button = new CleanButton(label, CleanButtonVariant::outline);
        button->setEnabled(!busy);
        QObject::connect(button, &CleanButton::activated, vm, action);
        buttons << button;
    }
    auto* primary = new PrimaryButton(busy ? QStringLiteral("Sending...") : inputs.buttons.primaryLabel);
    primary->setEnabled(!busy);
    QObject::connect(primary, &PrimaryButton::activated, vm, [vm] { vm->approve(); });
    buttons << primary;
    return buttonRow(buttons, inputs.buttons.wrap);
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

QWidget* calendarEventCard(const CalendarEventValues& event)
{
    QList<QWidget*> parts { review_parts::text(event.title, KitText::heading) };
    for (const CalendarLine& line : event.lines)
        parts << keyValue(line.label, line.value);
    if (!event.conflicts.isEmpty())
        parts << calendarChipLine({ event.conflicts, PendingTone::warning }, false);
    return card(parts);
}

QWidget* calendarConflictCard(const CalendarConflictValues& conflict)
{
    return card({ caption(QStringLiteral("Two events want the same slot")),
        calendarConflictRow(
            conflict.newEvent, conflict.keepNew, QStringLiteral("The new invite"), PendingTone::info),
        new ElegantDivider(0.08),
        calendarConflictRow(conflict.existing, conflict.keepExisting,
            QStringLiteral("Already on your calendar"), PendingTone::neutral) });
}

QWidget* calendarNextCard(const CalendarNextValues& next)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I would do next")) };
    if (!next.advisoryLabel.isEmpty()) {
        auto* advisory = new ReviewPanel(ReviewPanel::Look { KitInk {},
            fixedInk(ElegantSurface::toneColour(toKitTone(next.chip.tone)).rgba()), 6, KitInsets::all(12) });
        auto* advisoryRow = new QWidget;
        auto* advisoryLayout = new QHBoxLayout(advisoryRow);
        advisoryLayout->setContentsMargins(0, 0, 0, 0);
        advisoryLayout->setSpacing(ZoomScope::px(advisoryRow, 8));
        advisoryLayout->addWidget(chip(next.chip, true));
        advisoryLayout->addWidget(review_parts::text(next.advisoryLabel, KitText::body), 1);
        advisory->add(advisoryRow);
        parts << advisory;
    } else {
        parts << calendarChipLine(next.chip, true);
    }
    if (!next.draft.isEmpty())
        parts << draftMessageBlock(next.draft);
    if (!next.alternative.isEmpty())
        parts << keyValue(QStringLiteral("Alternative I drafted"), next.alternative);
    return card(parts);
}

// The header, the event (or the two conflicting events), what the
// assistant sees, what it would do next and the decision, each a part of
// its own.
QList<ReviewSection> calendarSections(const ReviewContext& context, const CalendarReviewValues& calendar)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    QList<ReviewSection> parts;
    parts << ReviewSection { QStringLiteral("header"), ReviewInputs::of(calendar.header),
        [header = calendar.header] {
            return headerCard(header.title, KitIcon::calendar, header.subtitle, header.status);
        } };
    if (calendar.isConflict)
        parts << ReviewSection { QStringLiteral("conflict"), ReviewInputs::of(calendar.conflict),
            [conflict = calendar.conflict] { return calendarConflictCard(conflict); } };
    else
        parts << ReviewSection { QStringLiteral("event"), ReviewInputs::of(calendar.event),
            [event = calendar.event] { return calendarEventCard(event); } };
    parts << ReviewSection { QStringLiteral("seeing"), ReviewInputs::of(calendar.seeing),
        [seeing = calendar.seeing] { return calendarSeeing(seeing); } };
    parts << ReviewSection { QStringLiteral("next"), ReviewInputs::of(calendar.next),
        [next = calendar.next] { return calendarNextCard(next); } };
    const CalendarDecisionInputs decision { calendar.buttons, calendar.processed, calendar.header.status,
        vm->services().leader(), vm->state().isProcessing };
    parts << ReviewSection { QStringLiteral("decision"), ReviewInputs::of(decision),
        [decision, vm] { return calendarDecision(decision, vm); } };
    return parts;
}

QWidget* calendarColumn(const QList<ReviewSection>& parts)
{
    QList<QWidget*> column;
    for (const ReviewSection& part : parts)
        column << part.build();
    return reviewColumn(column);
}

} // namespace

namespace pending_reviews {

QList<ReviewSection> calendarActionSections(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    return calendarSections(
        context, pending_fields::readCalendarAction(record, pending_fields::actionType(record)));
}

QList<ReviewSection> calendarConflictSections(const ReviewContext& context)
{
    return calendarSections(context, pending_fields::readCalendarConflict(context.viewModel->record()));
}

QList<ReviewSection> calendarInviteSections(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    return calendarSections(
        context, pending_fields::readCalendarInvite(record, pending_fields::actionType(record)));
}

QWidget* calendarAction(const ReviewContext& context, const QString& upperType)
{
    return calendarColumn(calendarSections(
        context, pending_fields::readCalendarAction(context.viewModel->record(), upperType)));
}

QWidget* calendarConflict(const ReviewContext& context)
{
    return calendarColumn(calendarConflictSections(context));
}

QWidget* calendarInvite(const ReviewContext& context, const QString& upperType)
{
    return calendarColumn(calendarSections(
        context, pending_fields::readCalendarInvite(context.viewModel->record(), upperType)));
}

} // namespace pending_reviews
