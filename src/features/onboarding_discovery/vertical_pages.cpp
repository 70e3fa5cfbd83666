#include "features/onboarding_discovery/vertical_pages.h"

#include "base/async.h"
#include "data/onboarding/vertical_onboarding_provider.h"
#include "features/onboarding_discovery/choice_card.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/vertical_flow.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/page_top_bar.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/vertical_accents.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
using vertical_onboarding::Accent;

QColor accentColour(Accent accent)
{
    switch (accent) {
    case Accent::political:
        return QColor::fromRgba(VerticalAccents::political);
    case Accent::poultry:
        return QColor::fromRgba(VerticalAccents::poultry);
    case Accent::freestyle:
        break;
    }
    return QColor::fromRgba(VerticalAccents::freestyle);
}

KitLabel* centred(const QString& text, const TextSpec& spec, const KitInk& colour, QWidget* parent)
{
    auto* label = new KitLabel(text, spec, colour, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// A full-window onboarding frame around `content`.
QWidget* framed(QWidget* page, QWidget* content, bool showBack, std::function<void()> onBack, qreal maxWidth)
{
    OnboardingChromeShell::Options frame;
    frame.showBack = showBack;
    frame.onBack = std::move(onBack);
    frame.showSkipAction = true;
    auto* scroll = new CenteredScrollView(content, maxWidth, KitInsets::symmetric(32, 40));
    return new OnboardingChromeShell(scroll, frame, page);
}

void lay(QWidget* page, QWidget* child)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
}

struct Card {
    QString title;
    QString subtitle;
    KitIcon icon;
    QColor accent;
    std::function<void()> onTap;
};

// Two to a line with four or more cards (the vertical layout), else one per
// line across the width.
QWidget* cardGrid(const QList<Card>& cards)
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(grid, 12));
    const int columns = vertical_flow::columnsFor(int(cards.size()));
    const ChoiceCardLayout shape = columns == 2 ? ChoiceCardLayout::vertical : ChoiceCardLayout::horizontal;
    for (int i = 0; i < cards.size(); ++i) {
        const Card& card = cards.at(i);
        layout->addWidget(
            new ChoiceCard(card.title, card.subtitle, card.icon, card.accent, shape, card.onTap, grid),
            i / columns, i % columns);
    }
    return grid;
}
} // namespace

// --- The flow.

VerticalOnboardingFlow::VerticalOnboardingFlow(OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("VerticalOnboardingFlow"));
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(content);
    QPointer<VerticalOnboardingFlow> self(this);
    lay(this,
        framed(
            this, _faces, true,
            [self] {
                if (self)
                    self->goBack();
            },
            720));
    connect(
        &_services.vertical(), &VerticalOnboardingProvider::changed, this, &VerticalOnboardingFlow::render);
    render();
}

void VerticalOnboardingFlow::goBack()
{
    VerticalOnboardingProvider& provider = _services.vertical();
    if (!provider.state().verticalId) {
        _services.navigationFor(this).navigate(QStringLiteral("/post-auth-choice"));
        return;
    }
    provider.goBack();
}

