#include "features/onboarding/proposal_substep_cards.h"

#include "base/async.h"
#include "data/chat_payloads/authoring_service.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/strategy_service.h"
#include "features/onboarding/choice_cards.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/approvals/goal_proposal.h"
#include "ui/approvals/goal_proposal_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/strategist/strategist_display.h"
#include "ui/strategist/strategist_primitives.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

QString textForm(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return json::toQString(value->get<std::string>());
    return json::printed(*value);
}

QStringList texts(const Json& object, const char* key)
{
    QStringList out;
    const Json* value = json::find(object, key);
    if (!value || !value->is_array())
        return out;
    for (const Json& entry : *value) {
        if (entry.is_string())
            out << json::toQString(entry.get<std::string>());
    }
    return out;
}

QCoro::Task<bool> activateOnServer(QString strategyId)
{
    const std::shared_ptr<DioClient> client
        = onboarding::clientFor(onboarding::ClientKind::proposalCards, &DioClient::instance());
    const StrategyService strategies(client.get());
    const std::optional<Strategy> strategy = co_await strategies.activateStrategy(strategyId);
    co_return strategy.has_value();
}

QCoro::Task<QString> openAuthoring(Json context)
{
    const std::shared_ptr<DioClient> client
        = onboarding::clientFor(onboarding::ClientKind::proposalCards, &DioClient::instance());
    const AuthoringService authoring { SetupSessionService(client.get()) };
    const QString origin = QStringLiteral("restrategize");
    co_return co_await authoring.openSession(context, origin);
}

// A softly accent-tinted box for the card's error line.
class AccentBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        painter.setPen(QPen(AppTheme::withAlpha(accent, 0.4), 1));
        painter.setBrush(AppTheme::withAlpha(accent, 0.1));
        const qreal radius = ZoomScope::px(this, 10);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

} // namespace

QList<OnboardingStrategyProposal> OnboardingStrategyProposal::listFromConfig(const Json& config)
{
    QList<OnboardingStrategyProposal> proposals;
    const Json* list = json::find(config, "strategyProposals");
    if (!list || !list->is_array())
        return proposals;
    for (const Json& entry : *list) {
        if (!entry.is_object())
            continue;
        OnboardingStrategyProposal proposal;
        proposal.strategyId = textForm(entry, "strategyId");
        proposal.goalId = textForm(entry, "goalId");
        proposal.name = textForm(entry, "name");
        proposal.narrative = textForm(entry, "narrative");
        if (const Json* advisory = json::find(entry, "overlapAdvisory"); advisory && advisory->is_string())
            proposal.overlapAdvisory = json::toQString(advisory->get<std::string>());
        if (const Json* warnings = json::find(entry, "competitionWarnings");
            warnings && warnings->is_array()) {
            for (const Json& warning : *warnings) {
                if (warning.is_object())
                    proposal.competitionWarnings << CompetitionWarning::fromJson(warning);
            }
        }
        proposal.subjectNames = texts(entry, "subjectNames");
        proposal.routineDescriptions = texts(entry, "routineDescriptions");
        if (const Json* window = json::find(entry, "aggregationWindowMinutes"); window && window->is_number())
            proposal.aggregationWindowMinutes = qint64(std::trunc(window->get<double>()));
        proposals << proposal;
    }
    return proposals;
}

