#include "features/onboarding_plan/decisions_plan_page.h"

#include "features/onboarding_plan/decisions_plan_view_model.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/plan_tap_line.h"
#include "ui/onboarding/plan_wording.h"
#include "ui/onboarding/row_edit_affordance.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr TextSpec judgeSpec { 15, 400, 0.2, 1.5 };
} // namespace

// ---- the floor strip ----

PlanFloorStrip::PlanFloorStrip(std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , _onToggle(std::move(onToggle))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(CardStyles::form);
    outer->addWidget(card);
    // The line takes the strip's clicks and keys (its Tab stop, its pointing
    // hand) while there are items to list; the rest of the card does nothing.
    _line = new PlanTapLine;
    auto* line = new QHBoxLayout(_line);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ZoomScope::px(this, 8));
    line->addWidget(new KitIconView(KitIcon::checkCircle, 16, ink(&AppTheme::txtSecondary)));
    _label = new KitLabel({}, KitText::small.withWeight(600), ink(&AppTheme::txtPrimary));
    line->addWidget(_label, 1);
    _count = new KitLabel({}, KitText::small, ink(&AppTheme::txtTertiary));
    line->addWidget(_count);
    _chevron = new KitIconView(KitIcon::chevronDown, 16, ink(&AppTheme::txtTertiary));
    line->addWidget(_chevron);
    card->bodyLayout()->addWidget(_line);
    _bullets = new QVBoxLayout;
    _bullets->setSpacing(ZoomScope::px(this, 4));
    card->bodyLayout()->addLayout(_bullets);
}

void PlanFloorStrip::setFloor(const QString& label, const QStringList& items, bool expanded)
{
    _label->setText(label.isEmpty() ? QStringLiteral("I will always") : label);
    _count->setText(
        items.isEmpty() ? QString() : plan_wording::counted(items.size(), QStringLiteral("thing")));
    _count->setVisible(!items.isEmpty());
    _chevron->setVisible(!items.isEmpty());
    _chevron->setIcon(expanded ? KitIcon::chevronUp : KitIcon::chevronDown);
    if (items.isEmpty() == _line->isTappable())
        _line->setOnTap(items.isEmpty() ? std::function<void()>() : [this] { tap(); });
    const bool listShown = expanded && !items.isEmpty();
    if (items != _items || listShown != (_expanded && !_items.isEmpty())) {
        while (QLayoutItem* item = _bullets->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (listShown) {
            for (const QString& item : items)
                _bullets->addWidget(new ElegantBulletRow(item));
        }
    }
    _items = items;
    _expanded = expanded;
}

QString PlanFloorStrip::labelText() const
{
    return _label->text();
}

QString PlanFloorStrip::countText() const
{
    return _count->text();
}

int PlanFloorStrip::bulletsShown() const
{
    return _bullets->count();
}

void PlanFloorStrip::tap()
{
    if (isTappable() && _onToggle)
        _onToggle();
}

// ---- the page ----

OnboardingDecisionsPlanPage::OnboardingDecisionsPlanPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingDecisionsPlanPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    QPointer<OnboardingDecisionsPlanPage> self(this);
    _model = new DecisionsPlanViewModel(_services, plan_beat::returnToWalkerLater(this, _services), this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("decisions-plan");
    texts.loadErrorTitle = QStringLiteral("I had trouble loading the rules I follow for you.");
    texts.generatingLine = QStringLiteral("Working out the rules I'll follow for you. This takes a minute.");
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &DecisionsPlanViewModel::bootstrap);
    connect(_frame, &PlanBeatFrame::commitRequested, _model, &DecisionsPlanViewModel::commit);

    QVBoxLayout* body = _frame->body();
    body->addLayout(plan_beat::pageHeader(this, QStringLiteral("The rules I'll follow for you"),
        QStringLiteral("For each of these, here's what I'll flag, how urgent it is, and "
                       "what I'll do about it. Untick anything you'd rather I skip; you "
                       "can change this anytime.")));

    _degraded = new QWidget;
    auto* degraded = new QVBoxLayout(_degraded);
    degraded->setContentsMargins(0, 0, 0, 0);
    degraded->setSpacing(ZoomScope::px(this, 6));
    degraded->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
        QStringLiteral("I'm still learning about you. These will get sharper."), ElegantTone::warning));
    _degradedReason = new KitLabel({}, KitText::small, ink(&AppTheme::txtTertiary));
    degraded->addWidget(_degradedReason);
    body->addWidget(_degraded);

    _floor = new PlanFloorStrip([self] {
        if (self)
            self->_model->toggleFloor();
    });
    body->addWidget(_floor);

    auto* cards = new QWidget;
    _cardColumn = new QVBoxLayout(cards);
    _cardColumn->setContentsMargins(0, 0, 0, 0);
    _cardColumn->setSpacing(ZoomScope::px(this, 16));
    body->addWidget(cards);
    _noGroups = new ElegantAdvisoryCard(QStringLiteral("Note"),
        QStringLiteral("I don't have enough to work with yet. Try again shortly."), ElegantTone::info);
    body->addWidget(_noGroups);

    auto* judgeCard = new ElegantCard(CardStyles::form);
    judgeCard->bodyLayout()->setSpacing(ZoomScope::px(this, 8));
    judgeCard->bodyLayout()->addWidget(
        new ElegantSectionLabel(QStringLiteral("How I'll judge everything else")));
    _judgeLabel = new KitLabel({}, judgeSpec, ink(&AppTheme::txtPrimary));
    RowEditAffordance::Options judge;
    judge.surface = QStringLiteral("decision-rule");
    judge.rulesRowType = QStringLiteral("judge");
    judge.beat = QStringLiteral("decisions-plan");
    judge.api = _services.rowPatchApi();
    judge.onPatched = [self](const RowPatchResult& result) {
        if (self)
            self->_model->judgePatched(result);
    };
    judge.onConflict = [self] {
        if (self)
            self->_model->bootstrap();
    };
    _judge = new RowEditAffordance(_judgeLabel, judge);
    judgeCard->bodyLayout()->addWidget(_judge);
    body->addWidget(judgeCard);

    connect(_model, &DecisionsPlanViewModel::changed, this, &OnboardingDecisionsPlanPage::render);
    connect(_model, &DecisionsPlanViewModel::groupChanged, this, &OnboardingDecisionsPlanPage::renderGroup);
    render();
    _model->bootstrap();
}

