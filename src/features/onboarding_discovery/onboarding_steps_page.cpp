#include "features/onboarding_discovery/onboarding_steps_page.h"

#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/step_onboarding_parts.h"
#include "features/onboarding_discovery/step_onboarding_view.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/provider_glyph.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace step_onboarding;
using namespace step_parts;

OnboardingStepsPage::OnboardingStepsPage(
    OnboardingDiscoveryServices services, step_onboarding::TimerFactory timers, QWidget* parent)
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
    _provider = new OnboardingProvider(_services.makeRepository(), profile, std::move(timers), this);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(new OnboardingSkeleton(loading));
    auto* loadingLine = new KitLabel(
        QStringLiteral("Loading onboarding…"), KitText::small, ink(&AppTheme::txtTertiary), loading);
    loadingLine->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingLine);
    loadingColumn->addStretch(1);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(loading);
    _faces->setFailedTitle(QStringLiteral("Something went wrong"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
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
        enum class Option { skipForNow, dontShowAgain };
        const QList<ElegantPopupItem<Option>> items {
            { Option::skipForNow, QStringLiteral("Skip for now") },
            { Option::dontShowAgain, QStringLiteral("Don't show again") },
        };
        ElegantPopupOptions placement;
        placement.align = PopupAlign::end;
        showElegantPopup<Option>(
            anchor, items,
            [self](Option option) {
                if (!self)
                    return;
                switch (option) {
                case Option::skipForNow:
                    self->skipForNow();
                    return;
                case Option::dontShowAgain:
                    self->dontShowAgain();
                    return;
                }
            },
            placement);
    });
    bar->addWidget(options);
    outer->addLayout(bar);
    outer->addWidget(new CenteredScrollView(_faces, 720, KitInsets::symmetric(24, 20)), 1);
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            runDetached(self->_provider->initialize());
    });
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
    if (_provider->isLoading()) {
        _faces->setLoading();
        return;
    }
    if (step_view::showsErrorState(*_provider)) {
        discovery_parts::showFailure(_faces, _provider->error().value_or(QString()));
        return;
    }
    discovery_parts::clear(_column);
    _input = nullptr;
    _faces->showContent();
    QPointer<OnboardingStepsPage> self(this);
    const QList<OnboardingStep> steps = _provider->steps();
    if (_provider->config() && status) {
        auto* header = new QWidget;
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(header, column, 10);
        auto* top = new QHBoxLayout;
        top->addWidget(new KitLabel(QStringLiteral("Setup Progress"), KitText::subtitle,
                           ink(&AppTheme::txtPrimary), header),
            1);
        auto* percent = new KitLabel(step_view::percentText(_provider->progress()),
            TextSpec { 16, 600, 0.2, 1.4 }, fixedInk(AppTheme::primary), header);
        percent->setObjectName(QStringLiteral("onboarding-percent"));
        top->addWidget(percent);
        column->addLayout(top);
        // The bar keeps the width it showed, then eases to the new one.
        auto* bar = new StepProgressBar(_shownProgress, header);
        bar->setProgress(_provider->progress());
        _shownProgress = _provider->progress();
        column->addWidget(bar);
        // One chip per step in a row that scrolls sideways.
        auto* strip = new QWidget;
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(strip, chips, 8);
        for (int i = 0; i < steps.size(); ++i) {
            const StepStatus stepStatus = status->getStepStatus(steps.at(i).id);
            const bool current = status->currentStepId == steps.at(i).id;
            chips->addWidget(stepChip(i + 1, steps.at(i).title, current, stepStatus.status, strip));
        }
        chips->addStretch(1);
        auto* chipScroll = new QScrollArea(header);
        chipScroll->setObjectName(QStringLiteral("onboarding-step-chips"));
        chipScroll->setFrameShape(QFrame::NoFrame);
        chipScroll->setWidgetResizable(true);
        chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        chipScroll->viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
        chipScroll->setWidget(strip);
        chipScroll->setFixedHeight(ZoomScope::px(header, 36) + 2 * ZoomScope::px(header, 6));
        column->addWidget(chipScroll);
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
    Zoom::setSpacing(card, head, 12);
    head->addWidget(stepIconBox(step, status.status, card), 0, Qt::AlignVCenter);
    head->addWidget(new KitLabel(step.title, KitText::title, ink(&AppTheme::txtPrimary), card), 1);
    if (step_view::headerSkip(step, status)) {
        auto* skipButton = new TextActionButton(QStringLiteral("Skip"), card);
        skipButton->setObjectName(QStringLiteral("step-skip"));
        skipButton->setIcon(KitIcon(char32_t(0xE160)));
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
                auto* chip = new StepPlatformChip(
                    QString::fromUtf8(label), platform, chosen,
                    [self, platform] {
                        if (self)
                            self->_provider->togglePlatform(platform);
                    },
                    extra);
                chip->setObjectName(QStringLiteral("platform-") + platform);
                row->addWidget(chip);
            }
            row->addStretch(1);
            column->addLayout(row);
            if (_provider->onboardingPlatforms().contains(QStringLiteral("linkedin"))) {
                auto* name = new ElegantTextField(extra);
                name->setObjectName(QStringLiteral("linkedin-username"));
                name->setHint(QStringLiteral("LinkedIn username (e.g. johndoe)"));
                name->setPrefixWidget(
                    new ProviderGlyph(QStringLiteral("linkedin"), fixedInk(BrandColours::linkedIn), 20));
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
        auto* notice = new StepTintBox(fixedInk(stepTint(AppTheme::noticeBlue, 0x0A)),
            fixedInk(stepTint(AppTheme::noticeBlue, 0x1F)), 0.5, 10, card);
        notice->setObjectName(QStringLiteral("step-starts-by-itself"));
        auto* noticeRow = new QHBoxLayout(notice);
        Zoom::setMargins(notice, noticeRow, 14, 12, 14, 12);
        Zoom::setSpacing(notice, noticeRow, 10);
        noticeRow->addWidget(new KitIconView(KitIcon::info, 18, fixedInk(AppTheme::infoBlue), notice));
        noticeRow->addWidget(new KitLabel(QStringLiteral("This step will start automatically"),
                                 KitText::small, fixedInk(AppTheme::infoBlue), notice),
            1);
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
        if (body.showsSubsteps && !status.substeps.isEmpty())
            inner->addWidget(substepList(status.substeps, card));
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
