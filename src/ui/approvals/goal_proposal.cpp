#include "ui/approvals/goal_proposal.h"

#include "base/month_names.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct GoalEnvelope {
    std::optional<QString> existingGoalName;
    GoalSpec spec;
};

struct GoalControllerState {
    QList<QPointer<GoalProposalCard>> handles;
    QList<GoalSpec> specs;
};

std::optional<GoalEnvelope> parseGoalEnvelope(const Json& entry)
{
    const Json* spec = json::find(entry, "spec");
    if (spec && spec->is_object())
        return GoalEnvelope { proposal_payload::text(entry, "existingGoalName"), GoalSpec::fromJson(*spec) };
    if (entry.contains("name") && entry.contains("anchorSubjectId"))
        return GoalEnvelope { std::nullopt, GoalSpec::fromJson(entry) };
    return std::nullopt;
}

QList<GoalEnvelope> parseGoalEntries(const Message& message)
{
    QList<GoalEnvelope> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        try {
            if (auto envelope = parseGoalEnvelope(entry))
                result.append(*envelope);
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* apology(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
    label->setObjectName(QStringLiteral("proposalApology"));
    return label;
}

QWidget* renderGoalBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<GoalEnvelope> envelopes = parseGoalEntries(message);
    if (envelopes.isEmpty())
        return apology(
            QStringLiteral("I drafted a goal but couldn't load its details here. Please try again."), parent);
    const QString key = proposal_payload::interruptKey(message);
    GoalControllerState state;
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, layout, 12);
    for (qsizetype i = 0; i < envelopes.size(); ++i) {
        auto* card = new GoalProposalCard(
            envelopes[i].spec, envelopes[i].existingGoalName, ProposalCard::memoryKeyOf(key, i), column);
        layout->addWidget(card);
        state.handles.append(card);
        state.specs.append(envelopes[i].spec);
    }
    controller.slot = std::move(state);
    return column;
}

ResumeEventPtr composeGoalConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<GoalControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    QList<GoalSpec> edited;
    for (qsizetype i = 0; i < state->specs.size(); ++i) {
        const QPointer<GoalProposalCard>& handle = state->handles.value(i);
        edited.append(handle ? handle->composeEditedSpec() : state->specs[i]);
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmEdited(message, edited));
}

} // namespace

namespace approval_kinds {

void registerGoalProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderGoalBody;
    entry.confirmEvent = composeGoalConfirm;
    registry.registerKind(ChatPayloadKind::goalProposalV1, std::move(entry));
}

} // namespace approval_kinds

namespace goal_proposal {

QString decimalText(double value)
{
    // A whole number is edited as one ("168"), as the card shows it.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString formatNumberWithCommas(double value)
{
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) >= 1e15)
        return QString::number(value, 'g', 15);
    const qint64 whole = qint64(value);
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return whole < 0 ? QStringLiteral("-") + digits : digits;
}

QString formatDate(const QDateTime& date)
{
    const QDate day = date.date();
    const int month = std::clamp(day.month(), 1, 12);
    return QStringLiteral("%1 %2 %3")
        .arg(day.day())
        .arg(month_names::shortName(month))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

bool isRecentOrToday(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date)
        return false;
    const QDateTime midnight = now.date().startOfDay(now.timeSpec());
    const qint64 seconds = midnight.secsTo(*date);
    const qint64 days = seconds / 86400; // truncates towards zero
    return days >= -7 && days <= 0;
}

QString horizonSummary(const GoalSpec& spec, const QDateTime& now)
{
    switch (spec.horizonKind) {
    case GoalHorizonKind::lifespanOfAnchor:
        return QStringLiteral("For this anchor's lifespan");
    case GoalHorizonKind::ongoing:
        return QStringLiteral("Ongoing");
    case GoalHorizonKind::window:
        break;
    }
    if (!spec.horizonStart && !spec.horizonEnd)
        return {};
    const QString start = isRecentOrToday(spec.horizonStart, now) ? QStringLiteral("Today")
        : spec.horizonStart                                       ? formatDate(*spec.horizonStart)
                                                                  : QStringLiteral("?");
    const QString end = spec.horizonEnd ? formatDate(*spec.horizonEnd) : QStringLiteral("?");
    return start + QStringLiteral("  →  ") + end;
}

QString targetSummary(const GoalSpec& spec)
{
    if (spec.targetKind == GoalTargetKind::qualitative)
        return spec.targetDescription.value_or(QString()).trimmed();
    if (!spec.targetValue)
        return {};
    QString text = formatNumberWithCommas(*spec.targetValue);
    const QString unit = spec.metricUnit.value_or(QString()).trimmed();
    if (!unit.isEmpty())
        text += u' ' + unit;
    return text;
}

QString metricSummary(const GoalSpec& spec)
{
    QString head = spec.metricName.trimmed();
    if (head.isEmpty())
        head = spec.metricUnit.value_or(QString()).trimmed();
    if (head.isEmpty())
        return {};
    return head + u'\n'
        + (spec.metricDirection == GoalMetricDirection::lowerIsBetter ? QStringLiteral("Lower is better")
                                                                      : QStringLiteral("Higher is better"));
}

} // namespace goal_proposal