QString OnboardingDecisionsPlanPage::judgeText() const
{
    return _judgeLabel->text();
}

bool OnboardingDecisionsPlanPage::showsDegradedNote() const
{
    return !_degraded->isHidden();
}

QString OnboardingDecisionsPlanPage::degradedReasonShown() const
{
    return _degradedReason->isHidden() ? QString() : _degradedReason->text();
}

bool OnboardingDecisionsPlanPage::showsNoGroupsNote() const
{
    return !_noGroups->isHidden();
}

void OnboardingDecisionsPlanPage::syncCards()
{
    const DecisionsPlanState& state = _model->state();
    const QList<DecisionGroupDto>& groups = state.plan->groups;
    QList<QString> keys;
    for (int i = 0; i < groups.size(); ++i) {
        const QString& key = groups.at(i).key;
        keys << (key.isEmpty() || keys.contains(key) ? QStringLiteral("#") + QString::number(i) : key);
    }
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (!keys.contains(it.key())) {
            delete it.value();
            it = _cards.erase(it);
        } else {
            ++it;
        }
    }
    QList<DecisionGroupCard*> order;
    QPointer<OnboardingDecisionsPlanPage> self(this);
    for (int i = 0; i < groups.size(); ++i) {
        DecisionGroupCard*& card = _cards[keys.at(i)];
        if (!card) {
            const QString key = keys.at(i);
            DecisionGroupCard::Callbacks callbacks;
            callbacks.api = _services.rowPatchApi();
            callbacks.onToggleRow = [self, key](int row) {
                if (self)
                    self->_model->toggleRow(int(self->_cardOrder.indexOf(self->_cards.value(key))), row);
            };
            callbacks.onBulkRatify = [self, key] {
                if (self)
                    self->_model->bulkRatify(int(self->_cardOrder.indexOf(self->_cards.value(key))));
            };
            callbacks.onRowPatched = [self, key](int row, const RowPatchResult& result) {
                if (self)
                    self->_model->rowPatched(
                        int(self->_cardOrder.indexOf(self->_cards.value(key))), row, result);
            };
            callbacks.onReload = [self] {
                if (self)
                    self->_model->bootstrap();
            };
            card = new DecisionGroupCard(groups.at(i), state.committed, callbacks);
        } else {
            card->setGroup(groups.at(i), state.committed);
        }
        order << card;
    }
    if (order != _cardOrder) {
        while (QLayoutItem* item = _cardColumn->takeAt(0))
            delete item;
        for (DecisionGroupCard* card : std::as_const(order))
            _cardColumn->addWidget(card);
    }
    _cardOrder = order;
}

void OnboardingDecisionsPlanPage::renderGroup(int group)
{
    const DecisionsPlanState& state = _model->state();
    if (state.plan && group >= 0 && group < _cardOrder.size() && group < state.plan->groups.size())
        _cardOrder.at(group)->setGroup(state.plan->groups.at(group), state.committed);
    _frame->setCommitLabel(_model->commitLabel());
}

void OnboardingDecisionsPlanPage::render()
{
    const DecisionsPlanState& state = _model->state();
    if (!_frame->showLoad(state.load, { .generating = state.generating }))
        return;
    if (!state.plan) {
        _frame->setView(PlanBeatFrame::View::loadError);
        return;
    }
    const DecisionsPlanResponse& plan = *state.plan;
    _degraded->setVisible(state.degraded);
    const QString reason = state.degradedReason.value_or(QString());
    _degradedReason->setText(reason);
    _degradedReason->setVisible(!reason.isEmpty());
    _floor->setVisible(!plan.label.isEmpty() || !plan.items.isEmpty());
    _floor->setFloor(plan.label, plan.items, state.floorExpanded);
    syncCards();
    _noGroups->setVisible(plan.groups.isEmpty());
    _judgeLabel->setText(state.judgeText);
    _judge->setDisabled(state.committed);
    _frame->setDone(_model->doneLine());
    _frame->setCommitShown(_model->showsCommit());
    _frame->setCommitLabel(_model->commitLabel());
    _frame->setCommitBusy(state.committing);
    _frame->setCommitError(state.commitError);
}
