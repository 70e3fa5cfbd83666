#include "features/onboarding_goals/connect_page.h"

#include "features/onboarding_goals/connect_beat_parts.h"
#include "features/onboarding_goals/connect_beat_view_model.h"
#include "features/onboarding_goals/connect_tiles.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

OnboardingConnectPage::OnboardingConnectPage(ConnectBeatServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingConnectPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _model = new ConnectBeatViewModel(_services, this);
    _model->setNavigation(_services.navigationFor(this));
    OnboardingProgressStrip::Options strip;
    strip.api = _model->api();
    strip.beatId = QStringLiteral("connect"); // its own step, also when reached by Back
    strip.userName = _services.currentUserName();
    auto* content = new QWidget;
    _contentColumn = new QVBoxLayout(content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = connect_parts::loadFaces(content);
    _faces->setFailedTitle(QStringLiteral("We couldn't pull up your accounts to connect yet."));
    _faces->setEmptyContent(
        { QStringLiteral("Nothing to connect right now. We'll wire accounts in when we need them."),
            QStringLiteral("Keep going. When an account is needed to deliver an outcome you picked, we'll "
                           "ask for it then.") });
    _keepGoing = new PrimaryButton(QStringLiteral("Keep going"));
    _keepGoing->setObjectName(QStringLiteral("connect-message-action"));
    connect(_keepGoing, &PrimaryButton::activated, _model, &ConnectBeatViewModel::skip);
    _faces->setEmptyAction(_keepGoing);
    connect(_faces, &LoadFaces::retryRequested, _model, &ConnectBeatViewModel::bootstrap);
    OnboardingChromeShell::Options frame;
    _strip = new OnboardingProgressStrip(strip);
    frame.progressStrip = _strip;
    frame.showBack = true;
    frame.beatId = QStringLiteral("connect");
    QPointer<OnboardingConnectPage> self(this);
    frame.onBack = [self] {
        if (self)
            self->_model->goBack();
    };
    frame.showSkipAction = true;
    connect_parts::mountInChrome(this, _faces, frame);
    connect(_model, &ConnectBeatViewModel::changed, this, &OnboardingConnectPage::render);
    render();
    _model->bootstrap();
}

void OnboardingConnectPage::render()
{
    const ConnectBeatState& state = _model->state();
    if (!state.load.isSettled()) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = state.shownError(); error && state.entries.isEmpty()) {
        _faces->setFailed(*error);
        return;
    }
    if (state.entries.isEmpty()) {
        _keepGoing->setEnabled(!state.submitting());
        _faces->setPhase(LoadFaces::Phase::empty);
        return;
    }
    connect_parts::clear(_contentColumn);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 12);
    QPointer<ConnectBeatViewModel> model(_model);
    column->addWidget(connect_parts::heroHeader(QStringLiteral("Let's make sure I've got you right"),
        QStringLiteral("Let me read your accounts to learn about you.")));
    Zoom::addSpacing(body, column, 8);
    auto* section = new QVBoxLayout;
    Zoom::setSpacing(body, section, 4);
    section->addWidget(new KitLabel(QStringLiteral("Which of these do you use?"),
        KitText::subtitle.withWeight(700), ink(&AppTheme::txtPrimary), body));
    section->addWidget(
        new KitLabel(QStringLiteral("Connect the ones you use. I'll start learning from these right away."),
            KitText::small, ink(&AppTheme::txtSecondary), body));
    column->addLayout(section);
    const int pickerAfter = _model->companyPickerAfter();
    for (int i = 0; i < state.entries.size(); ++i) {
        const PersonaConnectionEntry& entry = state.entries.at(i);
        ProviderTile::Inputs tile;
        tile.entry = entry;
        tile.connected = _model->isConnected(entry.provider);
        tile.connecting = _model->isConnecting(entry.provider);
        tile.busy = _model->anyConnecting();
        tile.learning = state.justConnected == entry.provider;
        tile.wasLearning = _drawnLearning == entry.provider;
        const QString key = entry.provider;
        tile.onConnect = [model, key] {
            if (model)
                model->connectAccount(key);
        };
        column->addWidget(new ProviderTile(tile, body));
        if (i != pickerAfter)
            continue;
        const CompanyPageChoice& choice = state.companyPage;
        CompanyPagePicker::Inputs picker;
        picker.loading = choice.load.isLoading();
        picker.options = choice.options;
        picker.chosen = choice.chosen;
        picker.wasChosen = _drawnCompany;
        _drawnCompany = choice.chosen;
        picker.confirmed = choice.confirmed;
        picker.saving = choice.saving();
        picker.error = choice.error;
        picker.onChoose = [model](const QString& slug) {
            if (model)
                model->chooseCompany(slug);
        };
        picker.onConfirm = [model] {
            if (model)
                model->confirmCompany();
        };
        column->addWidget(new CompanyPagePicker(picker, body));
    }
    _drawnLearning = state.justConnected;
    const bool canContinue = _model->canContinue();
    column->addWidget(connect_parts::continueFooter(canContinue ? QString() : _model->continueHint(),
        state.submitting() ? QStringLiteral("Saving…") : QStringLiteral("Continue"), canContinue, [model] {
            if (model)
                model->continueOn();
        }));
    auto* skip = new TextActionButton(QStringLiteral("Skip for now, I'll connect later"), body);
    skip->setObjectName(QStringLiteral("connect-skip"));
    skip->setEnabled(!state.submitting());
    connect(skip, &TextActionButton::activated, this, [model] {
        if (model)
            model->skip();
    });
    column->addWidget(skip, 0, Qt::AlignHCenter);
    column->addStretch(1);
    _contentColumn->addWidget(body);
    _faces->showContent();
}