void VerticalOnboardingFlow::render()
{
    VerticalOnboardingProvider& provider = _services.vertical();
    if (!provider.isHydrated()) {
        _faces->setLoading();
        return;
    }
    discovery_parts::clear(_column);
    _faces->showContent();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    const VerticalOnboardingState state = provider.state();
    const vertical_onboarding::VerticalConfig& config = provider.config();
    QPointer<VerticalOnboardingProvider> holder(&provider);
    QList<Card> cards;
    QString heading;
    std::optional<QString> line;
    switch (vertical_flow::stageFor(state, config)) {
    case vertical_flow::Stage::chooseVertical:
        heading = QStringLiteral("What kind of portfolio do you belong to?");
        line = QStringLiteral("Pick the one that fits best. We'll tailor your experience accordingly.");
        for (const vertical_onboarding::Vertical& vertical : config.verticals) {
            const QString id = vertical.id;
            cards << Card { vertical.label, vertical.description, choiceIcon(vertical.icon),
                accentColour(vertical.accent), [holder, id] {
                    if (holder)
                        holder->selectVertical(id);
                } };
        }
        break;
    case vertical_flow::Stage::step: {
        const vertical_onboarding::OnboardingStep* step = vertical_flow::currentStep(state, config);
        heading = step->title;
        line = step->subtitle;
        for (const vertical_onboarding::OnboardingOption& option : step->options) {
            const QString stepId = step->id;
            const QString optionId = option.id;
            cards << Card { option.label, option.description, choiceIcon(option.icon),
                accentColour(option.accent), [holder, stepId, optionId] {
                    if (holder)
                        holder->select(stepId, optionId);
                } };
        }
        break;
    }
    case vertical_flow::Stage::ready: {
        _column->addWidget(body);
        if (_leaving)
            return;
        _leaving = true;
        QPointer<VerticalOnboardingFlow> self(this);
        _services.runAfterFrame(this, [self] {
            if (self)
                self->_services.navigationFor(self).navigate(QStringLiteral("/onboarding/vertical/ready"));
        });
        return;
    }
    }
    column->addWidget(centred(heading, KitText::heading, ink(&AppTheme::txtPrimary), body));
    if (line) {
        Zoom::addSpacing(body, column, 12);
        column->addWidget(centred(*line, KitText::body, ink(&AppTheme::txtSecondary), body));
    }
    Zoom::addSpacing(body, column, 32);
    column->addWidget(cardGrid(cards));
    column->addStretch(1);
    _column->addWidget(body);
}

// --- The ready page.

