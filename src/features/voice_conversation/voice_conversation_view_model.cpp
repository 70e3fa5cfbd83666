#include "features/voice_conversation/voice_conversation_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "ui/style/voice_palette.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace voice_conversation {

VoicePresentation presentationFor(SpeechState state, const QString& appName)
{
    const QString ready = QStringLiteral("Tap anywhere to start speaking with ") + appName;
    switch (state) {
    case SpeechState::connecting:
        return { QStringLiteral("Connecting..."), VoicePalette::connecting,
            QStringLiteral("Establishing connection..."), true, 0.6 };
    case SpeechState::listening:
        return { QStringLiteral("Listening..."), VoicePalette::listening, QStringLiteral("Ask me anything"),
            true, 1.0 };
    case SpeechState::processing:
        return { QStringLiteral("Thinking..."), VoicePalette::processing,
            QStringLiteral("Processing your request"), true, 0.7 };
    case SpeechState::speaking:
        return { QStringLiteral("Speaking..."), VoicePalette::speaking, QStringLiteral("I'm responding"),
            true, 0.9 };
    case SpeechState::idle:
    case SpeechState::error:
        break;
    }
    return { QStringLiteral("Ready"), 0, ready, false, 0.4 };
}

bool showsMute(SpeechState state)
{
    return state != SpeechState::idle;
}

} // namespace voice_conversation

VoiceConversationViewModel::VoiceConversationViewModel(
    SpeechService* speech, Effects effects, QObject* parent)
    : StateViewModel<VoiceConversationState>(parent)
    , _speech(speech)
    , _effects(std::move(effects))
{
    connect(_speech, &SpeechService::changed, this, &VoiceConversationViewModel::onServiceChanged);
}

VoiceConversationViewModel::~VoiceConversationViewModel()
{
    // A page that goes without its close flow leaves nothing live behind.
    stopWithoutWaiting();
}

void VoiceConversationViewModel::stopWithoutWaiting()
{
    if (_stopped || !_speech)
        return;
    _stopped = true;
    if (_speech->state() == SpeechState::idle && !_speech->isConnected())
        return;
    runDetached([](QPointer<SpeechService> speech) -> QCoro::Task<> {
        if (speech)
            co_await speech->stopConversation();
    }(_speech));
}

void VoiceConversationViewModel::initialize()
{
    if (!_speech)
        return;
    // A refused microphone and a machine without one read the same.
    if (const std::optional<QString> failure = _speech->initialize()) {
        debugPrint(QStringLiteral("[VoiceConversationPage] initialize failed: ") + *failure);
        handleError(QString::fromUtf8(voice_conversation::unableToStart));
        return;
    }
    update(&VoiceConversationState::ready, true);
}

void VoiceConversationViewModel::onServiceChanged()
{
    Q_EMIT changed();
    // A start under way reports its own failure ("Connection failed").
    if (_speech && _speech->state() == SpeechState::error && !_state.errorHandled && _starting == 0) {
        const QPointer<VoiceConversationViewModel> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->_starting == 0 && self->_speech && self->_speech->state() == SpeechState::error)
                self->handleError(QString::fromUtf8(voice_conversation::serviceError));
        });
    }
}

void VoiceConversationViewModel::tap()
{
    if (!_speech)
        return;
    switch (_speech->state()) {
    case SpeechState::idle:
        start();
        break;
    case SpeechState::processing:
    case SpeechState::speaking:
        interrupt();
        break;
    case SpeechState::connecting:
    case SpeechState::listening:
    case SpeechState::error:
        break;
    }
}

void VoiceConversationViewModel::start()
{
    if (_state.ready && _speech)
        runDetached(doStart());
}

QCoro::Task<> VoiceConversationViewModel::doStart()
{
    const QPointer<VoiceConversationViewModel> self(this);
    QPointer<SpeechService> speech = _speech;
    ++_starting;
    const bool connected = co_await speech->startConversation();
    if (!self || !speech)
        co_return;
    --_starting;
    if (connected && speech->isMuted())
        speech->toggleMute();
    if (!connected)
        handleError(QString::fromUtf8(voice_conversation::connectionFailed));
}

void VoiceConversationViewModel::interrupt()
{
    if (_speech && _speech->isConnected())
        _speech->sendInterrupt();
}

void VoiceConversationViewModel::sendText(const QString& text)
{
    if (!_speech || text.trimmed().isEmpty())
        return;
    if (_speech->isConnected()) {
        _speech->sendTextInput(text);
        return;
    }
    runDetached(doSendText(text));
}

QCoro::Task<> VoiceConversationViewModel::doSendText(QString text)
{
    const QPointer<VoiceConversationViewModel> self(this);
    co_await doStart();
    if (self && _speech && _speech->isConnected())
        _speech->sendTextInput(text);
}

void VoiceConversationViewModel::voiceButton()
{
    start();
}

void VoiceConversationViewModel::toggleMute()
{
    if (_speech)
        _speech->toggleMute();
}

void VoiceConversationViewModel::close()
{
    if (_state.closing)
        return;
    update(&VoiceConversationState::closing, true);
    runDetached(doClose());
}

QCoro::Task<> VoiceConversationViewModel::doClose()
{
    const QPointer<VoiceConversationViewModel> self(this);
    _stopped = true;
    if (_speech) {
        // The stop races the limit: one timer that fires at the limit, or
        // at once when the stop finished first.
        auto* race = new QTimer;
        race->setSingleShot(true);
        race->start(_effects.stopLimit);
        const QPointer<QTimer> guard(race);
        const QPointer<SpeechService> speech = _speech;
        runDetached([](QPointer<SpeechService> s, QPointer<QTimer> finished) -> QCoro::Task<> {
            try {
                if (s)
                    co_await s->stopConversation();
            } catch (const std::exception& e) {
                debugPrint(
                    QStringLiteral("[VoiceConversationPage] stop failed: ") + QString::fromUtf8(e.what()));
            }
            if (finished)
                finished->start(0);
        }(speech, guard));
        co_await race;
        race->deleteLater();
    }
    if (self && _effects.close)
        _effects.close();
}

void VoiceConversationViewModel::handleError(const QString& message)
{
    if (_state.errorHandled)
        return;
    _state.errorHandled = true;
    Q_EMIT changed();
    ToastOptions options;
    options.variant = ToastVariant::error;
    options.duration = std::chrono::seconds(2);
    _effects.presenter.show(message, options);
    stopWithoutWaiting();
    if (_effects.close)
        _effects.close();
}
