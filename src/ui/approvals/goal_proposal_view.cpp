#include "ui/approvals/goal_proposal_view.h"

#include "ui/approvals/proposal_fields.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A row of choosable chips in the order of their enumeration; a tap reports
// its index even when it is already the current one.
ChipPicker* goalViewChoices(const QStringList& labels, int current, const QString& name, QWidget* parent)
{
    auto* picker = new ChipPicker(labels, current, parent);
    picker->setObjectName(name);
    return picker;
}

} // namespace

GoalProposalView::GoalProposalView(GoalProposal proposal, GoalSpec spec, Texts texts,
    std::function<void(GoalSpec)> onSpecChanged, std::function<void()> onSave, std::function<void()> onSkip,
    QString saveLabel, QString skipLabel, QWidget* parent)
    : QWidget(parent)
    , _proposal(std::move(proposal))
    , _spec(std::move(spec))
    , _texts(texts)
    , _onSpecChanged(std::move(onSpecChanged))
    , _onSave(std::move(onSave))
    , _onSkip(std::move(onSkip))
    , _saveLabel(std::move(saveLabel))
    , _skipLabel(std::move(skipLabel))
    , _outer(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("goalProposalView"));
    _outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void GoalProposalView::setSpec(GoalSpec spec)
{
    _spec = std::move(spec);
    rebuild();
}

QStringList GoalProposalView::prerequisiteLines(const GoalProposal& proposal)
{
    QStringList lines;
    for (const GoalSubjectToCreate& subject : proposal.subjectsToCreate)
        lines.append(
            QStringLiteral("Add ") + subject.kind.toLower() + QStringLiteral(" \"") + subject.name + u'"');
    for (const GoalSourceToDiscover& source : proposal.sourceAdaptersToDiscover)
        lines.append(QStringLiteral("Connect a source for: ") + source.intent);
    return lines;
}

