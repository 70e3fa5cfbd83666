#include "features/onboarding_discovery/onboarding_summary_page.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/step_onboarding_parts.h"
#include "features/onboarding_discovery/step_onboarding_view.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/onboarding_step_list_skeleton.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

using namespace step_onboarding;

namespace {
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
} // namespace

OnboardingSummaryPage::OnboardingSummaryPage(
    OnboardingDiscoveryServices services, OnboardingTimers& timers, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingSummaryPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingRepository repo = _services.makeRepository();
    _model
        = new OnboardingSummaryModel([repo]() -> QCoro::Task<OnboardingSummary> { return repo.getSummary(); },
            timers, std::chrono::seconds(4), this);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(new OnboardingStepListSkeleton(5, loading));
    loadingColumn->addStretch(1);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(loading);
    _faces->setFailedTitle(QStringLiteral("Could not load summary"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    QPointer<OnboardingSummaryPage> self(this);
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            runDetached(self->_model->load());
    });
    // A failed summary need not hold the leader back: the way home stands
    // under the failure.
    _anyway = new PrimaryButton(QStringLiteral("Continue Anyway"));
    _anyway->setObjectName(QStringLiteral("summary-continue-anyway"));
    _anyway->hide();
    connect(_anyway, &PrimaryButton::activated, this, &OnboardingSummaryPage::goHome);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(_faces);
    pageColumn->addWidget(_anyway, 0, Qt::AlignHCenter);
    pageColumn->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CenteredScrollView(page, 720, KitInsets::symmetric(24, 20)));
    connect(_model, &OnboardingSummaryModel::changed, this, &OnboardingSummaryPage::render);
    render();
    runDetached(_model->load());
}

void OnboardingSummaryPage::goHome()
{
    QPointer<OnboardingSummaryPage> self(this);
    runDetached([](QPointer<OnboardingSummaryPage> page) -> QCoro::Task<> {
        const NavigationContext navigation = page->_services.navigationFor(page);
        auto call = page->_services.readHomeRoute(navigation);
        const QString route = co_await std::move(call);
        if (page)
            page->_services.navigationFor(page).navigate(route);
    }(self));
}

void OnboardingSummaryPage::render()
{
    _anyway->setVisible(!_model->loading() && _model->error());
    if (_model->loading()) {
        _faces->setLoading();
        return;
    }
    if (_model->error()) {
        discovery_parts::showFailure(_faces, *_model->error());
        return;
    }
    discovery_parts::clear(_column);
    _faces->showContent();
    QPointer<OnboardingSummaryPage> self(this);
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
        // The link row: the link filling a box on the secondary surface,
        // its copy glyph at the end.
        auto* linkBox = new step_parts::SupportLinkBox(card);
        auto* linkRow = new QHBoxLayout(linkBox);
        Zoom::setMargins(linkBox, linkRow, 12, 2, 2, 2);
        linkRow->addWidget(new KitLabel(summary.supporterCard->supportLink, KitText::small,
                               ink(&AppTheme::txtPrimary), linkBox),
            1, Qt::AlignVCenter);
        ElegantIconButtonStyle copyStyle;
        copyStyle.size = 36;
        copyStyle.glyph = 18;
        auto* copy = new ElegantIconButton(KitIcon::copy, QStringLiteral("Copy link"), linkBox, copyStyle);
        copy->setActiveColour(QColor::fromRgba(AppTheme::primary));
        copy->setActive(true);
        const QString link = summary.supporterCard->supportLink;
        connect(copy, &ElegantIconButton::activated, this, [self, link] {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(link);
            if (self)
                self->_services.presenter.success(QStringLiteral("Link copied"));
        });
        linkRow->addWidget(copy);
        card->bodyLayout()->addWidget(linkBox);
        _column->addWidget(card);
    }
    Zoom::addSpacing(this, _column, 24);
    auto* next = new PrimaryButton(QStringLiteral("Continue to Dashboard"));
    next->setObjectName(QStringLiteral("summary-continue"));
    next->setTrailingIcon(KitIcon::arrowRight);
    connect(next, &PrimaryButton::activated, this, &OnboardingSummaryPage::goHome);
    _column->addWidget(next, 0, Qt::AlignHCenter);
    _column->addStretch(1);
}
