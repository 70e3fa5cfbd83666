#include "features/onboarding_plan/rules_plan_page.h"

#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/rules_plan_view_model.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/onboarding/plan_tap_line.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr TextSpec rulesJudgeSpec { 15, 400, 0.2, 1.5 };

} // namespace

// ---- a section ----

RulesSection::RulesSection(const QString& label, const QString& rulesRowType, OnboardingRowPatchApi api,
    std::function<void(int row)> onToggle, std::function<void(int row, const RowPatchResult&)> onPatched,
    std::function<void()> onConflict, QWidget* parent)
    : QWidget(parent)
    , _rulesRowType(rulesRowType)
    , _api(std::move(api))
    , _onToggle(std::move(onToggle))
    , _onPatched(std::move(onPatched))
    , _onConflict(std::move(onConflict))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(CardStyles::form);
    card->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
    card->bodyLayout()->addWidget(new ElegantSectionLabel(label));
    _rows = new QVBoxLayout;
    _rows->setSpacing(0);
    card->bodyLayout()->addLayout(_rows);
    outer->addWidget(card);
}

DecisionRowView* RulesSection::rowView(int row) const
{
    return _rowSlots.view(row);
}

RowEditAffordance* RulesSection::rowAffordance(int row) const
{
    return _rowSlots.affordance(row);
}

void RulesSection::setRows(const QList<Row>& rows, bool locked)
{
    QList<QString> order;
    for (int i = 0; i < rows.size(); ++i) {
        const QString& key = rows.at(i).key;
        order << (key.isEmpty() || order.contains(key) ? QStringLiteral("#") + QString::number(i) : key);
    }
    _rowSlots.keepOnly(order);
    QPointer<RulesSection> self(this);
    for (int i = 0; i < rows.size(); ++i) {
        const QString id = order.at(i);
        const Row& row = rows.at(i);
        DecisionRowSlots::Slot& slot = _rowSlots[id];
        if (!slot.affordance) {
            const auto indexOf = [self, id] { return self ? self->_rowSlots.indexOf(id) : -1; };
            slot.view = new DecisionRowView([self, indexOf] {
                if (self && indexOf() >= 0 && self->_onToggle)
                    self->_onToggle(indexOf());
            });
            RowEditAffordance::Options options;
            options.surface = QStringLiteral("decision-rule");
            options.rulesRowType = _rulesRowType;
            options.api = _api;
            options.onConflict = [self] {
                if (self && self->_onConflict)
                    self->_onConflict();
            };
            options.onPatched = [self, indexOf](const RowPatchResult& result) {
                if (self && indexOf() >= 0 && self->_onPatched)
                    self->_onPatched(indexOf(), result);
            };
            slot.affordance = new RowEditAffordance(slot.view, options, this);
            slot.divider = plan_divider::make(0.04, this);
        }
        DecisionRowDto shown;
        shown.rowKey = row.key;
        shown.condition = row.condition;
        shown.severity = row.matters.value_or(QString());
        shown.streams = row.streams;
        if (!row.action.isEmpty())
            shown.actions = QStringList { row.action };
        shown.ticked = row.selected;
        slot.view->setShowsImportance(row.matters.has_value());
        slot.view->setRow(shown, locked, true);
        slot.affordance->setRowKey(Json(row.key.toStdString()));
        slot.affordance->setDisabled(locked);
    }
    _rowSlots.arrange(_rows, order);
}

// ---- the page ----

