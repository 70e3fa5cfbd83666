#include "features/onboarding/walker_page.h"

#include "base/after_frame.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/goal_service.h"
#include "features/onboarding/category_review_panel.h"
#include "features/onboarding/keyed_slot.h"
#include "features/onboarding/research_confirm_card.h"
#include "features/onboarding/walker_view_model.h"
#include "net/dio_client.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/page_top_bar.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/ingestion_progress_strip.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/onboarding/onboarding_flavor_strip.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr qreal kMaxWidth = 1008;
constexpr qreal kInset = 24;

QCoro::Task<> saveGoalCategory(QString goalId, QString category)
{
    // In a rehearsal the save goes to the rehearsal, never to the account.
    const std::shared_ptr<DioClient> client
        = onboarding::clientFor(onboarding::ClientKind::goalCategory, &DioClient::instance());
    const GoalService goals(client.get());
    const Json fields { { "category", json::toStd(category) } };
    co_await goals.updateGoal(goalId, fields);
}

} // namespace

OnboardingWalkerPage::OnboardingWalkerPage(OnboardingServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingWalkerPage"));
    setFocusPolicy(Qt::StrongFocus);
    if (!_services.afterFrame) {
        QPointer<OnboardingWalkerPage> page(this);
        _services.afterFrame = [page](std::function<void()> fn) {
            if (page)
                afterFrame(page.data(), std::move(fn));
        };
    }
    _viewModel = new WalkerViewModel(_services.navigationFor(this), _services, this);

    auto* body = new QWidget;
    _stack = new QStackedLayout(body);

    _loading = new QWidget(body);
    _loading->setObjectName(QStringLiteral("walker-loading"));
    auto* loadingColumn = new QVBoxLayout(_loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(new OnboardingSkeleton(_loading));
    std::optional<FlavorPersona> flavor;
    if (const std::optional<PersonaRole> persona = _services.persona();
        persona && !persona->flavorLines.isEmpty())
        flavor = FlavorPersona { persona->id, persona->flavorLines };
    if (flavor)
        loadingColumn->addWidget(new OnboardingFlavorStrip(
            flavor, OnboardingFlavorStrip::defaultInterval, OnboardingTimers::system(), {}, _loading));
    loadingColumn->addStretch(1);
    _stack->addWidget(_loading);

    _substep = new QWidget(body);
    _substep->setObjectName(QStringLiteral("walker-substep"));
    auto* substepColumn = new QVBoxLayout(_substep);
    substepColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_substep, substepColumn, 12);
    _title = new KitLabel(QString(), KitText::heading, ink(&AppTheme::txtPrimary), _substep);
    _title->setAlignment(Qt::AlignHCenter);
    substepColumn->addWidget(_title);
    _description = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary), _substep);
    _description->setAlignment(Qt::AlignHCenter);
    substepColumn->addWidget(_description);
    _slot = new KeyedSlot(_substep);
    substepColumn->addWidget(_slot);
    substepColumn->addStretch(1);
    _stack->addWidget(_substep);

    _errorView = new QWidget(body);
    _errorView->setObjectName(QStringLiteral("walker-error"));
    auto* errorColumn = new QVBoxLayout(_errorView);
    errorColumn->addStretch(1);
    auto* heading = new KitLabel(
        QStringLiteral("Something stalled."), KitText::heading, ink(&AppTheme::txtPrimary), _errorView);
    heading->setAlignment(Qt::AlignHCenter);
    errorColumn->addWidget(heading);
    _errorText = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary), _errorView);
    _errorText->setAlignment(Qt::AlignHCenter);
    errorColumn->addWidget(_errorText);
    auto* retry = new TextActionButton(QStringLiteral("Retry"), _errorView);
    retry->setObjectName(QStringLiteral("walker-retry"));
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    _stack->addWidget(_errorView);
    connect(retry, &TextActionButton::activated, _viewModel, &WalkerViewModel::retry);

    OnboardingProgressStrip::Options strip;
    strip.progress = WalkerProgress {}; // fed from the page's own read
    strip.userName = _services.currentUserName();
    _progress = new OnboardingProgressStrip(strip);

    OnboardingChromeShell::Options frame;
    frame.progressStrip = _progress;
    frame.ingestionStrip = new IngestionProgressStrip(_viewModel->api());
    frame.showBack = true;
    frame.onBack = [this] { _viewModel->back(); };
    frame.showSkipAction = true;
    auto* scroll = new CenteredScrollView(body, kMaxWidth, KitInsets::all(kInset));
    _chrome = new OnboardingChromeShell(scroll, frame, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chrome);

    connect(_viewModel, &WalkerViewModel::changed, this, &OnboardingWalkerPage::render);
    render();
    _viewModel->start();
}

QWidget* OnboardingWalkerPage::currentView() const
{
    return _stack->currentWidget();
}