void GoalProposalView::rebuild()
{
    // A pick rebuilds the card: the focus goes back to the control of the
    // same name (the picked chip) in the new one, ring and all.
    QStringList focusedPath;
    if (QWidget* focused = QApplication::focusWidget(); focused && _card && _card->isAncestorOf(focused)) {
        for (QWidget* w = focused; w && w != _card; w = w->parentWidget()) {
            if (!w->objectName().isEmpty())
                focusedPath.prepend(w->objectName());
        }
        setFocus(Qt::OtherFocusReason); // parked while the old card goes
    }
    if (_card) {
        _outer->removeWidget(_card);
        _card->hide();
        _card->setParent(nullptr);
        _card->deleteLater();
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto section = [&](const QString& text) { column->addWidget(new ElegantSectionLabel(text, body)); };

    const QString reasoning = _proposal.reasoning.value_or(QString());
    if (!reasoning.isEmpty()) {
        section(QStringLiteral("We heard you say"));
        Zoom::addSpacing(body, column, 6);
        column->addWidget(
            new KitLabel(reasoning, KitText::body.withLineHeight(1.4), ink(&AppTheme::txtSecondary), body));
        Zoom::addSpacing(body, column, 16);
    }
    section(QStringLiteral("Goal name"));
    Zoom::addSpacing(body, column, 6);
    if (_texts.name)
        column->addWidget(
            proposal_fields::textField(_texts.name, QStringLiteral("A short, memorable label"), 1, body));
    Zoom::addSpacing(body, column, 16);

    section(QStringLiteral("Metric"));
    Zoom::addSpacing(body, column, 6);
    auto* metric = new QHBoxLayout;
    metric->setSpacing(0);
    metric->addWidget(new ElegantToneChip(_spec.metricName.isEmpty() ? QStringLiteral("—") : _spec.metricName,
        ElegantTone::neutral, false, body));
    if (_spec.metricUnit && !_spec.metricUnit->isEmpty()) {
        Zoom::addSpacing(body, metric, 6);
        metric->addWidget(new ElegantToneChip(*_spec.metricUnit, ElegantTone::info, false, body));
    }
    Zoom::addSpacing(body, metric, 8);
    auto* direction = new KitLabel(_spec.metricDirection == GoalMetricDirection::higherIsBetter
            ? QStringLiteral("higher is better")
            : QStringLiteral("lower is better"),
        KitText::smallLight, ink(&AppTheme::txtSecondary), body);
    metric->addWidget(direction, 1);
    column->addLayout(metric);
    Zoom::addSpacing(body, column, 16);

    auto* targetRow = new QHBoxLayout;
    Zoom::setSpacing(body, targetRow, 8);
    targetRow->addWidget(new ElegantSectionLabel(QStringLiteral("Target"), body));
    auto* kind = goalViewChoices({ QStringLiteral("Numeric"), QStringLiteral("Qualitative") },
        int(_spec.targetKind), QStringLiteral("targetKindToggle"), body);
    connect(kind, &ChipPicker::picked, this, [this](int index) {
        GoalSpecChanges changes;
        changes.targetKind = GoalTargetKind(index);
        if (_onSpecChanged)
            _onSpecChanged(_spec.copyWith(changes));
    });
    targetRow->addWidget(kind);
    targetRow->addStretch(1);
    column->addLayout(targetRow);
    Zoom::addSpacing(body, column, 6);
    if (_spec.targetKind == GoalTargetKind::numeric) {
        if (_texts.targetValue)
            column->addWidget(
                proposal_fields::textField(_texts.targetValue, QStringLiteral("e.g. 168"), 1, body, true));
    } else if (_texts.targetDescription) {
        column->addWidget(proposal_fields::textField(
            _texts.targetDescription, QStringLiteral("Describe the outcome"), 3, body));
    }
    Zoom::addSpacing(body, column, 16);

    section(QStringLiteral("Horizon"));
    Zoom::addSpacing(body, column, 6);
    auto* horizon = goalViewChoices(
        { QStringLiteral("Window"), QStringLiteral("Ongoing"), QStringLiteral("Lifespan of anchor") },
        int(_spec.horizonKind), QStringLiteral("horizonChoices"), body);
    connect(horizon, &ChipPicker::picked, this, [this](int index) {
        GoalSpecChanges changes;
        changes.horizonKind = GoalHorizonKind(index);
        if (_onSpecChanged)
            _onSpecChanged(_spec.copyWith(changes));
    });
    column->addWidget(horizon);

    if (!_proposal.ambiguities.isEmpty()) {
        Zoom::addSpacing(body, column, 20);
        section(QStringLiteral("I'd like to clarify"));
        Zoom::addSpacing(body, column, 6);
        for (const GoalProposalAmbiguity& ambiguity : _proposal.ambiguities) {
            column->addWidget(new ElegantBulletRow(ambiguity.question, body));
            Zoom::addSpacing(body, column, 6);
        }
    }
    const QStringList prerequisites = prerequisiteLines(_proposal);
    if (!prerequisites.isEmpty()) {
        Zoom::addSpacing(body, column, 20);
        section(QStringLiteral("Before this can track itself"));
        Zoom::addSpacing(body, column, 6);
        for (const QString& line : prerequisites) {
            column->addWidget(new ElegantBulletRow(line, body));
            Zoom::addSpacing(body, column, 4);
        }
    }
    Zoom::addSpacing(body, column, 20);
    auto* buttons = new QHBoxLayout;
    Zoom::setSpacing(body, buttons, 12);
    buttons->addStretch(1);
    auto* skip = new TextLinkButton(_skipLabel, body, 14);
    skip->setObjectName(QStringLiteral("goalSkip"));
    connect(skip, &TextLinkButton::activated, this, [this] {
        if (_onSkip)
            _onSkip();
    });
    buttons->addWidget(skip);
    auto* save = new CleanButton(_saveLabel, CleanButtonVariant::primary, body);
    save->setObjectName(QStringLiteral("goalSave"));
    connect(save, &CleanButton::activated, this, [this] {
        if (_onSave)
            _onSave();
    });
    buttons->addWidget(save);
    column->addLayout(buttons);

    CardStyle style = CardStyles::standard;
    style.padding = KitInsets::all(20);
    _card = new ElegantCard(body, style, this);
    _outer->addWidget(_card);
    _card->show();
    if (!focusedPath.isEmpty()) {
        QWidget* target = _card;
        for (const QString& name : std::as_const(focusedPath)) {
            QWidget* inner = target->findChild<QWidget*>(name);
            if (!inner)
                break;
            target = inner;
        }
        if (target != _card && target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::TabFocusReason);
    }
}
