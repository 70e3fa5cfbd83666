#include "features/onboarding_discovery/self_description.h"

#include "base/async.h"
#include "data/voice/speech_service.h"
#include "features/onboarding_discovery/persona_pick.h"
#include "net/dio_client.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

DictationCalls DictationCalls::shared()
{
    // The application's one conversation service; the first page that needs
    // it makes it and installs it for every other.
    const auto service = [] {
        SpeechService* shared = SpeechService::shared();
        if (!shared) {
            shared = SpeechService::overDesktopAudio(&DioClient::instance(), QCoreApplication::instance());
            SpeechService::setShared(shared);
        }
        return shared;
    };
    DictationCalls calls;
    calls.initialize = [service] { return service()->initialize(); };
    calls.start = [service] { return service()->startConversation(); };
    calls.stop = [service] { return service()->stopConversation(); };
    calls.stopDetached = [service] { runDetached(service()->stopConversation()); };
    return calls;
}

SelfDescriptionModel::SelfDescriptionModel(
    DictationCalls calls, std::function<QString()> readText, QObject* parent)
    : StateViewModel(parent)
    , _calls(std::move(calls))
    , _readText(std::move(readText))
{ }

SelfDescriptionModel::~SelfDescriptionModel()
{
    if (_state.listening && _calls.stopDetached)
        _calls.stopDetached();
}

QCoro::Task<> SelfDescriptionModel::toggleDictation()
{
    if (_state.busy)
        co_return;
    if (_state.listening) {
        auto call = stopDictation();
        co_await std::move(call);
    } else {
        auto call = startDictation();
        co_await std::move(call);
    }
}

QCoro::Task<> SelfDescriptionModel::stopDictation()
{
    _state.busy = true;
    Q_EMIT changed();
    QPointer<SelfDescriptionModel> guard(this);
    const DictationCalls calls = _calls;
    bool failed = false;
    QString transcript;
    try {
        if (!calls.stop)
            throw std::runtime_error("no speech service");
        auto call = calls.stop();
        transcript = co_await std::move(call);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        _state.message = notCaught;
    } else if (!transcript.trimmed().isEmpty()) {
        const QString current = _readText ? _readText() : QString();
        Q_EMIT textReplaced(persona_pick::appendTranscript(current, transcript));
    }
    if (!guard)
        co_return;
    _state.listening = false;
    _state.busy = false;
    Q_EMIT changed();
}

QCoro::Task<> SelfDescriptionModel::startDictation()
{
    _state.busy = true;
    _state.message.reset();
    Q_EMIT changed();
    QPointer<SelfDescriptionModel> guard(this);
    const DictationCalls calls = _calls;
    std::optional<bool> connected;
    try {
        if (!calls.initialize || !calls.start || calls.initialize())
            throw std::runtime_error("microphone unavailable");
        auto call = calls.start();
        connected = co_await std::move(call);
    } catch (const std::exception&) { }
    if (!guard)
        co_return;
    _state.busy = false;
    _state.listening = connected.value_or(false);
    if (!_state.listening)
        _state.message = microphoneUnreachable;
    Q_EMIT changed();
}