OnboardingRulesPlanPage::OnboardingRulesPlanPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingRulesPlanPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    QPointer<OnboardingRulesPlanPage> self(this);
    _model = new RulesPlanViewModel(_services, plan_beat::returnToWalkerLater(this, _services), this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("rules-plan");
    texts.loadErrorTitle = QStringLiteral("I had trouble loading your rules.");
    texts.generatingLine = QStringLiteral("Working out the rules I'll follow. This takes a minute.");
    texts.skeletonTitleWidth = 260;
    texts.skeletonLineWidth = 220;
    texts.noGoalsTitle = QStringLiteral("Pick your goals first");
    texts.noGoalsBody
        = QStringLiteral("Once you have chosen your goals, I can show you the rules I plan to follow.");
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &RulesPlanViewModel::bootstrap);
    connect(_frame, &PlanBeatFrame::commitRequested, _model, &RulesPlanViewModel::commit);
    _frame->setCommitLabel(QStringLiteral("Lock in these rules"));

    QVBoxLayout* body = _frame->body();
    body->addLayout(plan_beat::pageHeader(this, QStringLiteral("Rules I'll follow"),
        QStringLiteral("These are the rules I use to decide what deserves your attention "
                       "and what to skip. Adjust anything, then lock them in.")));

    _degraded = new ElegantAdvisoryCard(QStringLiteral("Note"),
        QStringLiteral(
            "I could not fully personalize these rules just now; these are sensible defaults you can "
            "edit."),
        ElegantTone::warning);
    body->addWidget(_degraded);

    // The floor strip.
    auto* floorCard = new ElegantCard(CardStyles::form);
    floorCard->bodyLayout()->setSpacing(ZoomScope::px(this, 6));
    // A Tab stop while there are labels to list.
    _floorLine = new PlanTapLine;
    auto* line = _floorLine;
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(ZoomScope::px(this, 8));
    lineLayout->addWidget(new KitIconView(KitIcon::checkCircle, 16, ink(&AppTheme::txtSecondary)));
    lineLayout->addWidget(new KitLabel(QStringLiteral("I quietly keep junk out of the way, always."),
                              KitText::small.withWeight(600), ink(&AppTheme::txtPrimary)),
        1);
    _floorChevron = new KitIconView(KitIcon::chevronDown, 16, ink(&AppTheme::txtTertiary));
    lineLayout->addWidget(_floorChevron);
    floorCard->bodyLayout()->addWidget(line);
    _floorLabels = new KitLabel({}, KitText::small.withSize(13), ink(&AppTheme::txtSecondary));
    floorCard->bodyLayout()->addWidget(_floorLabels);
    body->addWidget(floorCard);

    const OnboardingRowPatchApi rewrites = _services.rowPatchApi();
    const auto reload = [self] {
        if (self)
            self->_model->bootstrap();
    };
    _flag = new RulesSection(
        QStringLiteral("Flag for you"), QStringLiteral("flag"), rewrites,
        [self](int row) {
            if (self)
                self->_model->toggleFlag(row);
        },
        [self](int row, const RowPatchResult& result) {
            if (self)
                self->_model->flagPatched(row, result);
        },
        reload);
    body->addWidget(_flag);
    _skip = new RulesSection(
        QStringLiteral("Skip for you"), QStringLiteral("skip"), rewrites,
        [self](int row) {
            if (self)
                self->_model->toggleSkip(row);
        },
        [self](int row, const RowPatchResult& result) {
            if (self)
                self->_model->skipPatched(row, result);
        },
        reload);
    body->addWidget(_skip);

    auto* judgeCard = new ElegantCard(CardStyles::form);
    judgeCard->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
    judgeCard->bodyLayout()->addWidget(
        new ElegantSectionLabel(QStringLiteral("How I'll judge everything else")));
    _judgeLabel = new KitLabel({}, rulesJudgeSpec, ink(&AppTheme::txtPrimary));
    RowEditAffordance::Options judge;
    judge.surface = QStringLiteral("decision-rule");
    judge.rulesRowType = QStringLiteral("judge");
    judge.api = rewrites;
    judge.onPatched = [self](const RowPatchResult& result) {
        if (self)
            self->_model->judgePatched(result);
    };
    judge.onConflict = reload;
    _judge = new RowEditAffordance(_judgeLabel, judge);
    judgeCard->bodyLayout()->addWidget(_judge);
    body->addWidget(judgeCard);

    connect(_model, &RulesPlanViewModel::changed, this, &OnboardingRulesPlanPage::render);
    render();
    _model->bootstrap();
}

QString OnboardingRulesPlanPage::judgeText() const
{
    return _judgeLabel->text();
}

bool OnboardingRulesPlanPage::showsDegradedNote() const
{
    return !_degraded->isHidden();
}

bool OnboardingRulesPlanPage::floorTappable() const
{
    return !_model->state().floorLabels.isEmpty();
}

QString OnboardingRulesPlanPage::floorLabelsShown() const
{
    return _floorLabels->isHidden() ? QString() : _floorLabels->text();
}

void OnboardingRulesPlanPage::tapFloor()
{
    _model->toggleFloor();
}

void OnboardingRulesPlanPage::render()
{
    const RulesPlanState& state = _model->state();
    if (!_frame->showLoad(state.load, { .generating = state.generating, .noGoals = state.noGoals }))
        return;
    _degraded->setVisible(state.degraded);
    const bool labels = !state.floorLabels.isEmpty();
    _floorChevron->setVisible(labels);
    if (labels != _floorLine->isTappable())
        _floorLine->setOnTap(
            labels ? std::function<void()>([this] { tapFloor(); }) : std::function<void()>());
    _floorChevron->setIcon(state.floorExpanded ? KitIcon::chevronUp : KitIcon::chevronDown);
    _floorLabels->setText(state.floorLabels.join(QStringLiteral(", ")));
    _floorLabels->setVisible(labels && state.floorExpanded);

    QList<RulesSection::Row> flag;
    for (const RulesPlanFlagRow& row : state.flag)
        flag << RulesSection::Row { row.key, row.condition, row.matters, row.streams, row.action,
            row.selected };
    _flag->setRows(flag, state.committed);
    _flag->setVisible(!flag.isEmpty());
    QList<RulesSection::Row> skip;
    for (const RulesPlanSkipRow& row : state.skip)
        skip << RulesSection::Row { row.key, row.condition, std::nullopt, row.streams, {}, row.selected };
    _skip->setRows(skip, state.committed);
    _skip->setVisible(!skip.isEmpty());

    _judgeLabel->setText(state.judgeText);
    _judge->setDisabled(state.committed);
    _frame->setDone(_model->doneLine());
    _frame->setCommitShown(!state.committed);
    _frame->setCommitBusy(state.committing);
    _frame->setCommitError(state.commitError);
}
