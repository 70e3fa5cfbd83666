#include "features/onboarding_discovery/competitors_page.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/competitor_card.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

OnboardingCompetitorsPage::OnboardingCompetitorsPage(OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingCompetitorsPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingWalkerApi api = _services.makeWalkerApi();
    QPointer<OnboardingCompetitorsPage> self(this);
    const BeatPageModel::Calls calls = discovery_parts::beatCalls(this, _services);
    _model = new BeatPageModel(
        beat_pages::policyFor(QStringLiteral("competitors")), api, calls,
        [self](const Json& config, const std::optional<WalkerCurrentSubstep>&) {
            return self && self->configure(config);
        },
        this);

    OnboardingProgressStrip::Options strip;
    strip.api = api;
    strip.beatId = QStringLiteral("competitors"); // its own step, also when reached by Back
    strip.userName = _services.currentUserName();
    _strip = new OnboardingProgressStrip(strip);
    _content = new QWidget;
    _contentColumn = new QVBoxLayout(_content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = discovery_parts::beatFaces(_content, QStringLiteral("We couldn't load your competitors yet."),
        QStringLiteral("We didn't find any competitors to suggest yet."),
        QStringLiteral("You can always add some to keep an eye on later."));
    _emptyAction = discovery_parts::emptyAction(this, [self] {
        if (self)
            self->skip();
    });
    _faces->setEmptyAction(_emptyAction);
    connect(_faces, &LoadFaces::retryRequested, this, &OnboardingCompetitorsPage::retry);
    OnboardingChromeShell::Options frame;
    frame.progressStrip = _strip;
    frame.showBack = true;
    // Back goes to the step before this one, never on to the walker's current step.
    frame.beatId = QStringLiteral("competitors");
    frame.showSkipAction = true;
    discovery_parts::mountInChrome(this, _faces, frame);
    connect(_model, &BeatPageModel::changed, this, &OnboardingCompetitorsPage::render);
    render();
    runDetached(_model->bootstrap());
}

bool OnboardingCompetitorsPage::configure(const Json& config)
{
    // Read everything before keeping any of it: a malformed proposal fails
    // the load and leaves what was shown.
    QList<CompetitorProposalEntry> proposals = CompetitorProposalEntry::listFromConfig(config);
    const std::optional<QString> title = json::Reader(config).optString("title");
    _title = title ? *title : defaultTitle();
    _proposals = std::move(proposals);
    _selected = OrderedIdSet<QString>(competitors::idsOf(_proposals));
    return !_proposals.isEmpty();
}

void OnboardingCompetitorsPage::toggle(const QString& id)
{
    _selected.toggle(id);
    render();
}

void OnboardingCompetitorsPage::continueWithPicks()
{
    if (_model->saving() || _model->loading())
        return;
    runDetached(doCommit(competitors::commitOutputs(_selected, _proposals),
        QStringLiteral("Couldn't save your picks. Try again.")));
}

void OnboardingCompetitorsPage::skip()
{
    if (_model->saving())
        return;
    runDetached(doCommit(Json { { "skipped", true } }, QStringLiteral("Couldn't skip. Try again.")));
}

void OnboardingCompetitorsPage::retry()
{
    runDetached(_model->bootstrap());
}

QCoro::Task<> OnboardingCompetitorsPage::doCommit(Json outputs, QString failureText)
{
    QPointer<OnboardingCompetitorsPage> guard(this);
    const bool saved = co_await _model->commit(std::move(outputs));
    if (!guard || saved)
        co_return;
    _services.presenter.error(failureText);
}

void OnboardingCompetitorsPage::render()
{
    _strip->setProgress(_model->progress());
    if (!discovery_parts::showView(_faces, *_model, _emptyAction))
        return;
    discovery_parts::clear(_contentColumn);
    _body = new QWidget;
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_body, column, 8);
    QPointer<OnboardingCompetitorsPage> self(this);
    column->addWidget(discovery_parts::heroHeader(_title, competitors::introLine));
    Zoom::addSpacing(_body, column, 8);
    for (int i = 0; i < _proposals.size(); ++i) {
        const QString id = _proposals.at(i).id;
        column->addWidget(
            new CompetitorCard(_proposals.at(i), _selected.contains(id), i % 2 == 1, [self, id] {
                if (self)
                    self->toggle(id);
            }));
    }
    auto* footer = new QHBoxLayout;
    Zoom::setMargins(_body, footer, 0, 12, 0, 0);
    footer->addStretch(1);
    auto* skipButton = new TextActionButton(QStringLiteral("Skip for now"), _body);
    skipButton->setObjectName(QStringLiteral("competitors-skip"));
    skipButton->setEnabled(!_model->saving());
    connect(skipButton, &TextActionButton::activated, this, &OnboardingCompetitorsPage::skip);
    footer->addWidget(skipButton);
    auto* continueButton = new PrimaryButton(_model->label(QStringLiteral("Continue")), _body);
    continueButton->setObjectName(QStringLiteral("competitors-continue"));
    continueButton->setEnabled(!_model->saving() && !_model->loading());
    connect(continueButton, &PrimaryButton::activated, this, &OnboardingCompetitorsPage::continueWithPicks);
    footer->addWidget(continueButton);
    column->addLayout(footer);
    column->addStretch(1);
    _contentColumn->addWidget(_body);
    _faces->showContent();
}
