#include "data/voice/speech_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "data/voice/voice_levels.h"
#include "data/voice/voice_socket_url.h"
#include "data/voice/web_socket_module_api.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_clip_player.h"
#include "platform/audio/mpv_clip_player.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/audio/voice_temp_folder.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QUuid>

#include <cmath>

namespace {

void logSpeech(const QString& line)
{
    debugPrint(QStringLiteral("SpeechService: ") + line);
}

QTimer* makeSpeechTimer(QObject* parent, int ms, bool singleShot = true)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(singleShot);
    timer->setInterval(ms);
    return timer;
}

bool looksLikeMp3(const QByteArray& clip)
{
    if (clip.size() < 4)
        return false;
    const auto first = uchar(clip.at(0));
    const auto second = uchar(clip.at(1));
    return first == 0xFF && (second == 0xFB || second == 0xF3 || second == 0xF2);
}

// The copy of an outgoing message that may be logged.
QString loggableSpeechMessage(Json message)
{
    if (auto data = message.find("data"); data != message.end() && data->is_object()) {
        if (data->contains("userId"))
            (*data)["userId"] = "[USER_ID_REDACTED]";
        if (data->contains("text"))
            (*data)["text"] = "[TEXT_REDACTED]";
    }
    return QString::fromUtf8(json::dump(message));
}

} // namespace