StrategyProposalSubstepCard::StrategyProposalSubstepCard(
    SubstepDescriptor descriptor, SubstepCommit onCommit, StrategyCardServices services, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
    , _services(std::move(services))
    , _proposals(OnboardingStrategyProposal::listFromConfig(_descriptor.config))
{
    setObjectName(QStringLiteral("strategy-proposal-card"));
    if (!_services.activate)
        _services.activate = activateOnServer;
    if (!_services.openSession)
        _services.openSession = openAuthoring;
    if (!_services.push) {
        QPointer<QWidget> self(this);
        _services.push = [self](const QString& location) {
            Router* router = routerFor(self);
            // The push completes when the chat is closed; the card does not wait.
            if (router)
                runDetached(router->push(location));
        };
    }
    auto* column = choice_cards::bareColumn(this);
    Zoom::setSpacing(this, column, 12);
    if (_proposals.isEmpty()) {
        OnboardingCardFrame::Options options;
        options.heading = QStringLiteral("No plan ready yet");
        options.rationale
            = QStringLiteral("I'll put one together for you once we have your goals in. Skip for now "
                             "and we'll surface it on the Strategies page.");
        options.primaryText = QStringLiteral("Continue");
        options.objectName = QStringLiteral("strategy-no-plan");
        auto* frame = new OnboardingCardFrame(options, this);
        connect(frame, &OnboardingCardFrame::primaryActivated, this, &StrategyProposalSubstepCard::skip);
        column->addWidget(frame);
        return;
    }
    const OnboardingStrategyProposal& first = _proposals.first();
    strategist::OnboardingProposal adapter;
    adapter.cadenceMinutes = first.aggregationWindowMinutes;
    for (const CompetitionWarning& warning : first.competitionWarnings)
        adapter.competitionWarnings << RatificationWarning { warning.reason, warning.strategyId };
    adapter.name = first.name;
    adapter.narrative = first.narrative;
    adapter.overlapAdvisory = first.overlapAdvisory;
    adapter.routineDescriptions = first.routineDescriptions;
    adapter.subjectNames = first.subjectNames;
    QPointer<StrategyProposalSubstepCard> self(this);
    // Queued: the ratification card is not remade inside its own click.
    adapter.onLockIn = [self] {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->lockIn();
            },
            Qt::QueuedConnection);
    };
    adapter.onTweak = [self] {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->refine();
            },
            Qt::QueuedConnection);
    };
    column->addWidget(
        new StrategyRatificationPrimitive(strategist::onboardingProposalToRatification(adapter), this));
    auto* skipButton = new TextActionButton(QStringLiteral("Skip for now"), this);
    skipButton->setObjectName(QStringLiteral("strategy-skip"));
    connect(skipButton, &TextActionButton::activated, this, &StrategyProposalSubstepCard::skip);
    column->addWidget(skipButton, 0, Qt::AlignHCenter);
    _errorBox = new AccentBox(this);
    auto* errorColumn = new QVBoxLayout(_errorBox);
    Zoom::setMargins(_errorBox, errorColumn, 14, 10, 14, 10);
    _errorText = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtPrimary), _errorBox);
    errorColumn->addWidget(_errorText);
    _errorBox->hide();
    column->addWidget(_errorBox);
}

QString StrategyProposalSubstepCard::error() const
{
    return _errorText ? _errorText->text() : QString();
}

void StrategyProposalSubstepCard::setError(const QString& error)
{
    if (!_errorText)
        return;
    _errorText->setText(error);
    _errorBox->setVisible(!error.isEmpty());
}

void StrategyProposalSubstepCard::lockIn()
{
    // One activation at a time: a second tap while one runs is ignored.
    if (_proposals.isEmpty() || _lockingIn)
        return;
    _lockingIn = true;
    setError(QString());
    runDetached(doLockIn(_proposals.first().strategyId));
}

QCoro::Task<> StrategyProposalSubstepCard::doLockIn(QString strategyId)
{
    QPointer<StrategyProposalSubstepCard> guard(this);
    const auto activate = _services.activate;
    bool activated = false;
    try {
        activated = co_await activate(strategyId);
    } catch (...) {
        if (guard)
            _lockingIn = false;
        throw; // to the application's error hook
    }
    if (!guard)
        co_return;
    _lockingIn = false;
    if (!activated) {
        setError(QStringLiteral("Couldn't start this plan. Give it another try?"));
        throw std::runtime_error("strategy activation returned null");
    }
    if (!_onCommit)
        co_return;
    SubstepResult result;
    result.editedOutputs
        = Json { { "acceptedStrategyIds", Json::array({ json::toStd(strategyId) }) }, { "skipped", false } };
    _onCommit(result);
}