OnboardingReadyPage::OnboardingReadyPage(OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingReadyPage"));
    const vertical_flow::Handoff handoff = vertical_flow::handoffFor(_services.vertical().state());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(
        centred(vertical_flow::readyTitle, KitText::heading, ink(&AppTheme::txtPrimary), content));
    Zoom::addSpacing(content, column, 16);
    column->addWidget(centred(handoff.line, KitText::body, ink(&AppTheme::txtSecondary), content));
    Zoom::addSpacing(content, column, 40);
    auto* button = new CleanButton(handoff.buttonText, CleanButtonVariant::primary, content);
    button->setObjectName(QStringLiteral("ready-proceed"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &CleanButton::activated, this, &OnboardingReadyPage::proceed);
    column->addWidget(button);
    column->addStretch(1);
    QPointer<OnboardingReadyPage> self(this);
    lay(this,
        framed(
            this, content, true,
            [self] {
                if (self)
                    self->goBack();
            },
            520));
}

void OnboardingReadyPage::proceed()
{
    if (_busy)
        return;
    _busy = true;
    runDetached(doProceed());
}

QCoro::Task<> OnboardingReadyPage::doProceed()
{
    QPointer<OnboardingReadyPage> guard(this);
    VerticalOnboardingProvider& provider = _services.vertical();
    const vertical_flow::Handoff handoff = vertical_flow::handoffFor(provider.state());
    provider.complete();
    if (handoff.marksIntroComplete) {
        try {
            const OnboardingWalkerApi api = _services.makeWalkerApi();
            co_await api.markIntroComplete();
        } catch (...) {
            // The walker reads the state again; the hand-over goes on.
        }
    }
    if (!guard)
        co_return;
    _services.navigationFor(this).navigate(handoff.route);
}

void OnboardingReadyPage::goBack()
{
    _services.vertical().goBack();
    _services.navigationFor(this).navigate(QStringLiteral("/onboarding/vertical"));
}

// --- The flow choice.

FlowChoicePage::FlowChoicePage(
    std::optional<QString> intended, OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _intended(vertical_flow::intendedRoute(intended))
{
    setObjectName(QStringLiteral("FlowChoicePage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        centred(QStringLiteral("Welcome back"), KitText::heading, ink(&AppTheme::txtPrimary), content));
    Zoom::addSpacing(content, column, 12);
    column->addWidget(centred(
        QStringLiteral(
            "We're prototyping a new onboarding flow on this build. Pick which one you'd like to try."),
        KitText::body, ink(&AppTheme::txtSecondary), content));
    Zoom::addSpacing(content, column, 32);
    QPointer<FlowChoicePage> self(this);
    column->addWidget(new ChoiceCard(
        QStringLiteral("Try the new flow"), QStringLiteral("Walk through the new portfolio-based onboarding"),
        KitIcon::sparkles, QColor::fromRgba(AppTheme::primary), ChoiceCardLayout::horizontal,
        [self] {
            if (self)
                self->tryNewFlow();
        },
        content));
    Zoom::addSpacing(content, column, 12);
    column->addWidget(new ChoiceCard(
        QStringLiteral("Use the existing flow"),
        QStringLiteral("Continue with the current onboarding as it is today"), KitIcon::home,
        AppTheme::txtSecondary(this), ChoiceCardLayout::horizontal,
        [self] {
            if (self)
                self->useExistingFlow();
        },
        content));
    column->addStretch(1);
    auto* scroll = new CenteredScrollView(content, 520, KitInsets::symmetric(32, 40));
    OnboardingChromeShell::Options frame;
    frame.showSkipAction = true;
    lay(this, new OnboardingChromeShell(scroll, frame, this));
}

void FlowChoicePage::tryNewFlow()
{
    _services.vertical().reset();
    _services.navigationFor(this).navigate(QStringLiteral("/onboarding/welcome"));
}

void FlowChoicePage::useExistingFlow()
{
    _services.navigationFor(this).navigate(_intended);
}

// --- The stub landing.

StubLandingPage::StubLandingPage(OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("StubLandingPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new PageTopBar(this);
    bar->setShowBack(false);
    outer->addWidget(bar);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CenteredScrollView(content, 560, KitInsets::all(32)), 1);
    connect(&_services.vertical(), &VerticalOnboardingProvider::changed, this, &StubLandingPage::render);
    render();
}

void StubLandingPage::resetAndStartOver()
{
    _services.vertical().reset();
    _services.navigationFor(this).navigate(QStringLiteral("/post-auth-choice"));
}

void StubLandingPage::render()
{
    discovery_parts::clear(_column);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(centred(
        QStringLiteral("Your dashboard is being built"), KitText::heading, ink(&AppTheme::txtPrimary), body));
    Zoom::addSpacing(body, column, 12);
    column->addWidget(centred(QStringLiteral("Iteration 1 placeholder. The real landing arrives later."),
        KitText::body, ink(&AppTheme::txtSecondary), body));
    Zoom::addSpacing(body, column, 32);
    auto* box = new ElegantCard(body);
    box->setObjectName(QStringLiteral("stub-summary"));
    box->setPadding(KitInsets::all(24));
    QVBoxLayout* boxColumn = box->bodyLayout();
    boxColumn->addWidget(new KitLabel(
        QStringLiteral("WHAT YOU PICKED"), TextSpec { 12, 500, 1.0, 1.4 }, ink(&AppTheme::txtTertiary), box));
    Zoom::addSpacing(box, boxColumn, 16);
    VerticalOnboardingProvider& provider = _services.vertical();
    const QList<std::pair<QString, QString>> rows
        = vertical_flow::selectionRows(provider.state(), provider.config());
    if (rows.isEmpty())
        boxColumn->addWidget(new KitLabel(
            QStringLiteral("No selections recorded."), KitText::body, ink(&AppTheme::txtSecondary), box));
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            Zoom::addSpacing(box, boxColumn, 12);
        auto* row = new QHBoxLayout;
        auto* label = new KitLabel(rows.at(i).first, KitText::small, ink(&AppTheme::txtSecondary), box);
        label->setFixedWidth(ZoomScope::px(box, 100));
        row->addWidget(label, 0, Qt::AlignTop);
        auto* value = new KitLabel(rows.at(i).second, KitText::body, ink(&AppTheme::txtPrimary), box);
        value->setObjectName(QStringLiteral("stub-value"));
        row->addWidget(value, 1);
        boxColumn->addLayout(row);
    }
    column->addWidget(box);
    Zoom::addSpacing(body, column, 24);
    auto* reset = new CleanButton(QStringLiteral("Reset and start over"), CleanButtonVariant::outline, body);
    reset->setObjectName(QStringLiteral("stub-reset"));
    reset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(reset, &CleanButton::activated, this, &StubLandingPage::resetAndStartOver);
    column->addWidget(reset);
    column->addStretch(1);
    _column->addWidget(body);
}
