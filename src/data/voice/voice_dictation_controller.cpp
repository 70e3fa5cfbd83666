#include "data/voice/voice_dictation_controller.h"

VoiceDictationController::VoiceDictationController(
    TranscriptionService& service, QString targetId, FieldText fieldText, QObject* parent)
    : QObject(parent)
    , _service(&service)
    , _targetId(std::move(targetId))
    , _fieldText(std::move(fieldText))
{
    connect(&service, &TranscriptionService::changed, this, [this] {
        apply();
        Q_EMIT changed();
    });
}

VoiceDictationController::~VoiceDictationController() = default;

bool VoiceDictationController::isActive() const
{
    return _service && _service->isActive();
}

bool VoiceDictationController::ownsDictation() const
{
    return _service && _startedHere && _service->targetId() == _targetId;
}

TranscriptionState VoiceDictationController::state() const
{
    return _service ? _service->state() : TranscriptionState::idle;
}

std::optional<QString> VoiceDictationController::error() const
{
    return _service ? _service->errorMessage() : std::nullopt;
}

void VoiceDictationController::toggle()
{
    if (ownsDictation() && isActive())
        stop();
    else
        start();
}

void VoiceDictationController::start()
{
    if (!_service || _service->isActive())
        return;
    _baseText = _fieldText ? _fieldText() : QString();
    _startedHere = true;
    _service->start(_targetId);
}

void VoiceDictationController::stop()
{
    // Only the bar that started a dictation ends it.
    if (ownsDictation())
        _service->stop();
}

void VoiceDictationController::dispose()
{
    if (_service)
        _service->disconnect(this);
    _service = nullptr;
}

QString VoiceDictationController::combined(const QString& prefix, const QString& transcript)
{
    if (transcript.isEmpty())
        return prefix;
    const bool bare = prefix.isEmpty() || prefix.endsWith(QLatin1Char(' '))
        || prefix.endsWith(QLatin1Char('\n')) || prefix.endsWith(QLatin1Char('\t'));
    return prefix + (bare ? QString() : QStringLiteral(" ")) + transcript;
}

void VoiceDictationController::apply()
{
    if (!ownsDictation())
        return;
    const QString text = combined(_baseText, _service->liveTranscript());
    const QString current = _fieldText ? _fieldText() : QString();
    if (text != current)
        Q_EMIT transcriptReady(text);
}