QString stateName(SpeechState state)
{
    switch (state) {
    case SpeechState::idle:
        return QStringLiteral("idle");
    case SpeechState::connecting:
        return QStringLiteral("connecting");
    case SpeechState::listening:
        return QStringLiteral("listening");
    case SpeechState::processing:
        return QStringLiteral("processing");
    case SpeechState::speaking:
        return QStringLiteral("speaking");
    case SpeechState::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("idle");
}

namespace {
QPointer<SpeechService>& sharedService()
{
    static QPointer<SpeechService> service;
    return service;
}
} // namespace

SpeechService* SpeechService::shared()
{
    return sharedService();
}

void SpeechService::setShared(SpeechService* service)
{
    sharedService() = service;
}

SpeechService* SpeechService::overDesktopAudio(DioClient* client, QObject* parent)
{
    VESK_ASSERT(client, return nullptr);
    auto* capture = new QtAudioCapture();
    auto* player = new MpvClipPlayer();
    return new SpeechService(
        capture, player, [client] { return voice_access::freshAccessToken(client); },
        voice_access::assistantBaseUrl, Timings {}, parent);
}

SpeechService::SpeechService(AudioCapture* capture, AudioClipPlayer* player, VoiceTokenSource token,
    VoiceBaseUrlSource baseUrl, Timings timings, QObject* parent)
    : QObject(parent)
    , _capture(capture)
    , _player(player)
    , _tokenSource(std::move(token))
    , _baseUrl(std::move(baseUrl))
    , _timings(timings)
    , _clips(std::make_unique<VoiceTempFolder>())
    , _greetingTimer(makeSpeechTimer(this, timings.greetingMs))
    , _connectTimer(makeSpeechTimer(this, timings.connectMs))
    , _silenceTimer(makeSpeechTimer(this, timings.silenceMs))
    , _monitorTimer(makeSpeechTimer(this, timings.monitorMs, false))
{
    connect(_greetingTimer, &QTimer::timeout, this, [this] {
        if (!_awaitingGreeting)
            return;
        _awaitingGreeting = false;
        startListening();
    });
    connect(_connectTimer, &QTimer::timeout, this, [this] {
        if (!_connecting)
            return;
        _lastError = QStringLiteral("WebSocket connection timeout");
        logSpeech(_lastError);
        endConnectAttempt(false);
    });
    connect(_silenceTimer, &QTimer::timeout, this, &SpeechService::onSilenceTimeout);
    connect(_monitorTimer, &QTimer::timeout, this, [this] {
        if (_player->isPlaying()) {
            const int ms = QTime::currentTime().msec();
            appendOutputLevel(0.5 + 0.5 * ms / 1000.0);
            return;
        }
        _monitorTimer->stop();
        for (int i = 0; i < 10; ++i)
            appendOutputLevel(0.0);
    });
    connect(_player, &AudioClipPlayer::loaded, this, &SpeechService::onClipLoaded);
    connect(_player, &AudioClipPlayer::completed, this, [this] { onClipEnded(true, {}); });
    connect(
        _player, &AudioClipPlayer::failed, this, [this](const QString& error) { onClipEnded(false, error); });
}

SpeechService::~SpeechService()
{
    stopListening();
    endConnectAttempt(false);
    disconnectWebSocket();
    dropClipFile();
}

std::optional<QString> SpeechService::initialize()
{
    logSpeech(QStringLiteral("Initializing speech service..."));
    // This desktop has no audio session to configure.
    // No device is said as such: a permission question would send the
    // leader looking for a setting that does not exist.
    if (!_capture || !_capture->hasInputDevice()) {
        const QString message = QStringLiteral("No microphone found");
        logSpeech(QStringLiteral("Failed to initialize: ") + message);
        return message;
    }
    if (!_capture->hasPermission()) {
        logSpeech(QStringLiteral("Microphone permission denied"));
        const QString message = QStringLiteral("Microphone permission required");
        logSpeech(QStringLiteral("Failed to initialize: ") + message);
        return message;
    }
    logSpeech(QStringLiteral("Speech service initialized successfully"));
    return std::nullopt;
}

QString SpeechService::clipFolder() const
{
    return _clips->path();
}

void SpeechService::setState(SpeechState state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT changed();
}

QCoro::Task<bool> SpeechService::startConversation()
{
    QPointer<SpeechService> self(this);
    if (_state != SpeechState::idle) {
        co_await stopConversation();
        if (!self)
            co_return false;
    }
    const quint64 attempt = ++_attempt;
    _sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    _blocks.clear();
    _transcriptChars = 0;
    _turns.clear();
    _inputWaveform.clear();
    _outputWaveform.clear();
    _lastError.clear();
    _greetingRequested = false;
    _awaitingGreeting = false;
    _hasStartedSpeech = false;
    _speechStartTime.reset();
    _audioChunksSent = 0;
    _volumeHistory.clear();
    _consecutiveSilenceChunks = 0;
    Q_EMIT waveformsChanged();
    setState(SpeechState::connecting);

    bool opened = false;
    try {
        opened = co_await connectWebSocket(attempt);
    } catch (...) {
        if (!self)
            co_return false;
        self->_lastError = friendlyErrorMessage(std::current_exception());
        logSpeech(
            QStringLiteral("Failed to start conversation: ") + describeException(std::current_exception()));
    }
    if (!self)
        co_return false;
    // A connection that could not be made ends in an error, never in a
    // lasting "connecting".
    if (!opened && attempt == _attempt && _state == SpeechState::connecting)
        setState(SpeechState::error);
    co_return opened&& attempt == _attempt;
}

QCoro::Task<bool> SpeechService::connectWebSocket(quint64 attempt)
{
    QPointer<SpeechService> self(this);
    std::optional<QString> token = co_await _tokenSource();
    if (!self || attempt != _attempt || _state != SpeechState::connecting)
        co_return false;
    if (!token || token->isEmpty()) {
        _lastError = QStringLiteral("Authentication required: No access token found");
        logSpeech(_lastError);
        co_return false;
    }
    const voice_url::SocketAddress address
        = voice_url::conversationSocket(_baseUrl ? _baseUrl() : QString(), _sessionId, *token);
    if (address.url.isEmpty()) {
        _lastError = address.refusal;
        logSpeech(_lastError);
        co_return false;
    }
    _socketUrl = address.url;
    _token = *token;
    logSpeech(QStringLiteral("Connecting to %1 (token of %2 characters)")
                  .arg(voice_url::loggableSocketUrl(address.url))
                  .arg(token->size()));

    _socket = web_socket_module::create();
    if (!_socket) {
        _lastError = QStringLiteral("The voice connection is not available");
        logSpeech(_lastError);
        co_return false;
    }
    _connected = false;
    _connecting = true;
    _socket->onConnected = [this, attempt] {
        if (attempt != _attempt)
            return;
        _connected = true;
        endConnectAttempt(true);
    };
    _socket->onText = [this, attempt](const QString& message) {
        if (attempt == _attempt)
            handleTextMessage(message);
    };
    _socket->onBinary = [this, attempt](const QByteArray& clip) {
        if (attempt == _attempt)
            handleClip(clip);
    };
    _socket->onError = [this, attempt] {
        if (attempt != _attempt || !_socket)
            return;
        _lastError = voice_url::redactSocketText(_socket->errorString(), _socketUrl, _token);
        logSpeech(QStringLiteral("WebSocket error: ") + _lastError);
        if (_connecting) {
            endConnectAttempt(false);
            return;
        }
        stopListening();
        if (_state != SpeechState::idle)
            setState(SpeechState::error);
    };
    _socket->onDisconnected = [this, attempt] {
        if (attempt != _attempt || !_socket)
            return;
        logSpeech(QStringLiteral("WebSocket closed (code=%1)").arg(_socket->closeCode()));
        if (_connecting) {
            if (_lastError.isEmpty())
                _lastError = QStringLiteral("The voice connection was refused");
            endConnectAttempt(false);
            return;
        }
        _connected = false;
        stopListening();
        if (_state != SpeechState::idle) {
            if (_lastError.isEmpty())
                _lastError = QStringLiteral("The voice connection was closed");
            setState(SpeechState::error);
        }
    };
    _connectTimer->start();
    _socket->open(QNetworkRequest(address.url), { QStringLiteral("websocket") });

    bool opened = false;
    while (true) {
        const auto [ended, result] = co_await qCoro(this, &SpeechService::connectAttemptEnded);
        if (!self)
            co_return false;
        if (ended == attempt) {
            opened = result;
            break;
        }
    }
    if (!opened) {
        disconnectWebSocket();
        co_return false;
    }
    sendMessage(Json { { "type", "start_session" },
        { "data",
            { { "userId", json::toStd(QStringLiteral("user-%1").arg(QDateTime::currentMSecsSinceEpoch())) },
                { "config",
                    { { "sampleRate", 16000 }, { "channels", 1 }, { "encoding", "LINEAR16" },
                        { "chunkSizeMs", 100 }, { "languageCode", "en-US" } } } } } });
    co_return true;
}

void SpeechService::endConnectAttempt(bool opened)
{
    if (!_connecting)
        return;
    _connecting = false;
    _connectTimer->stop();
    // Queued: the waiting coroutine may not have suspended yet.
    const quint64 attempt = _attempt;
    QTimer::singleShot(0, this, [this, attempt, opened] { Q_EMIT connectAttemptEnded(attempt, opened); });
}

void SpeechService::disconnectWebSocket()
{
    _connected = false;
    _socket.reset();
    _token.clear();
    _socketUrl.clear();
}

void SpeechService::sendMessage(const Json& message)
{
    if (!isConnected()) {
        logSpeech(QStringLiteral("Cannot send message - channel is null"));
        return;
    }
    logSpeech(QStringLiteral("Sending ") + loggableSpeechMessage(message));
    _socket->sendText(QString::fromUtf8(json::dump(message)));
}

void SpeechService::handleTextMessage(const QString& text)
{
    const std::optional<Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) {
        logSpeech(QStringLiteral("Ignored a malformed message (%1 characters)").arg(text.size()));
        return;
    }
    try {
        const json::Reader reader(*parsed);
        const QString type = reader.string("type");
        const Json data = reader.object("data");
        const json::Reader body(data);
        if (type == QLatin1String("session_started")) {
            setupGreeting();
        } else if (type == QLatin1String("processing_started")) {
            setState(SpeechState::processing);
        } else if (type == QLatin1String("transcript")) {
            const QString said = body.string("transcript");
            if (!said.isEmpty())
                appendTranscript((_blocks.isEmpty() ? QString() : QStringLiteral("\n")) + said,
                    VoiceTurn { VoiceTurn::Speaker::leader, said, false });
        } else if (type == QLatin1String("llm_response")) {
            const QString reply = body.string("text");
            appendTranscript(
                QStringLiteral("\n\nAI: ") + reply, VoiceTurn { VoiceTurn::Speaker::assistant, reply });
        } else if (type == QLatin1String("interrupt_acknowledged")
            || type == QLatin1String("reconnect_successful")) {
            setState(SpeechState::listening);
        } else if (type == QLatin1String("error")) {
            const QString message = body.string("message", QStringLiteral("Unknown error"));
            const QString code = body.string("code", QStringLiteral("unknown"));
            logSpeech(QStringLiteral("Server error %1: %2").arg(code, message));
            if (code == QLatin1String("speech_processing_error")
                || message.contains(QLatin1String("speech"))) {
                _hasStartedSpeech = false;
                setState(SpeechState::listening);
            } else {
                _lastError = message;
                stopListening();
                setState(SpeechState::error);
            }
        } else if (type != QLatin1String("audio_chunk_received")) {
            logSpeech(QStringLiteral("Received ") + type);
        }
    } catch (const std::exception& error) {
        logSpeech(QStringLiteral("Ignored a malformed message: ") + QString::fromUtf8(error.what()));
    }
}