GoalProposalCard::GoalProposalCard(
    GoalSpec spec, std::optional<QString> existingGoalName, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _editedSpec(std::move(spec))
    , _existingGoalName(std::move(existingGoalName))
    , _name(_editedSpec.name)
    , _targetValue(_editedSpec.targetValue ? goal_proposal::decimalText(*_editedSpec.targetValue) : QString())
    , _targetDescription(_editedSpec.targetDescription.value_or(QString()))
    , _metricName(_editedSpec.metricName)
    , _metricUnit(_editedSpec.metricUnit.value_or(QString()))
{
    setObjectName(QStringLiteral("goalProposalCard"));
    rebuild();
}

GoalSpec GoalProposalCard::composeEditedSpec() const
{
    // A field the leader emptied clears the value rather than sending the
    // proposed one again; text that is no number keeps the proposed value.
    GoalSpecChanges changes;
    changes.name = _name.trimmed();
    changes.metricName = _metricName.trimmed();
    const QString unit = _metricUnit.trimmed();
    changes.metricUnit = unit.isEmpty() ? FieldEdit<QString>(clearField) : FieldEdit<QString>(unit);
    const QString value = _targetValue.trimmed();
    if (value.isEmpty()) {
        changes.targetValue = clearField;
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number))
            changes.targetValue = number;
    }
    const QString description = _targetDescription.trimmed();
    changes.targetDescription
        = description.isEmpty() ? FieldEdit<QString>(clearField) : FieldEdit<QString>(description);
    return _editedSpec.copyWith(changes);
}

QWidget* GoalProposalCard::buildFrame()
{
    using namespace proposal_fields;
    const bool updates = _editedSpec.updatesGoalId && !_editedSpec.updatesGoalId->isEmpty();
    FrameSpec spec;
    spec.headline = updates ? QStringLiteral("Here's the update I drafted")
                            : QStringLiteral("Here's what I drafted for you");
    if (updates) {
        spec.badge = updateBadge(_existingGoalName.value_or(QString()),
            QStringLiteral("I found this goal already — I'll update it in place."), nullptr);
    }
    if (!isEditing())
        spec.heroTitle = _name.trimmed();
    spec.trailing = editToggle();

    if (isEditing()) {
        spec.fields.append({ QStringLiteral("name"), QStringLiteral("Goal name"),
            QStringLiteral("A short, memorable label."),
            textField(&_name, QStringLiteral("e.g. \"168 eggs per bird this FY\""), 1, nullptr) });

        auto* metric = new QWidget;
        auto* metricColumn = new QVBoxLayout(metric);
        metricColumn->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(metric, metricColumn, 8);
        // The metric name takes the width the 110-pixel unit box leaves.
        auto* names = new QHBoxLayout;
        Zoom::setSpacing(metric, names, 8);
        names->addWidget(textField(&_metricName, QStringLiteral("Metric name"), 1, metric), 1);
        QWidget* unit = textField(&_metricUnit, QStringLiteral("Unit"), 1, metric);
        Zoom::setFixedWidth(unit, 110);
        names->addWidget(unit);
        metricColumn->addLayout(names);
        auto* direction
            = new ChipPicker({ QStringLiteral("higher is better"), QStringLiteral("lower is better") },
                int(_editedSpec.metricDirection), metric);
        direction->setObjectName(QStringLiteral("directionPicker"));
        connect(direction, &ChipPicker::picked, this, [this](int index) {
            GoalSpecChanges changes;
            changes.metricDirection = GoalMetricDirection(index);
            _editedSpec = _editedSpec.copyWith(changes);
            rebuild();
        });
        metricColumn->addWidget(direction);
        spec.fields.append({ QStringLiteral("metric"), QStringLiteral("What I will measure"), {}, metric });

        auto* target = new QWidget;
        auto* targetColumn = new QVBoxLayout(target);
        targetColumn->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(target, targetColumn, 8);
        auto* kind = new ChipPicker({ QStringLiteral("Numeric"), QStringLiteral("Qualitative") },
            int(_editedSpec.targetKind), target);
        kind->setObjectName(QStringLiteral("targetKindPicker"));
        connect(kind, &ChipPicker::picked, this, [this](int index) {
            GoalSpecChanges changes;
            changes.targetKind = GoalTargetKind(index);
            _editedSpec = _editedSpec.copyWith(changes);
            rebuild();
        });
        targetColumn->addWidget(kind);
        if (_editedSpec.targetKind == GoalTargetKind::numeric)
            targetColumn->addWidget(textField(&_targetValue, QStringLiteral("e.g. 168"), 1, target, true));
        else
            targetColumn->addWidget(
                textField(&_targetDescription, QStringLiteral("Describe the outcome"), 3, target));
        spec.fields.append({ QStringLiteral("target"), QStringLiteral("Where we want to land"), {}, target });

        auto* horizon = new ChipPicker(
            { QStringLiteral("Window"), QStringLiteral("Ongoing"), QStringLiteral("Lifespan of anchor") },
            int(_editedSpec.horizonKind));
        horizon->setObjectName(QStringLiteral("horizonPicker"));
        connect(horizon, &ChipPicker::picked, this, [this](int index) {
            GoalSpecChanges changes;
            changes.horizonKind = GoalHorizonKind(index);
            _editedSpec = _editedSpec.copyWith(changes);
            rebuild();
        });
        spec.fields.append({ QStringLiteral("horizon"), QStringLiteral("Over what time"), {}, horizon });
    } else {
        spec.fields.append({ QStringLiteral("metric"), QStringLiteral("What I will measure"), {},
            readOnlyValue(goal_proposal::metricSummary(_editedSpec), nullptr, true) });
        spec.fields.append({ QStringLiteral("target"), QStringLiteral("Where we want to land"), {},
            readOnlyValue(goal_proposal::targetSummary(_editedSpec), nullptr, true) });
        spec.fields.append({ QStringLiteral("horizon"), QStringLiteral("Over what time"), {},
            readOnlyValue(goal_proposal::horizonSummary(_editedSpec), nullptr, true) });
    }
    return proposal_fields::buildFrame(std::move(spec), this);
}
