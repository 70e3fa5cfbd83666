#include "features/onboarding_discovery/achievement_page.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/competitor_card.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr QRgb confidentGreen = AppTheme::checkGreen;
constexpr QRgb unsureOrange = AppTheme::warningAmber;

// A tappable row with a tick box: the "Do it all" row and each outcome.
class TickRow : public KitTapArea {
public:
    TickRow(bool ticked, std::function<void()> onTap, QWidget* parent)
        : KitTapArea(std::move(onTap), parent, KitTapRelease::anywhereAfterEvent)
        , _ticked(ticked)
    { }
    bool ticked() const { return _ticked; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(_ticked ? QColor::fromRgba(AppTheme::accent) : AppTheme::bdrHairline(this), 1));
        painter.setBrush(
            _ticked ? AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.06) : AppTheme::bgCard(this));
        const qreal radius = ZoomScope::px(this, 12);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const int side = ZoomScope::px(this, 18);
        const QRectF box(ZoomScope::px(this, 14), ZoomScope::px(this, 14), side, side);
        pick_card::paintTick(painter, this, box, 4, _ticked);
    }

private:
    bool _ticked;
};

// Green from 0.75, orange below, nothing at 0 or less.
class ConfidenceDot : public QWidget {
public:
    ConfidenceDot(double confidence, QWidget* parent)
        : QWidget(parent)
        , _confidence(confidence)
    {
        setFixedSize(ZoomScope::px(this, 6), ZoomScope::px(this, 6));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(_confidence >= 0.75 ? confidentGreen : unsureOrange));
        painter.drawEllipse(rect());
    }

private:
    double _confidence;
};
} // namespace