void SpeechService::setupGreeting()
{
    if (!_greetingRequested) {
        sendMessage(Json { { "type", "ready_for_greeting" } });
        _greetingRequested = true;
        _awaitingGreeting = true;
    }
    _greetingTimer->start();
}

void SpeechService::appendTranscript(const QString& block, VoiceTurn turn)
{
    _blocks.append(block);
    _transcriptChars += block.size();
    _turns.append(std::move(turn));
    // The oldest turns give way (QList drops its first items in constant time).
    while (
        _turns.size() > 1 && (_turns.size() > maxTranscriptTurns || _transcriptChars > maxTranscriptChars)) {
        _transcriptChars -= _blocks.takeFirst().size();
        _turns.removeFirst();
    }
    if (_transcriptChars > maxTranscriptChars) {
        // One turn alone is longer: its end stays.
        QString& last = _blocks.last();
        last = last.right(maxTranscriptChars);
        _transcriptChars = last.size();
        VoiceTurn& kept = _turns.last();
        if (kept.text.size() > maxTranscriptChars)
            kept.text = kept.text.right(maxTranscriptChars);
    }
    Q_EMIT changed();
}

QCoro::Task<QString> SpeechService::stopConversation()
{
    stopListening();
    _silenceTimer->stop();
    _greetingTimer->stop();
    _awaitingGreeting = false;
    _greetingRequested = false;
    _muted = false;
    _hasStartedSpeech = false;
    _speechStartTime.reset();
    _audioChunksSent = 0;
    _player->stop();
    _monitorTimer->stop();
    dropClipFile();
    if (isConnected())
        sendMessage(Json { { "type", "end_session" } });
    ++_attempt; // late events of this conversation are dropped
    if (_connecting) {
        _connecting = false;
        _connectTimer->stop();
        const quint64 ended = _attempt - 1;
        QTimer::singleShot(0, this, [this, ended] { Q_EMIT connectAttemptEnded(ended, false); });
    }
    disconnectWebSocket();
    setState(SpeechState::idle);
    const QString taken = transcript();
    _blocks.clear();
    _transcriptChars = 0;
    _turns.clear();
    Q_EMIT changed();
    co_return taken;
}

