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
    if (!_state.card)
        return;
    _services.copy(_state.card->supportLink);
    _services.presenter.success(toast);
}

QCoro::Task<> CardController::doLoad()
{
    const int number = ++_loadNumber;
    QPointer<CardController> self(this);
    _state.loading = true;
    _state.error.reset();
    Q_EMIT changed();
    std::optional<supporters::TarvenixCard> card;
    bool failed = false;
    try {
        const SupporterRepository repository = _services.repository();
        card = co_await repository.getTarvenixCard();
    } catch (...) {
        failed = true;
    }
    if (!self || number != _loadNumber)
        co_return;
    _state.loading = false;
    _state.checked = true;
    if (failed)
        _state.error = _wording.checkFailed;
    else
        _state.card = std::move(card);
    Q_EMIT changed();
}

QCoro::Task<> CardController::doGenerate()
{
    QPointer<CardController> self(this);
    _state.generating = true;
    if (_wording.generationErrorsInView)
        _state.error.reset();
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
    ++_loadNumber; // a check still under way must not undo this answer
    _state.generating = false;
    _state.loading = false;
    _state.checked = true;
    if (failure) {
        if (_wording.generationErrorsInView) {
            _state.card.reset();
            _state.error = QStringLiteral("Failed to generate card: ") + describeException(failure);
        } else {
            _services.presenter.error(
                QStringLiteral("Failed to generate card"), friendlyErrorMessage(failure));
        }
        Q_EMIT changed();
        co_return;
    }
    _state.card = card;
    if (!card) {
        if (_wording.generationErrorsInView)
            _state.error = QStringLiteral("Failed to generate card");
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