void StrategyProposalSubstepCard::refine()
{
    if (_proposals.isEmpty() || _refining)
        return;
    _refining = true;
    setError(QString());
    const OnboardingStrategyProposal& first = _proposals.first();
    Json context = Json::object();
    if (!first.goalId.isEmpty())
        context["goalId"] = json::toStd(first.goalId);
    context["existingStrategyId"] = json::toStd(first.strategyId);
    runDetached(doRefine(context));
}

QCoro::Task<> StrategyProposalSubstepCard::doRefine(Json context)
{
    QPointer<StrategyProposalSubstepCard> guard(this);
    const auto open = _services.openSession;
    std::optional<QString> conversation;
    try {
        conversation = co_await open(context);
    } catch (...) {
        conversation.reset();
    }
    if (!guard)
        co_return;
    _refining = false;
    if (!conversation) {
        setError(QStringLiteral("Couldn't open the chat. Try again or accept the draft as-is?"));
        co_return;
    }
    _services.push(QStringLiteral("/conversation/") + *conversation);
}

void StrategyProposalSubstepCard::skip()
{
    if (!_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = Json { { "acceptedStrategyIds", Json::array() }, { "skipped", true } };
    _onCommit(result);
}

// ---------------------------------------------------------------- goal

GoalProposalSubstepCard::GoalProposalSubstepCard(
    SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
    , _proposal(GoalProposal::fromJson(_descriptor.config))
    , _edited(_proposal.proposal)
    , _name(std::make_unique<QString>(_edited.name))
    , _targetValue(std::make_unique<QString>(
          _edited.targetValue ? goal_proposal::decimalText(*_edited.targetValue) : QString()))
    , _targetDescription(std::make_unique<QString>(_edited.targetDescription.value_or(QString())))
{
    setObjectName(QStringLiteral("goal-proposal-card"));
    QPointer<GoalProposalSubstepCard> self(this);
    _view = new GoalProposalView(
        _proposal, _edited,
        GoalProposalView::Texts { _name.get(), _targetValue.get(), _targetDescription.get() },
        [self](GoalSpec spec) {
            if (!self)
                return;
            self->_edited = spec;
            self->_view->setSpec(spec);
        },
        [self] {
            if (self)
                self->commit(true);
        },
        [self] {
            if (self)
                self->commit(false);
        },
        QStringLiteral("Save this goal"), QStringLiteral("Skip for now"), this);
    choice_cards::bareColumn(this)->addWidget(_view);
}

GoalProposalSubstepCard::~GoalProposalSubstepCard()
{
    delete _view; // before the texts it writes into
    _view = nullptr;
}

void GoalProposalSubstepCard::commit(bool accepted)
{
    GoalSpec spec = _edited;
    spec.name = _name->trimmed();
    bool number = false;
    const double value = _targetValue->trimmed().toDouble(&number);
    if (number)
        spec.targetValue = value;
    if (!_targetDescription->trimmed().isEmpty())
        spec.targetDescription = _targetDescription->trimmed();
    Json outputs { { "goalSpec", spec.toJson() }, { "accepted", accepted } };
    if (_proposal.treeId)
        outputs["treeId"] = json::toStd(*_proposal.treeId);
    if (!_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = outputs;
    _onCommit(result);
}

void registerProposalCards(SubstepRendererRegistry& registry)
{
    registry.registerBuilder(SubstepAnswerType::strategyProposal,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new StrategyProposalSubstepCard(descriptor, std::move(onCommit), {}, parent);
        });
    registry.registerBuilder(SubstepAnswerType::goalProposal,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new GoalProposalSubstepCard(descriptor, std::move(onCommit), parent);
        });
}