OnboardingAchievementPage::OnboardingAchievementPage(OnboardingDiscoveryServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingAchievementPage"));
    const OnboardingWalkerApi api = _services.makeWalkerApi();
    QPointer<OnboardingAchievementPage> self(this);
    const BeatPageModel::Calls calls = discovery_parts::beatCalls(this, _services);
    _model = new BeatPageModel(
        beat_pages::policyFor(QStringLiteral("achievement-proposal")), api, calls,
        [self](const Json& config, const std::optional<WalkerCurrentSubstep>& substep) {
            return self && self->configure(config, substep);
        },
        this);
    OnboardingProgressStrip::Options strip;
    strip.api = api; // reads the progress itself
    strip.beatId = QStringLiteral("achievement-proposal"); // its own step, also when reached by Back
    strip.userName = _services.currentUserName();
    auto* content = new QWidget;
    _contentColumn = new QVBoxLayout(content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _faces = discovery_parts::beatFaces(content,
        QStringLiteral("We couldn't load the outcomes we'd pitch to you."),
        QStringLiteral("I'll line up your outcomes as I get to know you."),
        QStringLiteral(
            "Nothing to pick just yet. I'll keep learning from your accounts and the research, and "
            "surface outcomes on your dashboard as they take shape."));
    connect(_faces, &LoadFaces::retryRequested, this, &OnboardingAchievementPage::retry);
    // Under the empty face's text: its button, then a quiet "Try again".
    _emptyAction = discovery_parts::emptyAction(this, [self] {
        if (self)
            self->skip();
    });
    _emptyRetry = new TextActionButton(QStringLiteral("Try again"));
    _emptyRetry->setObjectName(QStringLiteral("achievement-try-again"));
    connect(_emptyRetry, &TextActionButton::activated, this, &OnboardingAchievementPage::retry);
    _faces->setEmptyAction(discovery_parts::actionColumn({ _emptyAction, _emptyRetry }));
    OnboardingChromeShell::Options frame;
    _strip = new OnboardingProgressStrip(strip);
    frame.progressStrip = _strip;
    frame.showBack = true;
    // Back goes to the step before this one, never on to the walker's current step.
    frame.beatId = QStringLiteral("achievement-proposal");
    frame.showSkipAction = true;
    discovery_parts::mountInChrome(this, _faces, frame);
    connect(_model, &BeatPageModel::changed, this, &OnboardingAchievementPage::render);
    render();
    runDetached(load());
}

bool OnboardingAchievementPage::configure(const Json& config, const std::optional<WalkerCurrentSubstep>&)
{
    QList<AchievementProposalEntry> proposals;
    for (const Json& entry : json::Reader(config).lenientObjectList("proposals"))
        proposals << AchievementProposalEntry::fromJson(entry);
    _picks.reset(std::move(proposals));
    return !_picks.proposals().isEmpty();
}

QCoro::Task<> OnboardingAchievementPage::load()
{
    QPointer<OnboardingAchievementPage> guard(this);
    co_await _model->bootstrap();
    if (!guard)
        co_return;
    // Nothing to propose on this beat: skip it at once.
    if (_model->load().isLoaded() && !_model->hasContent() && !_model->redirecting())
        skip();
}

bool OnboardingAchievementPage::canContinue() const
{
    return !_model->loading() && !_model->saving() && _picks.anyTicked();
}

void OnboardingAchievementPage::setTicked(int position, bool ticked)
{
    _picks.setTicked(position, ticked);
    render();
}

void OnboardingAchievementPage::setDoItAll(bool on)
{
    _picks.setDoItAll(on);
    render();
}

void OnboardingAchievementPage::continueWithPicks()
{
    if (!canContinue())
        return;
    const QStringList types = _picks.picks();
    if (types.isEmpty())
        return;
    Json picks = Json::array();
    for (const QString& type : types)
        picks.push_back(json::toStd(type));
    runDetached(doCommit(Json { { "picks", picks } }));
}

void OnboardingAchievementPage::skip()
{
    if (_model->saving())
        return;
    runDetached(doCommit(Json { { "picks", Json::array() }, { "skipped", true } }));
}

void OnboardingAchievementPage::retry()
{
    runDetached(load());
}

QCoro::Task<> OnboardingAchievementPage::doCommit(Json outputs)
{
    QPointer<OnboardingAchievementPage> guard(this);
    _saveError.reset();
    const bool saved = co_await _model->commit(std::move(outputs));
    if (!guard || saved)
        co_return;
    _saveError = _model->lastCommitError();
    render();
}

void OnboardingAchievementPage::render()
{
    // The state read of the bootstrap carries the progress: no second read.
    _strip->setProgress(_model->progress());
    const bool saving = _model->saving();
    _emptyRetry->setEnabled(!saving);
    if (!discovery_parts::showView(_faces, *_model, _emptyAction))
        return;
    discovery_parts::clear(_contentColumn);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    QPointer<OnboardingAchievementPage> self(this);
    column->addWidget(discovery_parts::heroHeader(QStringLiteral("Pick what you want me to work on for you"),
        QStringLiteral(
            "Tick what you want off your plate. If it's all of it, tap \"Do it all for me\" up top.")));
    if (const QString match = _picks.matchLine(); !match.isEmpty())
        column->addWidget(new KitLabel(match, KitText::small, ink(&AppTheme::txtSecondary), body));
    auto* all = new TickRow(
        _picks.doItAll(),
        [self] {
            if (self)
                self->setDoItAll(!self->_picks.doItAll());
        },
        body);
    all->setObjectName(QStringLiteral("achievement-do-it-all"));
    auto* allText = new QVBoxLayout(all);
    Zoom::setMargins(all, allText, 44, 12, 14, 12);
    allText->addWidget(new KitLabel(QStringLiteral("Do it all for me"), KitText::subtitle.withWeight(700),
        ink(&AppTheme::txtPrimary), all));
    allText->addWidget(new KitLabel(_picks.doItAllLine(), KitText::small, ink(&AppTheme::txtSecondary), all));
    column->addWidget(all);
    const QList<AchievementProposalEntry>& proposals = _picks.proposals();
    for (int i = 0; i < proposals.size(); ++i) {
        const AchievementProposalEntry& proposal = proposals.at(i);
        auto* row = new TickRow(
            _picks.isTicked(i),
            [self, i] {
                if (self)
                    self->setTicked(i, !self->_picks.isTicked(i));
            },
            body);
        row->setObjectName(QStringLiteral("achievement-row-%1").arg(i));
        auto* text = new QVBoxLayout(row);
        Zoom::setMargins(row, text, 44, 12, 14, 12);
        auto* titleLine = new QHBoxLayout;
        titleLine->addWidget(
            new KitLabel(proposal.title, KitText::subtitle, ink(&AppTheme::txtPrimary), row), 1);
        if (proposal.confidence > 0)
            titleLine->addWidget(new ConfidenceDot(proposal.confidence, row), 0, Qt::AlignVCenter);
        text->addLayout(titleLine);
        if (!proposal.rationale.isEmpty())
            text->addWidget(
                new KitLabel(proposal.rationale, KitText::small, ink(&AppTheme::txtSecondary), row));
        column->addWidget(row);
    }
    if (_saveError)
        column->addWidget(new KitLabel(QStringLiteral("Couldn't save your picks. Try again in a moment."),
            KitText::small, fixedInk(AppTheme::errorRed), body));
    auto* footer = new QHBoxLayout;
    Zoom::setMargins(body, footer, 0, 12, 0, 0);
    footer->addStretch(1);
    if (!canContinue() && !saving)
        footer->addWidget(new KitLabel(QStringLiteral("Pick at least one to continue."), KitText::small,
            ink(&AppTheme::txtTertiary), body));
    auto* continueButton = new PrimaryButton(_model->label(QStringLiteral("Continue")), body);
    continueButton->setObjectName(QStringLiteral("achievement-continue"));
    continueButton->setEnabled(canContinue());
    connect(continueButton, &PrimaryButton::activated, this, &OnboardingAchievementPage::continueWithPicks);
    footer->addWidget(continueButton);
    column->addLayout(footer);
    column->addStretch(1);
    _contentColumn->addWidget(body);
    _faces->showContent();
}
