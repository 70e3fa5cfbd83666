#include "features/onboarding_goals/conditional_connect_page.h"

#include "features/onboarding_goals/conditional_connect_tiles.h"
#include "features/onboarding_goals/conditional_connect_view_model.h"
#include "features/onboarding_goals/connect_beat_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/load_faces.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

OnboardingConditionalConnectPage::OnboardingConditionalConnectPage(
    ConnectBeatServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingConditionalConnectPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _model = new ConditionalConnectViewModel(_services, this);
    _model->setNavigation(_services.navigationFor(this));
    OnboardingProgressStrip::Options strip;
    strip.api = _model->api();
    strip.userName = _services.currentUserName();
    strip.beatId = conditional_connect::moduleId;
    auto* content = new QWidget;
    _contentColumn = new QVBoxLayout(content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = connect_parts::loadFaces(content);
    connect(_faces, &LoadFaces::retryRequested, _model, &ConditionalConnectViewModel::bootstrap);
    OnboardingChromeShell::Options frame;
    _strip = new OnboardingProgressStrip(strip);
    frame.progressStrip = _strip;
    frame.showBack = true;
    // Back steps to the beat before (the walker would only open the current
    // beat again, a later page).
    frame.beatId = conditional_connect::moduleId;
    frame.showSkipAction = true;
    connect_parts::mountInChrome(this, _faces, frame);
    connect(_model, &ConditionalConnectViewModel::changed, this, &OnboardingConditionalConnectPage::render);
    render();
    _model->bootstrap();
}

void OnboardingConditionalConnectPage::render()
{
    const ConditionalConnectState& state = _model->state();
    _strip->setProgress(_model->progress());
    if (state.emptyCommitFailed) {
        _faces->setFailedTitle(QStringLiteral("We couldn't save this step just now."));
        _faces->setFailed(state.commitError.value_or(QString()));
        return;
    }
    const std::optional<QString> error = state.shownError();
    if (error && state.gaps.isEmpty() && state.load.isSettled()) {
        _faces->setFailedTitle(QStringLiteral("We couldn't pull up the accounts you still need to connect."));
        _faces->setFailed(*error);
        return;
    }
    if (!state.load.isSettled() || (state.gaps.isEmpty() && !state.reopenedEmpty)) {
        _faces->setLoading();
        return;
    }
    connect_parts::clear(_contentColumn);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 12);
    QPointer<ConditionalConnectViewModel> model(_model);
    column->addWidget(connect_parts::heroHeader(
        QStringLiteral("One last thing: these unlock what you asked for"),
        QStringLiteral("The outcomes you picked rely on these accounts. Connect them now and we can deliver "
                       "everything you asked for end-to-end.")));
    Zoom::addSpacing(body, column, 8);
    const QSet<QString> satisfied = _model->satisfiedGroups();
    const bool running = _model->anythingRunning();
    for (const ConditionalConnectionGap& gap : state.gaps) {
        if (gap.isAssisted()) {
            const QString category = gap.category.value_or(QString());
            AssistedGapTile::Inputs tile;
            tile.gap = gap;
            tile.requested = _model->isRequested(gap);
            tile.requesting = state.requestingCategory == category;
            tile.busy = running;
            tile.onRequest = [model, category] {
                if (model)
                    model->requestAssisted(category);
            };
            column->addWidget(new AssistedGapTile(tile, body));
            continue;
        }
        GapTile::Inputs tile;
        tile.gap = gap;
        tile.connected = _model->isGapConnected(gap.provider);
        tile.covered = _model->isCovered(gap, satisfied);
        tile.connecting = _model->snapshot()->connecting() == gap.provider;
        tile.busy = running;
        const QString key = gap.provider;
        tile.onConnect = [model, key] {
            if (model)
                model->connectGap(key);
        };
        column->addWidget(new GapTile(tile, body));
    }
    const bool canContinue = _model->canContinue();
    column->addWidget(connect_parts::continueFooter(
        canContinue || state.submitting()
            ? QString()
            : QStringLiteral("Wire each account so we can deliver what you asked for. If now isn't the "
                             "moment, skip and we'll nudge you later."),
        state.submitting() ? QStringLiteral("Saving...") : QStringLiteral("Continue"), canContinue,
        [model] {
            if (model)
                model->continueOn();
        },
        QStringLiteral("Skip for now"), !state.submitting(),
        [model] {
            if (model)
                model->skip();
        }));
    column->addStretch(1);
    _contentColumn->addWidget(body);
    _faces->showContent();
}
