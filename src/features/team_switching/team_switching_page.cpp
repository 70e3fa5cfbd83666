#include "features/team_switching/team_switching_page.h"

#include "base/after_frame.h"
#include "features/team_switching/team_switching_view_model.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kSwitchingIcon = 48;
constexpr qreal kSwitchingGap = 16;
constexpr qreal kSwitchingTextWidth = 420;
} // namespace

TeamSwitchingPage::TeamSwitchingPage(QString target, std::optional<SessionTeamMembership> destination,
    TeamSwitchingServices services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TeamSwitchingPage"));
    const NavigationContext navigation = services.navigationFor(this);
    _viewModel = new TeamSwitchingViewModel(
        navigation, std::move(target), std::move(destination), std::move(services), this);

    // The failure's own face: a way back to the team that was restored sits
    // under the retry.
    auto* failed = new QWidget;
    auto* column = new QVBoxLayout(failed);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(
        new KitIconView(KitIcon::alertTriangle, kSwitchingIcon, ink(&AppTheme::txtSecondary), failed), 0,
        Qt::AlignHCenter);
    column->addSpacing(ZoomScope::px(this, kSwitchingGap));
    _message = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary), failed);
    _message->setAlignment(Qt::AlignHCenter);
    _message->setMaximumWidth(ZoomScope::px(this, kSwitchingTextWidth));
    column->addWidget(_message, 0, Qt::AlignHCenter);
    column->addSpacing(ZoomScope::px(this, kSwitchingGap));
    _retry = new PrimaryButton(QStringLiteral("Try again"), failed);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    _stay = new TextActionButton(QString(), failed);
    column->addWidget(_stay, 0, Qt::AlignHCenter);
    column->addStretch(1);
    _faces = new LoadFaces(nullptr, this);
    _faces->setFailedFace(failed);
    auto* page = new QVBoxLayout(this);
    page->addWidget(_faces);

    connect(_retry, &PrimaryButton::activated, _viewModel, &TeamSwitchingViewModel::retry);
    connect(_stay, &TextActionButton::activated, _viewModel, &TeamSwitchingViewModel::stay);
    connect(_viewModel, &TeamSwitchingViewModel::changed, this, &TeamSwitchingPage::render);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { update(); });
    _viewModel->start();
    render();
}

KitLabel* TeamSwitchingPage::message() const
{
    if (_faces->phase() == LoadFaces::Phase::failed)
        return _message;
    return _faces->currentFace()->findChild<KitLabel*>();
}

CircularLoader* TeamSwitchingPage::loader() const
{
    return _faces->phase() == LoadFaces::Phase::loading ? _faces->currentFace()->findChild<CircularLoader*>()
                                                        : nullptr;
}

void TeamSwitchingPage::render()
{
    const TeamSwitchingState& state = _viewModel->state();
    const bool failed = state.attempt.hasFailed();
    // Only a failed attempt offers the retry: its face stays built under
    // the loader of the next attempt.
    _retry->setVisible(failed);
    _stay->setText(_viewModel->stayLabel());
    if (!failed) {
        _faces->setLoading(_viewModel->loaderText());
        return;
    }
    _message->setText(state.attempt.error());
    _faces->setFailed(state.attempt.error());
    if (isVisible())
        afterFrame(this, [this] { _retry->setFocus(Qt::OtherFocusReason); });
}

void TeamSwitchingPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}
