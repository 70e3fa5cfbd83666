#include "features/onboarding_goals/area_cards_page.h"

#include "features/onboarding_goals/area_cards_view.h"
#include "features/onboarding_goals/area_cards_view_model.h"
#include "features/onboarding_goals/connect_beat_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

OnboardingAreaCardsPage::OnboardingAreaCardsPage(
    ConnectBeatServices services, const Json* restore, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingAreaCardsPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _model = new AreaCardsViewModel(_services, restore, this);
    _model->setNavigation(_services.navigationFor(this));
    auto* content = new QWidget;
    _contentColumn = new QVBoxLayout(content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = connect_parts::loadFaces(content);
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, _model, &AreaCardsViewModel::load);
    auto* back = new PrimaryButton(QStringLiteral("Go back"));
    back->setObjectName(QStringLiteral("area-go-back"));
    connect(back, &PrimaryButton::activated, _model, &AreaCardsViewModel::goBack);
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("Tell me what to track first and I will fill this in.");
    _faces->setEmptyContent(empty);
    _faces->setEmptyAction(back);
    OnboardingChromeShell::Options frame;
    frame.showProgress = true;
    frame.showBack = true;
    frame.beatId.emplace(QStringLiteral("cards"));
    frame.showSkipAction = true;
    connect_parts::mountInChrome(this, _faces, frame);
    connect(_model, &AreaCardsViewModel::changed, this, &OnboardingAreaCardsPage::render);
    render();
    _model->load();
}

void OnboardingAreaCardsPage::render()
{
    const AreaCardsState& state = _model->state();
    const bool empty = !state.envelope || state.envelope->areas.isEmpty();
    if (!state.load.isLoaded() || empty) {
        _faces->show(state.load, empty);
        return;
    }
    connect_parts::clear(_contentColumn);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 14);
    QPointer<AreaCardsViewModel> model(_model);
    const CardsEnvelope& envelope = *state.envelope;
    column->addWidget(connect_parts::heroHeader(QStringLiteral("Here's what I'll watch for you"),
        QStringLiteral(
            "Untick anything you would rather I left alone. A tick on the right means I opened the "
            "link and it answered; you can change how often I check.")));
    if (envelope.planNote && envelope.planNote->hasContent())
        column->addWidget(planNoteCard(*envelope.planNote, body));
    const auto isRuleTicked = [model](const CardDecision& rule) {
        return model && area_cards::isRuleTicked(rule, model->state().untickedRuleIds);
    };
    const auto onToggleRule = [model](const CardDecision& rule) {
        if (model)
            model->toggleRule(rule);
    };
    QPointer<OnboardingAreaCardsPage> page(this);
    AreaRuleExpansion expansion;
    expansion.isOpen = [page](const QString& key) { return page && page->_openRules.contains(key); };
    expansion.setOpen = [page](const QString& key, bool open) {
        if (!page)
            return;
        if (open)
            page->_openRules.insert(key);
        else
            page->_openRules.remove(key);
    };
    if (QWidget* shared
        = sharedRulesSection(envelope.sharedRules, isRuleTicked, onToggleRule, expansion, body))
        column->addWidget(shared);
    for (const AreaCard& card : envelope.areas) {
        AreaCardView::Inputs inputs;
        inputs.card = area_cards::withLocalState(card, state);
        inputs.onToggleRow = [model](const CardRow& row) {
            if (model)
                model->toggleRow(row);
        };
        inputs.onAnswerGap = [model](const CardRow& row) {
            if (model)
                model->answerGap(row);
        };
        inputs.onRetryResearch = [model] {
            if (model)
                model->retryResearch();
        };
        inputs.onCadenceChanged = [model](const CardRow& row, const CardCadenceChoice& choice) {
            if (model)
                model->changeCadence(row, choice);
        };
        inputs.isRuleTicked = isRuleTicked;
        inputs.onToggleRule = onToggleRule;
        inputs.researching = envelope.researching;
        inputs.retrying = state.retrying;
        inputs.autoStartRequested = state.researchKicked;
        inputs.startStalled = state.notStartedCount > 0;
        inputs.ruleExpansion = expansion;
        column->addWidget(new AreaCardView(inputs, body));
    }
    if (area_cards::isDiscoveryIncomplete(state.envelope)) {
        auto* note
            = new KitLabel(QStringLiteral("I'm still finding things to watch. This unlocks once I'm done."),
                KitText::small, ink(&AppTheme::txtTertiary), body);
        note->setAlignment(Qt::AlignRight);
        column->addWidget(note);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* next
        = new PrimaryButton(state.saving() ? QStringLiteral("Saving…") : QStringLiteral("Continue"), body);
    next->setObjectName(QStringLiteral("area-continue"));
    next->setEnabled(_model->canContinue());
    connect(next, &PrimaryButton::activated, this, [model] {
        if (model)
            model->continueOn();
    });
    row->addWidget(next);
    column->addLayout(row);
    column->addStretch(1);
    _contentColumn->addWidget(body);
    _faces->showContent();
}
