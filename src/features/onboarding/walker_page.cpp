#include "features/onboarding/walker_page.h"

#include "account_state/change_feed.h"
#include "base/after_frame.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/goal_service.h"
#include "features/onboarding/card_tab_order.h"
#include "features/onboarding/category_review_panel.h"
#include "features/onboarding/keyed_slot.h"
#include "features/onboarding/research_confirm_card.h"
#include "features/onboarding/walker_view_model.h"
#include "navigation/back_step.h"
#include "net/dio_client.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/onboarding_skip_action.h"
#include "shell/page_top_bar.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/kit_label.h"
#include "ui/onboarding/ingestion_progress_strip.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/onboarding/onboarding_flavor_strip.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr qreal kMaxWidth = 1008;
constexpr qreal kInset = 24;

} // namespace

QCoro::Task<> walker::saveGoalCategory(QString goalId, QString category)
{
    // In a rehearsal the save goes to the rehearsal, never to the account.
    const std::shared_ptr<DioClient> client
        = onboarding::clientFor(onboarding::ClientKind::goalCategory, &DioClient::instance());
    const bool rehearsal = client.get() != &DioClient::instance();
    const GoalService goals(client.get());
    const Json fields { { "category", json::toStd(category) } };
    const std::optional<Goal> saved = co_await goals.updateGoal(goalId, fields);
    if (saved && !rehearsal)
        ChangeFeed::current().publish(ChangeKind::goal, goalId, ChangeWhat::updated);
}

OnboardingWalkerPage::OnboardingWalkerPage(OnboardingServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingWalkerPage"));
    // A click on the page's background takes the focus; no Tab stop, as
    // the page shows no focus of its own.
    setFocusPolicy(Qt::ClickFocus);
    if (!_services.afterFrame) {
        QPointer<OnboardingWalkerPage> page(this);
        _services.afterFrame = [page](std::function<void()> fn) {
            if (!page)
                return;
            // A walker left before the frame (Back led out while it loaded)
            // navigates no more: the step would take the person away again.
            afterFrame(page.data(), [page, fn = std::move(fn)] {
                if (page && page->isVisible())
                    fn();
            });
        };
    }
    _viewModel = new WalkerViewModel(_services.navigationFor(this), _services, this);
    // Back is the walker's own step (the previous beat), from every entry.
    back_step::offer(this, [this] { _viewModel->back(); });

    _faces = new LoadFaces;
    _loading = new QWidget;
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

    _substep = new QWidget;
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

    _faces->setLoadingFace(_loading);
    _faces->setContent(_substep);
    _faces->setFailedTitle(QStringLiteral("Something stalled."));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    // The step's own card carries the primary actions; the retry stays quiet.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &WalkerViewModel::retry);

    OnboardingProgressStrip::Options strip;
    strip.progress = WalkerProgress {}; // fed from the page's own read
    strip.userName = _services.currentUserName();
    _progress = new OnboardingProgressStrip(strip);

    OnboardingChromeShell::Options frame;
    frame.progressStrip = _progress;
    _ingestion = new IngestionProgressStrip(_viewModel->api());
    frame.ingestionStrip = _ingestion;
    frame.showBack = true;
    frame.onBack = [this] { _viewModel->back(); };
    frame.showSkipAction = true;
    auto* scroll = new CenteredScrollView(_faces, kMaxWidth, KitInsets::all(kInset));
    _chrome = new OnboardingChromeShell(scroll, frame, this);
    if (OnboardingSkipAction* skip = _chrome->skipAction()) {
        QPointer<WalkerViewModel> model(_viewModel);
        skip->setSkipNotice([model]() -> std::optional<OnboardingSkipAction::SkipNotice> {
            const WalkerCurrentSubstep* substep = model ? model->currentSubstep() : nullptr;
            const std::optional<walker::SkipNoticeText> text
                = substep ? walker::skipNoticeFor(*substep) : std::nullopt;
            if (!text)
                return std::nullopt;
            return OnboardingSkipAction::SkipNotice { text->title, text->message };
        });
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chrome);

    connect(_viewModel, &WalkerViewModel::changed, this, &OnboardingWalkerPage::render);
    render();
    _viewModel->start();
}

