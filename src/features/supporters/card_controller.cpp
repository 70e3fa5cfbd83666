#include "features/supporters/card_controller.h"

#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

CardController::Wording CardController::botTab()
{
    Wording w;
    w.checkFailed = QStringLiteral("Failed to check card status");
    w.generationErrorsInView = true;
    return w;
}

CardController::Wording CardController::cardPage()
{
    Wording w;
    w.checkFailed = QStringLiteral("Failed to load card");
    w.generationErrorsInView = false;
    w.generatedToast = QStringLiteral("Vesk Card generated");
    return w;
}

CardController::CardController(Wording wording, SupportersServices services, QObject* parent)
    : StateViewModel(parent)
    , _wording(std::move(wording))
    , _services(std::move(services))
{ }

FeaturePresenter::Confirm CardController::regenerateQuestion()
{
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Regenerate your Vesk Card");
    question.body
        = QStringLiteral("This will make your current QR code link invalid. People with the old link "
                         "won't be able to join. Are you sure that you want to continue?");
    question.confirmLabel = QStringLiteral("Yes. Generate New.");
    question.cancelLabel = QStringLiteral("No. Cancel.");
    return question;
}

const std::optional<supporters::TarvenixCard>& CardController::card() const
{
    return _state.card.valueOrEmpty();
}

std::optional<QString> CardController::error() const
{
    return _state.card.failure();
}

void CardController::load()
{
    runDetached(doLoad());
}

void CardController::generate()
{
    if (_state.generating)
        return;
    runDetached(doGenerate());
}

void CardController::regenerate()
{
    if (_state.generating)
        return;
    runDetached(doRegenerate());
}

void CardController::copyLink(const QString& toast)
{
    if (!card())
        return;
    _services.copy(card()->supportLink);
    _services.presenter.success(toast);
}

QCoro::Task<> CardController::doLoad()
{
    QPointer<CardController> self(this);
    const LoadState::Ticket ticket = _state.card.begin();
    Q_EMIT changed();
    std::optional<supporters::TarvenixCard> card;
    bool failed = false;
    try {
        const SupporterRepository repository = _services.repository();
        card = co_await repository.getTarvenixCard();
    } catch (...) {
        failed = true;
    }
    if (!self || !_state.card.isCurrent(ticket))
        co_return;
    if (failed)
        _state.card.fail(_wording.checkFailed);
    else
        _state.card.set(std::move(card));
    Q_EMIT changed();
}

void CardController::holdGenerated(std::optional<supporters::TarvenixCard> card)
{
    if (_state.card.hasFailed())
        _state.card.value() = std::move(card);
    else
        _state.card.set(std::move(card));
}

QCoro::Task<> CardController::doGenerate()
{
    QPointer<CardController> self(this);
    _state.generating = true;
    // The bot tab shows the generation's outcome in place of the card: an
    // earlier failure goes.
    if (_wording.generationErrorsInView)
        _state.card.begin();
    Q_EMIT changed();
    std::optional<supporters::TarvenixCard> card;
    std::exception_ptr failure;
    try {
        const SupporterRepository repository = _services.repository();
        card = co_await repository.generateTarvenixCard();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A check still under way must not undo this answer.
    _state.card.begin(LoadRun::quiet);
    _state.generating = false;
    if (failure) {
        if (_wording.generationErrorsInView) {
            _state.card.set(std::nullopt);
            _state.card.fail(QStringLiteral("Failed to generate card: ") + friendlyErrorMessage(failure));
        } else {
            holdGenerated(CardController::card());
            _services.presenter.error(
                QStringLiteral("Failed to generate card"), friendlyErrorMessage(failure));
        }
        Q_EMIT changed();
        co_return;
    }
    holdGenerated(card);
    if (!card) {
        if (_wording.generationErrorsInView)
            _state.card.fail(QStringLiteral("Failed to generate card"));
        else
            _services.presenter.error(QStringLiteral("Failed to generate card"));
    } else if (!_wording.generatedToast.isEmpty()) {
        _services.presenter.success(_wording.generatedToast);
    }
    Q_EMIT changed();
}

QCoro::Task<> CardController::doRegenerate()
{
    QPointer<CardController> self(this);
    const FeaturePresenter::Confirm question = regenerateQuestion();
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || answer != std::optional<bool>(true) || _state.generating)
        co_return;
    co_await doGenerate();
}