void SpeechService::toggleMute()
{
    _muted = !_muted;
    logSpeech(QStringLiteral("Mute ") + (_muted ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    Q_EMIT changed();
}

void SpeechService::sendInterrupt()
{
    if (!isConnected()) {
        logSpeech(QStringLiteral("Cannot send interrupt - not connected"));
        return;
    }
    sendMessage(Json { { "type", "interrupt" }, { "data", { { "reason", "user_interrupt" } } } });
}

void SpeechService::sendTextInput(const QString& text)
{
    if (!isConnected()) {
        logSpeech(QStringLiteral("Cannot send text input - not connected"));
        return;
    }
    sendMessage(Json { { "type", "text_input" }, { "data", { { "text", json::toStd(text) } } } });
    appendTranscript(
        QStringLiteral("\n\nUser: ") + text, VoiceTurn { VoiceTurn::Speaker::leader, text, true });
}

// --- Audio side ---------------------------------------------------------

void SpeechService::startListening()
{
    setState(SpeechState::listening);
    if (!_capture)
        return;
    QObject::disconnect(_chunks);
    QObject::disconnect(_captureFailures);
    if (const std::optional<QString> error = _capture->start()) {
        logSpeech(QStringLiteral("Recorder could not start: ") + *error);
        _lastError = *error;
        setState(SpeechState::error);
        return;
    }
    _chunks = connect(_capture, &AudioCapture::chunkCaptured, this, &SpeechService::processAudioChunk);
    _captureFailures = connect(_capture, &AudioCapture::failed, this, [this](const QString& error) {
        logSpeech(QStringLiteral("Recorder failed: ") + error);
        _lastError = error;
        stopListening();
        setState(SpeechState::error);
    });
}

void SpeechService::stopListening()
{
    const bool listening = bool(_chunks);
    QObject::disconnect(_chunks);
    QObject::disconnect(_captureFailures);
    _chunks = {};
    _captureFailures = {};
    if (listening && _capture)
        _capture->stop();
    _silenceTimer->stop();
}

double SpeechService::thresholdFor(const QList<double>& history)
{
    if (history.size() < 3)
        return 0.05;
    const qsizetype count = qMin<qsizetype>(5, history.size());
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += history.at(i);
    return qBound(0.05, sum / double(count) * 0.3, 0.12);
}

void SpeechService::processAudioChunk(const QByteArray& pcm)
{
    const double level = voice_levels::rms(pcm);
    _inputWaveform = voice_levels::appended(_inputWaveform, level, maxWaveform);
    Q_EMIT waveformsChanged();
    const double threshold = adaptiveThreshold();
    if (!_muted && _hasStartedSpeech && level > threshold) {
        ++_audioChunksSent;
        if (!isConnected())
            logSpeech(QStringLiteral("Cannot send audio - not connected"));
        else
            _socket->sendBinary(pcm);
    }
    handleVad(level);
}

void SpeechService::handleVad(double level)
{
    _volumeHistory.append(level);
    while (_volumeHistory.size() > maxVolumeHistory)
        _volumeHistory.removeFirst();
    const double threshold = adaptiveThreshold();
    if (!(level > threshold)) {
        ++_consecutiveSilenceChunks;
        if (!_silenceTimer->isActive() && _hasStartedSpeech && _state == SpeechState::listening
            && _consecutiveSilenceChunks >= 5)
            _silenceTimer->start();
        return;
    }
    _consecutiveSilenceChunks = 0;
    _silenceTimer->stop();
    if (!_hasStartedSpeech && _state == SpeechState::listening) {
        _hasStartedSpeech = true;
        _speechStartTime = QDateTime::currentDateTimeUtc();
        _audioChunksSent = 0;
        sendMessage(Json { { "type", "speech_started" } });
    }
    if (_state == SpeechState::processing)
        setState(SpeechState::listening);
}

void SpeechService::onSilenceTimeout()
{
    if (_state != SpeechState::listening || !_hasStartedSpeech)
        return;
    setState(SpeechState::processing);
    _hasStartedSpeech = false;
    const qint64 duration = _speechStartTime ? _speechStartTime->msecsTo(QDateTime::currentDateTimeUtc()) : 0;
    sendMessage(Json { { "type", "speech_complete" },
        { "data", { { "speechDuration", duration }, { "audioChunks", _audioChunksSent } } } });
    _speechStartTime.reset();
    _audioChunksSent = 0;
    _consecutiveSilenceChunks = 0;
}

void SpeechService::handleClip(const QByteArray& clip)
{
    if (_awaitingGreeting) {
        _awaitingGreeting = false;
        _greetingTimer->stop();
    }
    playResponseAudio(clip);
}

void SpeechService::playResponseAudio(const QByteArray& clip)
{
    setState(SpeechState::speaking);
    if (_chunks)
        stopListening();
    // A clip replaces the one in hand: its file goes now.
    _player->stop();
    _monitorTimer->stop();
    dropClipFile();
    _clipIsMp3 = looksLikeMp3(clip);
    _clipFallbackTried = false;
    const QString name = QStringLiteral("response_") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + (_clipIsMp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav"));
    const std::optional<QString> path = _clips->write(name, clip);
    if (!path) {
        logSpeech(QStringLiteral("Temp file creation failed"));
        backToMicrophone();
        return;
    }
    if (clip.isEmpty()) {
        logSpeech(QStringLiteral("Temp file is empty"));
        _clipPath = *path;
        dropClipFile();
        backToMicrophone();
        return;
    }
    _clipPath = *path;
    _clipBytes = clip;
    _player->setVolume(1.0);
    _player->play(_clipPath);
    _monitorTimer->start();
}

void SpeechService::onClipLoaded(std::optional<qint64> durationMs)
{
    if (_clipPath.isEmpty())
        return;
    if ((durationMs && *durationMs > 0) || !_clipIsMp3 || _clipFallbackTried)
        return;
    // An MP3 the player cannot measure: try the same bytes as WAV.
    _clipFallbackTried = true;
    const QString name = QStringLiteral("response_") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".wav");
    const std::optional<QString> copy = _clips->write(name, _clipBytes);
    if (!copy)
        return;
    dropClipFile();
    _clipPath = *copy;
    _player->play(_clipPath);
}

void SpeechService::onClipEnded(bool completed, const QString& error)
{
    if (_clipPath.isEmpty())
        return;
    if (!completed)
        logSpeech(QStringLiteral("Playback failed: ") + error);
    dropClipFile();
    _clipBytes.clear();
    backToMicrophone();
}

void SpeechService::backToMicrophone()
{
    _greetingTimer->stop();
    if (_awaitingGreeting) {
        // A clip before "session_started": wait for the greeting set-up.
        setState(SpeechState::listening);
        return;
    }
    if (!isConnected())
        return;
    startListening();
}

void SpeechService::dropClipFile()
{
    if (_clipPath.isEmpty())
        return;
    if (!_clips->remove(_clipPath))
        logSpeech(QStringLiteral("Could not delete a clip file"));
    _clipPath.clear();
}

void SpeechService::appendOutputLevel(double level)
{
    _outputWaveform = voice_levels::appended(_outputWaveform, level, maxWaveform);
    Q_EMIT waveformsChanged();
}