QWidget* OnboardingWalkerPage::currentView() const
{
    return _faces->currentFace();
}

QWidget* OnboardingWalkerPage::errorView() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->currentFace() : nullptr;
}

KitLabel* OnboardingWalkerPage::errorText() const
{
    QWidget* view = errorView();
    if (!view)
        return nullptr;
    for (KitLabel* label : view->findChildren<KitLabel*>()) {
        if (label->text() == _errorMessage)
            return label;
    }
    return nullptr;
}

void OnboardingWalkerPage::showPhase(LoadFaces::Phase phase, const QString& text)
{
    // Only the view shown counts for the scroll height (a stacked layout
    // otherwise takes the tallest, the skeleton).
    _loading->setSizePolicy(QSizePolicy::Preferred,
        phase == LoadFaces::Phase::loading ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    _substep->setSizePolicy(QSizePolicy::Preferred,
        phase == LoadFaces::Phase::content ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    _faces->setPhase(phase, text);
}

void OnboardingWalkerPage::render()
{
    const WalkerPageState& state = _viewModel->state();
    _chrome->setShowBack(state.backAvailable);
    if (state.walker)
        _progress->setProgress(state.walker->progress);
    switch (_viewModel->view()) {
    case WalkerView::loading:
        if (_faces->phase() != LoadFaces::Phase::loading)
            parkFocus();
        showPhase(LoadFaces::Phase::loading);
        return;
    case WalkerView::error:
        _errorMessage = state.shownError().value_or(QString());
        parkFocus();
        showPhase(LoadFaces::Phase::failed, _errorMessage);
        moveFocusIntoStep();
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
    if (key != _slot->key() || _faces->phase() != LoadFaces::Phase::content) {
        parkFocus();
        // A new card: the room a faded learning strip kept goes with the old.
        if (key != _slot->key())
            _ingestion->releaseHeldRoom();
    }
    _slot->show(key, [this](QWidget* parent) { return makeRendering(parent); });
    card_tab_order::placeMainButtonsLast(_slot);
    showPhase(LoadFaces::Phase::content);
    moveFocusIntoStep();
}

bool OnboardingWalkerPage::focusInStep() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || _faces->isAncestorOf(focus));
}

void OnboardingWalkerPage::parkFocus()
{
    if (focusInStep())
        setFocus(Qt::OtherFocusReason);
}

void OnboardingWalkerPage::moveFocusIntoStep()
{
    if (QApplication::focusWidget() != this)
        return;
    QWidget* face = _faces->phase() == LoadFaces::Phase::content ? _slot->child() : _faces->currentFace();
    if (!face)
        return;
    for (QWidget* w = face->nextInFocusChain(); w && w != face && face->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // A card still waiting for its data: Tab goes on into it from here.
    face->setFocus(Qt::OtherFocusReason);
}

void OnboardingWalkerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened in place of another page (the consent page's "Agree and
    // continue"), the walker holds the focus itself as it shows, so that it
    // goes on into the first card rather than to the top bar's first button.
    if (!event->spontaneous() && !focusInStep() && window()->isActiveWindow()) {
        setFocus(Qt::OtherFocusReason);
        moveFocusIntoStep();
    }
}

bool OnboardingWalkerPage::focusNextPrevChild(bool next)
{
    // A card may build a frame after it is shown (once its data arrives).
    card_tab_order::placeMainButtonsLast(_slot);
    return QWidget::focusNextPrevChild(next);
}

QWidget* OnboardingWalkerPage::makeRendering(QWidget* parent)
{
    const std::optional<walker::RenderDecision> decision = _viewModel->rendering();
    QPointer<WalkerViewModel> model(_viewModel);
    switch (decision->rendering) {
    case walker::Rendering::categoryReview:
        return new CategoryReviewPanel(
            _viewModel->state().reviews, walker::saveGoalCategory,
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
