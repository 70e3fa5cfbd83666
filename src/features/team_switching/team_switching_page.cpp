#include "features/team_switching/team_switching_page.h"

#include "base/after_frame.h"
#include "features/team_switching/team_switching_view_model.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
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

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    _loader = new CircularLoader(this);
    column->addWidget(_loader, 0, Qt::AlignHCenter);
    _warning = new KitIconView(KitIcon::alertTriangle, kSwitchingIcon, ink(&AppTheme::txtSecondary), this);
    column->addWidget(_warning, 0, Qt::AlignHCenter);
    column->addSpacing(ZoomScope::px(this, kSwitchingGap));
    _message = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary), this);
    _message->setAlignment(Qt::AlignHCenter);
    _message->setMaximumWidth(ZoomScope::px(this, kSwitchingTextWidth));
    column->addWidget(_message, 0, Qt::AlignHCenter);
    column->addSpacing(ZoomScope::px(this, kSwitchingGap));
    _retry = new PrimaryButton(QStringLiteral("Try again"), this);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    _stay = new TextActionButton(QString(), this);
    column->addWidget(_stay, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(_retry, &PrimaryButton::activated, _viewModel, &TeamSwitchingViewModel::retry);
    connect(_stay, &TextActionButton::activated, _viewModel, &TeamSwitchingViewModel::stay);
    connect(_viewModel, &TeamSwitchingViewModel::changed, this, &TeamSwitchingPage::render);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { update(); });
    _viewModel->start();
    render();
}

void TeamSwitchingPage::render()
{
    const TeamSwitchingState& state = _viewModel->state();
    const bool failed = !state.attempting && state.error.has_value();
    _loader->setVisible(!failed);
    _warning->setVisible(failed);
    _retry->setVisible(failed);
    _stay->setVisible(failed);
    _message->setText(failed ? *state.error : _viewModel->loaderText());
    _stay->setText(_viewModel->stayLabel());
    if (failed && isVisible())
        afterFrame(this, [this] { _retry->setFocus(Qt::OtherFocusReason); });
}

void TeamSwitchingPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}
