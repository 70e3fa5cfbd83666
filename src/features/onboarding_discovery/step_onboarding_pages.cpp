#include "features/onboarding_discovery/step_onboarding_pages.h"

#include "auth/auth_service.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/step_onboarding_view.h"
#include "net/dio_client.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/onboarding_step_list_skeleton.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace step_onboarding;

namespace {
OnboardingRepository sharedRepository(const std::optional<OnboardingRepository>& given)
{
    return given ? *given : OnboardingRepository(&DioClient::instance());
}

ElegantTone toneOf(step_view::Tone tone)
{
    switch (tone) {
    case step_view::Tone::success:
        return ElegantTone::success;
    case step_view::Tone::warning:
        return ElegantTone::warning;
    case step_view::Tone::error:
        return ElegantTone::critical;
    case step_view::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

ElegantTone toneOf(OnboardingStepState state)
{
    switch (state) {
    case OnboardingStepState::completed:
        return ElegantTone::success;
    case OnboardingStepState::failed:
        return ElegantTone::critical;
    case OnboardingStepState::skipped:
    case OnboardingStepState::pending:
    case OnboardingStepState::inProgress:
        break;
    }
    return ElegantTone::neutral;
}

// A status box: its icon and message, and for a failed step its buttons.
QWidget* statusBox(const step_view::StepBody& body, std::function<void()> retry, std::function<void()> skip,
    bool submitting, QWidget* parent)
{
    auto* box = new ElegantCard(parent);
    box->setObjectName(QStringLiteral("step-status"));
    box->setRadius(8);
    box->setPadding(KitInsets::all(12));
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(box, row, 10);
    const KitIcon icon = body.kind == step_view::BodyKind::completed ? KitIcon::checkCircle
        : body.kind == step_view::BodyKind::failed                   ? KitIcon::xCircle
        : body.kind == step_view::BodyKind::skipped                  ? KitIcon::chevronRight
                                                                     : KitIcon::refresh;
    const KitInk colour = body.kind == step_view::BodyKind::completed ? fixedInk(AppTheme::checkGreen)
        : body.kind == step_view::BodyKind::failed                    ? fixedInk(AppTheme::errorRed)
                                                                      : ink(&AppTheme::txtSecondary);
    row->addWidget(new KitIconView(icon, 18, colour, box));
    row->addWidget(new KitLabel(body.message, KitText::small, colour, box), 1);
    box->bodyLayout()->addLayout(row);
    if (body.kind == step_view::BodyKind::failed && (body.offersRetry || body.offersSkip)) {
        auto* actions = new QHBoxLayout;
        if (body.offersRetry) {
            auto* again = new PrimaryButton(QStringLiteral("Retry"), box);
            again->setObjectName(QStringLiteral("step-retry"));
            again->setEnabled(!submitting);
            QObject::connect(again, &PrimaryButton::activated, box, retry);
            actions->addWidget(again, 1);
        }
        if (body.offersSkip) {
            auto* later = new TextActionButton(QStringLiteral("Skip"), box);
            later->setObjectName(QStringLiteral("step-failed-skip"));
            later->setEnabled(!submitting);
            QObject::connect(later, &TextActionButton::activated, box, skip);
            actions->addWidget(later, 1);
        }
        box->bodyLayout()->addLayout(actions);
    }
    return box;
}
} // namespace

// ----- The summary's load.

OnboardingSummaryModel::OnboardingSummaryModel(
    Fetch fetch, OnboardingTimers& timers, std::chrono::milliseconds followUpAfter, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
    , _timers(timers)
    , _followUpAfter(followUpAfter)
{ }

OnboardingSummaryModel::~OnboardingSummaryModel()
{
    if (_timer)
        _timers.cancel(_timer);
}

QCoro::Task<> OnboardingSummaryModel::load(bool isRetry)
{
    QPointer<OnboardingSummaryModel> guard(this);
    std::optional<OnboardingSummary> summary;
    QString failure;
    try {
        auto call = _fetch();
        summary = co_await std::move(call);
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (!guard)
        co_return;
    if (!summary) {
        // The follow-up only adds the supporter card: its failure keeps the
        // page that the first load brought.
        if (isRetry && _summary)
            co_return;
        _error = QStringLiteral("Failed to load summary: ") + failure;
        _loading = false;
        Q_EMIT changed();
        co_return;
    }
    _summary = summary;
    _loading = false;
    _error.reset();
    Q_EMIT changed();
    if (!isRetry && !summary->supporterCard && !_timer) {
        _timer = _timers.start(_followUpAfter, this, [guard] {
            if (!guard)
                return;
            guard->_timer = 0;
            runDetached(guard->load(true));
        });
    }
}

// ----- The step-based onboarding page.

OnboardingStepsPage::OnboardingStepsPage(OnboardingDiscoveryServices services,
    std::optional<OnboardingRepository> repository, step_onboarding::TimerFactory timers, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingStepsPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingDiscoveryServices profileServices = _services;
    OnboardingProvider::ProfileFetch profile = [profileServices]() -> QCoro::Task<std::optional<Json>> {
        const OnboardingDiscoveryServices s = profileServices;
        co_return co_await s.readProfile();
    };
    _provider = new OnboardingProvider(sharedRepository(repository), profile, std::move(timers), this);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    Zoom::setMargins(this, bar, 24, 12, 24, 0);
    bar->addStretch(1);
    auto* options = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Onboarding options"), this);
    options->setObjectName(QStringLiteral("onboarding-options"));
    QPointer<OnboardingStepsPage> self(this);
    QPointer<ElegantIconButton> anchor(options);
    connect(options, &ElegantIconButton::activated, this, [self, anchor] {
        if (!self || !anchor)
            return;
        const QList<ElegantPopupItem<QString>> items {
            { QStringLiteral("skip_now"), QStringLiteral("Skip for now") },
            { QStringLiteral("dont_show"), QStringLiteral("Don't show again") },
        };
        ElegantPopupOptions placement;
        placement.align = PopupAlign::end;
        showElegantPopup<QString>(
            anchor, items,
            [self](const QString& value) {
                if (!self)
                    return;
                if (value == u"skip_now")
                    self->skipForNow();
                else if (value == u"dont_show")
                    self->dontShowAgain();
            },
            placement);
    });
    bar->addWidget(options);
    outer->addLayout(bar);
    outer->addWidget(new CenteredScrollView(content, 720, KitInsets::symmetric(24, 20)), 1);
    connect(_provider, &OnboardingProvider::changed, this, &OnboardingStepsPage::render);
    render();
    runDetached(_provider->initialize());
}

OnboardingStepsPage::~OnboardingStepsPage()
{
    _provider->dispose();
}

void OnboardingStepsPage::render()
{
    if (_input)
        _typed = _input->field()->text();
    const std::optional<OnboardingStatus>& status = _provider->status();
    if (status && status->overallStatus == OnboardingState::completed && !_leaving) {
        _leaving = true;
        QPointer<OnboardingStepsPage> self(this);
        _services.runAfterFrame(this, [self] {
            if (self)
                self->_services.navigationFor(self).navigate(QStringLiteral("/onboarding/summary"));
        });
    }
    discovery_parts::clear(_column);
    _input = nullptr;
    QPointer<OnboardingStepsPage> self(this);
    if (_provider->isLoading()) {
        _column->addWidget(new OnboardingSkeleton);
        auto* line = new KitLabel(
            QStringLiteral("Loading onboarding…"), KitText::small, ink(&AppTheme::txtTertiary));
        line->setAlignment(Qt::AlignHCenter);
        _column->addWidget(line);
        _column->addStretch(1);
        return;
    }
    if (step_view::showsErrorState(*_provider)) {
        _column->addWidget(discovery_parts::errorView(
            QStringLiteral("Something went wrong"), _provider->error().value_or(QString()), [self] {
                if (self)
                    runDetached(self->_provider->initialize());
            }));
        _column->addStretch(1);
        return;
    }
    const QList<OnboardingStep> steps = _provider->steps();
    if (_provider->config() && status) {
        auto* header = new QWidget;
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        auto* top = new QHBoxLayout;
        top->addWidget(new KitLabel(QStringLiteral("Setup Progress"), KitText::subtitle,
                           ink(&AppTheme::txtPrimary), header),
            1);
        auto* percent = new KitLabel(step_view::percentText(_provider->progress()), KitText::subtitle,
            fixedInk(AppTheme::primary), header);
        percent->setObjectName(QStringLiteral("onboarding-percent"));
        top->addWidget(percent);
        column->addLayout(top);
        auto* chips = new QHBoxLayout;
        Zoom::setSpacing(header, chips, 6);
        for (int i = 0; i < steps.size(); ++i) {
            const StepStatus stepStatus = status->getStepStatus(steps.at(i).id);
            const bool current = status->currentStepId == steps.at(i).id;
            auto* chip = new ElegantToneChip(QStringLiteral("%1 %2").arg(i + 1).arg(steps.at(i).title),
                current ? ElegantTone::info : toneOf(stepStatus.status), current, header);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
        _column->addWidget(header);
        Zoom::addSpacing(this, _column, 16);
    }
    if (!steps.isEmpty() && status) {
        const std::optional<OnboardingStep> shown = step_view::stepToShow(steps, *status);
        if (shown) {
            _column->addWidget(stepCard(*shown));
        } else {
            auto* done = new ElegantCard;
            done->setObjectName(QStringLiteral("onboarding-all-done"));
            done->setPadding(KitInsets::all(24));
            done->bodyLayout()->addWidget(
                new KitIconView(KitIcon::checkCircle, 32, fixedInk(AppTheme::checkGreen), done), 0,
                Qt::AlignHCenter);
            done->bodyLayout()->addWidget(new KitLabel(QStringLiteral("All steps complete!"), KitText::title,
                                              ink(&AppTheme::txtPrimary), done),
                0, Qt::AlignHCenter);
            done->bodyLayout()->addWidget(new KitLabel(QStringLiteral("Taking you to your dashboard..."),
                                              KitText::small, ink(&AppTheme::txtSecondary), done),
                0, Qt::AlignHCenter);
            _column->addWidget(done);
        }
    }
    _column->addStretch(1);
}

QWidget* OnboardingStepsPage::stepCard(const OnboardingStep& step)
{
    const StepStatus status = _provider->getStepStatus(step.id);
    const bool submitting = _provider->isSubmitting();
    const step_view::StepBody body
        = step_view::bodyFor(step, status, status.status == OnboardingStepState::failed);
    QPointer<OnboardingStepsPage> self(this);
    const QString id = step.id;
    auto* card = new ElegantCard;
    card->setObjectName(QStringLiteral("onboarding-step-") + step.id);
    card->setPadding(KitInsets::all(20));
    auto* inner = card->bodyLayout();
    Zoom::setSpacing(card, inner, 10);
    auto* head = new QHBoxLayout;
    head->addWidget(new KitLabel(step.title, KitText::title, ink(&AppTheme::txtPrimary), card), 1);
    if (step_view::headerSkip(step, status)) {
        auto* skipButton = new TextActionButton(QStringLiteral("Skip"), card);
        skipButton->setObjectName(QStringLiteral("step-skip"));
        skipButton->setEnabled(!submitting);
        connect(skipButton, &TextActionButton::activated, this, [self, id] {
            if (self)
                self->skip(id);
        });
        head->addWidget(skipButton);
    }
    inner->addLayout(head);
    if (step.description && !step.description->isEmpty())
        inner->addWidget(new KitLabel(*step.description, KitText::small, ink(&AppTheme::txtSecondary), card));
    switch (body.kind) {
    case step_view::BodyKind::input: {
        const bool intro = step.id == u"introduction";
        const QString initial = intro ? _provider->introductionPrefill().value_or(QString()) : QString();
        const QString key = QStringLiteral("input-") + step.id + QLatin1Char('-') + initial;
        if (key != _inputKey) {
            // A new prefill replaces what the field held.
            _inputKey = key;
            _typed = initial;
        }
        OnboardingInputField::Options options;
        options.label = step_view::inputLabel(step.id);
        options.hint = step_view::inputHint(step.id);
        options.note = step_view::inputNote(step.id);
        options.maxLines = 5;
        options.initialText = _typed;
        options.canSubmit = !intro
            || step_view::introductionCanSubmit(
                _provider->onboardingPlatforms(), _provider->linkedinUsername());
        if (intro) {
            auto* extra = new QWidget;
            auto* column = new QVBoxLayout(extra);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new KitLabel(QStringLiteral("Which platforms should we analyze?"),
                KitText::small, ink(&AppTheme::txtPrimary), extra));
            auto* row = new QHBoxLayout;
            for (const auto& [key, label] :
                { std::pair { "twitter", "Twitter / X" }, std::pair { "linkedin", "LinkedIn" } }) {
                const QString platform = QString::fromLatin1(key);
                const bool chosen = _provider->onboardingPlatforms().contains(platform);
                auto* chip = new TextActionButton(QString::fromUtf8(label), extra,
                    chosen ? TextActionButtonStyles::accent : TextActionButtonStyles::standard);
                chip->setObjectName(QStringLiteral("platform-") + platform);
                if (chosen)
                    chip->setIcon(KitIcon::check);
                connect(chip, &TextActionButton::activated, this, [self, platform] {
                    if (self)
                        self->_provider->togglePlatform(platform);
                });
                row->addWidget(chip);
            }
            row->addStretch(1);
            column->addLayout(row);
            if (_provider->onboardingPlatforms().contains(QStringLiteral("linkedin"))) {
                auto* name = new ElegantTextField(extra);
                name->setObjectName(QStringLiteral("linkedin-username"));
                name->setHint(QStringLiteral("LinkedIn username (e.g. johndoe)"));
                name->setText(_provider->linkedinUsername().value_or(QString()));
                connect(name, &ElegantTextField::textChanged, this, [self](const QString& text) {
                    if (!self)
                        return;
                    self->_provider->setLinkedinUsername(text);
                    if (self->_input)
                        self->_input->setCanSubmit(step_view::introductionCanSubmit(
                            self->_provider->onboardingPlatforms(), self->_provider->linkedinUsername()));
                });
                column->addWidget(name);
                column->addWidget(new KitLabel(
                    QStringLiteral("Enter your LinkedIn username so we can analyze your profile"),
                    KitText::captionLight, ink(&AppTheme::txtTertiary), extra));
            }
            options.extra = extra;
        }
        auto* field = new OnboardingInputField(
            options,
            [self, id](const QString& text) {
                if (self
                    && step_view::stepToShow(
                        self->_provider->steps(), self->_provider->status().value_or(OnboardingStatus {})))
                    self->submitInput(id, text);
            },
            card);
        field->setObjectName(key);
        field->setLoading(submitting);
        _input = field;
        inner->addWidget(field);
        break;
    }
    case step_view::BodyKind::startsByItself: {
        auto* notice = new KitLabel(QStringLiteral("This step will start automatically"), KitText::small,
            ink(&AppTheme::infoClr), card);
        notice->setObjectName(QStringLiteral("step-starts-by-itself"));
        inner->addWidget(notice);
        break;
    }
    case step_view::BodyKind::processing:
    case step_view::BodyKind::completed:
    case step_view::BodyKind::failed:
    case step_view::BodyKind::skipped:
        inner->addWidget(statusBox(
            body,
            [self, id] {
                if (self)
                    self->retry(id);
            },
            [self, id] {
                if (self)
                    self->skip(id);
            },
            submitting, card));
        if (body.showsSubsteps) {
            for (const SubstepStatus& substep : status.substeps) {
                auto* row = new QHBoxLayout;
                row->addWidget(new KitLabel(step_view::substepTitle(substep), KitText::small,
                                   ink(&AppTheme::txtPrimary), card),
                    1);
                row->addWidget(new ElegantToneChip(
                    step_view::statusLabel(substep.status), toneOf(substep.status), false, card));
                inner->addLayout(row);
                if (substep.status == OnboardingStepState::failed && substep.error
                    && !substep.error->isEmpty()) {
                    auto* error
                        = new KitLabel(*substep.error, KitText::small, fixedInk(AppTheme::errorRed), card);
                    error->setMaxLines(2);
                    inner->addWidget(error);
                }
            }
        }
        break;
    }
    return card;
}

QCoro::Task<> OnboardingStepsPage::runAction(QCoro::Task<bool> action, QString fallback)
{
    QPointer<OnboardingStepsPage> guard(this);
    const bool ok = co_await std::move(action);
    if (!guard || ok)
        co_return;
    _services.presenter.error(_provider->error().value_or(fallback));
}

void OnboardingStepsPage::submitInput(const QString& stepId, const QString& text)
{
    const Json data = step_view::submitData(
        stepId, text, _provider->onboardingPlatforms(), _provider->linkedinUsername());
    runDetached(runAction(_provider->submitStep(stepId, data), QStringLiteral("Failed to submit")));
}

void OnboardingStepsPage::retry(const QString& stepId)
{
    runDetached(runAction(_provider->retryStep(stepId), QStringLiteral("Failed to retry step")));
}

void OnboardingStepsPage::skip(const QString& stepId)
{
    runDetached(runAction(_provider->skipStep(stepId), QStringLiteral("Failed to skip step")));
}

void OnboardingStepsPage::skipForNow()
{
    const NavigationContext navigation = _services.navigationFor(this);
    navigation.navigate(RoleBasedNavigation::homeForBreakpoint(navigation));
}

void OnboardingStepsPage::dontShowAgain()
{
    QPointer<OnboardingStepsPage> self(this);
    runDetached([](QPointer<OnboardingStepsPage> page) -> QCoro::Task<> {
        const bool ok = co_await page->_provider->completeOnboarding();
        if (!page)
            co_return;
        if (!ok) {
            page->_services.presenter.error(
                page->_provider->error().value_or(QStringLiteral("Failed to complete onboarding")));
            co_return;
        }
        page->skipForNow();
    }(self));
}

// ----- The summary page.

OnboardingSummaryPage::OnboardingSummaryPage(OnboardingDiscoveryServices services,
    std::optional<OnboardingRepository> repository, OnboardingTimers& timers, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingSummaryPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingRepository repo = sharedRepository(repository);
    _model
        = new OnboardingSummaryModel([repo]() -> QCoro::Task<OnboardingSummary> { return repo.getSummary(); },
            timers, std::chrono::seconds(4), this);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CenteredScrollView(content, 720, KitInsets::symmetric(24, 20)));
    connect(_model, &OnboardingSummaryModel::changed, this, &OnboardingSummaryPage::render);
    render();
    runDetached(_model->load());
}

void OnboardingSummaryPage::goHome()
{
    QPointer<OnboardingSummaryPage> self(this);
    runDetached([](QPointer<OnboardingSummaryPage> page) -> QCoro::Task<> {
        const NavigationContext navigation = page->_services.navigationFor(page);
        const QString route = co_await RoleBasedNavigation::getHomeRoute(navigation, AuthService::instance());
        if (page)
            page->_services.navigationFor(page).navigate(route);
    }(self));
}

void OnboardingSummaryPage::render()
{
    discovery_parts::clear(_column);
    QPointer<OnboardingSummaryPage> self(this);
    if (_model->loading()) {
        _column->addWidget(new OnboardingStepListSkeleton(5));
        _column->addStretch(1);
        return;
    }
    if (_model->error()) {
        auto* view
            = discovery_parts::errorView(QStringLiteral("Could not load summary"), *_model->error(), [self] {
                  if (self)
                      runDetached(self->_model->load());
              });
        _column->addWidget(view);
        auto* anyway = new PrimaryButton(QStringLiteral("Continue Anyway"));
        anyway->setObjectName(QStringLiteral("summary-continue-anyway"));
        connect(anyway, &PrimaryButton::activated, this, &OnboardingSummaryPage::goHome);
        _column->addWidget(anyway, 0, Qt::AlignHCenter);
        _column->addStretch(1);
        return;
    }
    const OnboardingSummary& summary = *_model->summary();
    auto* success = new ElegantCard;
    success->setPadding(KitInsets::all(24));
    auto* inner = success->bodyLayout();
    Zoom::setSpacing(success, inner, 8);
    inner->addWidget(new KitIconView(KitIcon::checkCircle, 36, fixedInk(AppTheme::checkGreen), success), 0,
        Qt::AlignHCenter);
    auto* title = new KitLabel(
        QStringLiteral("You're all set!"), KitText::heading, fixedInk(AppTheme::checkGreen), success);
    title->setAlignment(Qt::AlignHCenter);
    inner->addWidget(title);
    auto* line = new KitLabel(QStringLiteral("Your account has been configured and is ready to use."),
        KitText::small, ink(&AppTheme::txtSecondary), success);
    line->setAlignment(Qt::AlignHCenter);
    inner->addWidget(line);
    auto* badges = new QHBoxLayout;
    badges->addStretch(1);
    for (const step_view::Badge& badge : step_view::summaryBadges(summary))
        badges->addWidget(new ElegantToneChip(badge.label, toneOf(badge.tone), false, success));
    badges->addStretch(1);
    inner->addLayout(badges);
    _column->addWidget(success);
    if (!summary.steps.isEmpty()) {
        Zoom::addSpacing(this, _column, 16);
        _column->addWidget(
            new KitLabel(QStringLiteral("SETUP SUMMARY"), KitText::overline, ink(&AppTheme::txtTertiary)));
        for (const OnboardingStepSummary& step : summary.steps) {
            auto* item = new ElegantCard;
            item->setPadding(KitInsets::symmetric(16, 12));
            auto* row = new QHBoxLayout;
            auto* texts = new QVBoxLayout;
            texts->addWidget(new KitLabel(step.title, KitText::subtitle, ink(&AppTheme::txtPrimary), item));
            if (step.message && !step.message->isEmpty())
                texts->addWidget(
                    new KitLabel(*step.message, KitText::small, ink(&AppTheme::txtTertiary), item));
            row->addLayout(texts, 1);
            row->addWidget(
                new ElegantToneChip(step_view::statusLabel(step.status), toneOf(step.status), false, item));
            item->bodyLayout()->addLayout(row);
            _column->addWidget(item);
        }
    }
    if (summary.supporterCard) {
        Zoom::addSpacing(this, _column, 16);
        _column->addWidget(
            new KitLabel(QStringLiteral("YOUR VESK CARD"), KitText::overline, ink(&AppTheme::txtTertiary)));
        auto* card = new ElegantCard;
        card->setObjectName(QStringLiteral("summary-supporter-card"));
        card->setPadding(KitInsets::all(20));
        card->bodyLayout()->addWidget(
            new KitLabel(QStringLiteral("Share this QR code to grow your supporter base"), KitText::body,
                ink(&AppTheme::txtPrimary), card));
        if (summary.supporterCard->qrCodeDataUrl) {
            const QImage image = step_view::qrImage(*summary.supporterCard->qrCodeDataUrl);
            auto* qr = new QLabel(card);
            qr->setObjectName(QStringLiteral("summary-qr"));
            const int side = ZoomScope::px(card, 200);
            qr->setFixedSize(side, side);
            qr->setAlignment(Qt::AlignCenter);
            if (!image.isNull())
                qr->setPixmap(QPixmap::fromImage(image).scaled(
                    side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
            card->bodyLayout()->addWidget(qr, 0, Qt::AlignHCenter);
            if (image.isNull())
                card->bodyLayout()->addWidget(
                    new KitIconView(KitIcon::qrCode, 48, ink(&AppTheme::txtTertiary), card), 0,
                    Qt::AlignHCenter);
        }
        auto* linkRow = new QHBoxLayout;
        linkRow->addWidget(new KitLabel(summary.supporterCard->supportLink, KitText::small,
                               ink(&AppTheme::txtPrimary), card),
            1);
        auto* copy = new ElegantIconButton(KitIcon::copy, QStringLiteral("Copy link"), card);
        const QString link = summary.supporterCard->supportLink;
        connect(copy, &ElegantIconButton::activated, this, [self, link] {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(link);
            if (self)
                self->_services.presenter.success(QStringLiteral("Link copied"));
        });
        linkRow->addWidget(copy);
        card->bodyLayout()->addLayout(linkRow);
        _column->addWidget(card);
    }
    Zoom::addSpacing(this, _column, 24);
    auto* next = new PrimaryButton(QStringLiteral("Continue to Dashboard"));
    next->setObjectName(QStringLiteral("summary-continue"));
    connect(next, &PrimaryButton::activated, this, &OnboardingSummaryPage::goHome);
    _column->addWidget(next, 0, Qt::AlignHCenter);
    _column->addStretch(1);
}