void OnboardingWalkerPage::showView(QWidget* view)
{
    // Only the view shown counts for the scroll height (a stacked layout
    // otherwise takes the tallest, the skeleton).
    for (QWidget* each : { _loading, _substep, _errorView })
        each->setSizePolicy(
            QSizePolicy::Preferred, each == view ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    _stack->setCurrentWidget(view);
}

void OnboardingWalkerPage::render()
{
    const WalkerPageState& state = _viewModel->state();
    _chrome->topBar()->setShowBack(state.backAvailable);
    if (state.walker)
        _progress->setProgress(state.walker->progress);
    switch (_viewModel->view()) {
    case WalkerView::loading:
        showView(_loading);
        return;
    case WalkerView::error:
        _errorText->setText(state.error.value_or(QString()));
        showView(_errorView);
        return;
    case WalkerView::substep:
        break;
    }
    const WalkerCurrentSubstep* substep = _viewModel->currentSubstep();
    _title->setText(substep->title.value_or(QString()));
    _title->setVisible(substep->title.has_value() && !substep->title->isEmpty());
    _description->setText(substep->description.value_or(QString()));
    _description->setVisible(substep->description && !substep->description->isEmpty());
    const std::optional<walker::RenderDecision> decision = _viewModel->rendering();
    QString key = decision->key;
    // A card other than the text card is made afresh after each successful
    // commit; after a failed one (and Retry) it is kept with its picks.
    if (decision->rendering == walker::Rendering::moduleCard && !key.startsWith(u"text-edit-"))
        key += QLatin1Char('#') + QString::number(state.commits);
    _slot->show(key, [this](QWidget* parent) { return makeRendering(parent); });
    showView(_substep);
}

QWidget* OnboardingWalkerPage::makeRendering(QWidget* parent)
{
    const std::optional<walker::RenderDecision> decision = _viewModel->rendering();
    QPointer<WalkerViewModel> model(_viewModel);
    switch (decision->rendering) {
    case walker::Rendering::categoryReview:
        return new CategoryReviewPanel(
            _viewModel->state().reviews, saveGoalCategory,
            [model] {
                if (model)
                    QMetaObject::invokeMethod(
                        model.data(), &WalkerViewModel::reviewsResolved, Qt::QueuedConnection);
            },
            parent);
    case walker::Rendering::research: {
        // Shown until the hand-over to the research page; it still asks
        // for its generation once.
        const WalkerCurrentSubstep* substep = _viewModel->currentSubstep();
        return new ResearchConfirmCard(
            _services.makeWalkerApi(), substep->moduleId, substep->substepId, decision->title,
            substep->description, _services.persona(),
            [model] {
                if (model)
                    QMetaObject::invokeMethod(model.data(), &WalkerViewModel::retry, Qt::QueuedConnection);
            },
            parent);
    }
    case walker::Rendering::skeleton:
        // Handed over to its page once this frame is drawn.
        return new OnboardingSkeleton(parent);
    case walker::Rendering::introExplainer: {
        OnboardingCardFrame::Options options;
        options.heading = decision->title;
        options.rationale
            = QStringLiteral("We've got the basics from your earlier selections. Tap below and we'll "
                             "move on to what we've found about you.");
        options.primaryText = QStringLiteral("Let's go");
        options.objectName = QStringLiteral("intro-explainer");
        auto* card = new OnboardingCardFrame(options, parent);
        connect(card, &OnboardingCardFrame::primaryActivated, _viewModel, &WalkerViewModel::introContinue);
        return card;
    }
    case walker::Rendering::unknownBanner: {
        OnboardingCardFrame::Options options;
        options.heading = QStringLiteral("This step needs an update.");
        options.rationale = QStringLiteral("Skip it for now and carry on. Nothing important is lost.");
        options.primaryText = QStringLiteral("Skip for now");
        options.objectName = QStringLiteral("unknown-substep-banner");
        auto* banner = new OnboardingCardFrame(options, parent);
        connect(banner, &OnboardingCardFrame::primaryActivated, _viewModel, &WalkerViewModel::skipUnknown);
        return banner;
    }
    case walker::Rendering::moduleCard:
        return SubstepRendererRegistry::instance().build(
            parent, *decision->descriptor, [model](const SubstepResult& result) {
                if (!model)
                    return;
                // Queued: the card goes when the commit starts, not inside
                // its own click.
                QMetaObject::invokeMethod(
                    model.data(),
                    [model, result] {
                        if (model)
                            model->commit(result);
                    },
                    Qt::QueuedConnection);
            });
    }
    return nullptr;
}

void OnboardingWalkerPage::keyPressEvent(QKeyEvent* event)
{
    const bool altLeft = event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier;
    if (altLeft || event->key() == Qt::Key_Back) {
        _viewModel->back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingWalkerPage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton) {
        _viewModel->back();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
