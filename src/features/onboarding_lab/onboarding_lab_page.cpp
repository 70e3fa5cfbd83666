#include "features/onboarding_lab/onboarding_lab_page.h"

#include "features/onboarding_lab/onboarding_lab_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kLabPopupWidth = 320;

KitLabel* labText(
    const QString& text, const TextSpec& spec, const KitInk& colour, Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = new KitLabel(text, spec, colour);
    label->setAlignment(align);
    return label;
}

} // namespace

OnboardingLabPage::OnboardingLabPage(OnboardingLabServices services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OnboardingLabPage"));
    _viewModel = new OnboardingLabViewModel(services.overPage(this), this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(this, column, 16, 24, 16, 32);
    Zoom::setSpacing(this, column, 20);

    column->addWidget(labText(QStringLiteral("See how setup works"), KitText::heading,
        ink(&AppTheme::txtPrimary), Qt::AlignHCenter));
    column->addWidget(
        labText(QStringLiteral("Walk through the real setup experience with example data, starting "
                               "from the very first screen. Nothing here touches your account."),
            KitText::body, ink(&AppTheme::txtSecondary), Qt::AlignHCenter));

    _start = new PrimaryButton(QStringLiteral("Start"));
    _start->setObjectName(QStringLiteral("onboarding-lab-start-button"));
    connect(_start, &PrimaryButton::activated, _viewModel, &OnboardingLabViewModel::start);
    column->addWidget(_start, 0, Qt::AlignHCenter);

    // The new-flow card.
    auto* flowCard = new ElegantCard(CardStyles::standard);
    flowCard->setObjectName(QStringLiteral("onboarding-lab-new-flow-card"));
    auto* flowRow = new QHBoxLayout;
    Zoom::setSpacing(this, flowRow, 16);
    auto* flowTexts = new QVBoxLayout;
    Zoom::setSpacing(this, flowTexts, 4);
    flowTexts->addWidget(labText(QStringLiteral("New flow"), KitText::subtitle, ink(&AppTheme::txtPrimary)));
    flowTexts->addWidget(
        labText(QStringLiteral("Walk the redesigned setup: fewer screens, tracking tables, and a "
                               "decisions table instead of the current steps."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    flowRow->addLayout(flowTexts, 1);
    _newFlow = new ElegantSwitch(true);
    connect(_newFlow, &ElegantSwitch::toggled, _viewModel, &OnboardingLabViewModel::setNewFlow);
    flowRow->addWidget(_newFlow, 0, Qt::AlignVCenter);
    flowCard->bodyLayout()->addLayout(flowRow);
    column->addWidget(flowCard);

    // The jump card.
    auto* jumpCard = new ElegantCard(CardStyles::standard);
    jumpCard->setObjectName(QStringLiteral("onboarding-lab-jump-card"));
    QVBoxLayout* jumpColumn = jumpCard->bodyLayout();
    Zoom::setSpacing(this, jumpColumn, 8);
    jumpColumn->addWidget(
        labText(QStringLiteral("Jump to a specific step"), KitText::subtitle, ink(&AppTheme::txtPrimary)));
    jumpColumn->addWidget(
        labText(QStringLiteral("Skip the beginning and land directly on one screen, as a chosen persona."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    auto* pills = new QWidget;
    auto* flow = new KitFlowLayout(pills, ZoomScope::px(this, 8), ZoomScope::px(this, 8));
    _personaPill = new ElegantDropdownButton({}, nullptr, DropdownButtonStyles::pill);
    _personaPill->setObjectName(QStringLiteral("onboarding-lab-persona-pill"));
    _personaPill->setCursor(Qt::PointingHandCursor);
    connect(_personaPill, &ElegantDropdownButton::activated, this, &OnboardingLabPage::openPersonaPopup);
    _phasePill = new ElegantDropdownButton({}, nullptr, DropdownButtonStyles::pill);
    _phasePill->setObjectName(QStringLiteral("onboarding-lab-phase-pill"));
    _phasePill->setCursor(Qt::PointingHandCursor);
    connect(_phasePill, &ElegantDropdownButton::activated, this, &OnboardingLabPage::openPhasePopup);
    _jump = new TextActionButton(QStringLiteral("Jump"));
    _jump->setObjectName(QStringLiteral("onboarding-lab-jump-button"));
    connect(_jump, &TextActionButton::activated, _viewModel, &OnboardingLabViewModel::jump);
    flow->addWidget(_personaPill);
    flow->addWidget(_phasePill);
    flow->addWidget(_jump);
    jumpColumn->addWidget(pills);
    column->addWidget(jumpCard);
    column->addStretch();

    AppScaffoldOptions options;
    options.scrollable = true;
    options.maxContentWidth = 720;
    AppScaffold::fill(this, QStringLiteral("See how setup works"), body, options);

    connect(_viewModel, &ViewModel::changed, this, &OnboardingLabPage::render);
    render();
}

OnboardingLabPage::~OnboardingLabPage()
{
    _viewModel->closed();
}

void OnboardingLabPage::render()
{
    const OnboardingLabState& state = _viewModel->state();
    _personaPill->setLabel(_viewModel->personaLabel());
    _personaPill->setIcon(static_cast<KitIcon>(state.persona.icon));
    _phasePill->setLabel(_viewModel->phaseLabel());
    _newFlow->setValue(state.newFlow);
}

void OnboardingLabPage::openPersonaPopup()
{
    QList<ElegantPopupItem<int>> items;
    for (const OnboardingLabChoice& choice : _viewModel->personaChoices()) {
        ElegantPopupItem<int> item { choice.position, choice.label, static_cast<KitIcon>(choice.icon) };
        item.selected = choice.selected;
        items << item;
    }
    ElegantPopupOptions options;
    options.menuWidth = kLabPopupWidth;
    const QPointer<OnboardingLabViewModel> vm(_viewModel);
    showElegantPopup<int>(
        _personaPill, items,
        [vm](const int& position) {
            if (vm)
                vm->choosePersona(position);
        },
        options);
}

void OnboardingLabPage::openPhasePopup()
{
    QList<ElegantPopupItem<int>> items;
    for (const OnboardingLabChoice& choice : _viewModel->phaseChoices()) {
        ElegantPopupItem<int> item { choice.position, choice.label, KitIcon::chevronRight };
        item.selected = choice.selected;
        items << item;
    }
    ElegantPopupOptions options;
    options.menuWidth = kLabPopupWidth;
    const QPointer<OnboardingLabViewModel> vm(_viewModel);
    showElegantPopup<int>(
        _phasePill, items,
        [vm](const int& position) {
            if (vm)
                vm->choosePhase(position);
        },
        options);
}
