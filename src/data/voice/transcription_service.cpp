#include "data/voice/transcription_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/json.h"
#include "data/voice/voice_levels.h"
#include "data/voice/voice_socket_url.h"
#include "data/voice/web_socket_module_api.h"
#include "net/error_translator.h"
#include "platform/audio/qt_audio_capture.h"

#include <QStringDecoder>
#include <QTimer>

namespace {

void logDictation(const QString& line)
{
    debugPrint(QStringLiteral("[Dictation] ") + line);
}

QTimer* makeDictationTimer(QObject* parent, int ms)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    return timer;
}

} // namespace

QString stateName(TranscriptionState state)
{
    switch (state) {
    case TranscriptionState::idle:
        return QStringLiteral("idle");
    case TranscriptionState::connecting:
        return QStringLiteral("connecting");
    case TranscriptionState::recording:
        return QStringLiteral("recording");
    case TranscriptionState::stopping:
        return QStringLiteral("stopping");
    case TranscriptionState::transcribing:
        return QStringLiteral("transcribing");
    case TranscriptionState::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("idle");
}

TranscriptionService& TranscriptionService::instance()
{
    static auto* capture = new QtAudioCapture();
    static auto* service = new TranscriptionService(
        capture, voice_access::storedAccessToken, voice_access::assistantBaseUrl, Timings {});
    return *service;
}

TranscriptionService::TranscriptionService(AudioCapture* capture, VoiceTokenSource token,
    VoiceBaseUrlSource baseUrl, Timings timings, QObject* parent)
    : QObject(parent)
    , _capture(capture)
    , _tokenSource(std::move(token))
    , _baseUrl(std::move(baseUrl))
    , _timings(timings)
    , _tokenTimer(makeDictationTimer(this, timings.tokenMs))
    , _readyTimer(makeDictationTimer(this, timings.readyMs))
    , _silenceTimer(makeDictationTimer(this, timings.silenceMs))
    , _closeWaitTimer(makeDictationTimer(this, timings.closeWaitMs))
{
    connect(_tokenTimer, &QTimer::timeout, this, [this] {
        if (!_awaitingToken)
            return;
        _awaitingToken = false;
        fail(QStringLiteral("auth_timeout"),
            QStringLiteral("getAccessToken hung: ")
                + QStringLiteral("no answer within %1ms").arg(_timings.tokenMs));
    });
    connect(_readyTimer, &QTimer::timeout, this, [this] {
        if (_state == TranscriptionState::connecting)
            fail(QStringLiteral("connect_timeout"),
                QStringLiteral("Did not receive ready from server within %1ms").arg(_timings.readyMs));
    });
    connect(_silenceTimer, &QTimer::timeout, this, [this] {
        logDictation(QStringLiteral("silence timeout after speech"));
        stop();
    });
    connect(_closeWaitTimer, &QTimer::timeout, this, [this] {
        if (_state != TranscriptionState::stopping && _state != TranscriptionState::transcribing)
            return;
        logDictation(QStringLiteral("the server did not close the socket after stop; ending the dictation"));
        teardown();
        setState(TranscriptionState::idle);
    });
}

TranscriptionService::~TranscriptionService()
{
    teardown();
}

bool TranscriptionService::isActive() const
{
    return _state == TranscriptionState::connecting || _state == TranscriptionState::recording
        || _state == TranscriptionState::stopping || _state == TranscriptionState::transcribing;
}

bool TranscriptionService::microphoneAvailable() const
{
    return _capture && _capture->hasPermission();
}

QString TranscriptionService::liveTranscript() const
{
    if (_finals.isEmpty())
        return _partial;
    if (_partial.isEmpty())
        return _finals;
    return _finals + QLatin1Char(' ') + _partial;
}

void TranscriptionService::setState(TranscriptionState state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT changed();
}

void TranscriptionService::start(const QString& targetId)
{
    if (_state != TranscriptionState::idle && _state != TranscriptionState::error) {
        logDictation(QStringLiteral("start ignored while ") + stateName(_state));
        return;
    }
    teardown();
    ++_session;
    _partial.clear();
    _finals.clear();
    _errorMessage.reset();
    _targetId = targetId;
    _levels = {};
    Q_EMIT levelsChanged(_levels);
    _state = TranscriptionState::connecting;
    Q_EMIT changed();

    if (!_capture || !_capture->hasPermission()) {
        fail(QStringLiteral("permission_denied"), QStringLiteral("Microphone permission denied"));
        return;
    }
    // No audio session to configure on this desktop.
    _awaitingToken = true;
    _tokenTimer->start();
    runDetached(fetchToken(_session));
}

QCoro::Task<> TranscriptionService::fetchToken(quint64 session)
{
    QPointer<TranscriptionService> self(this);
    std::optional<QString> token;
    QString failure;
    try {
        token = co_await _tokenSource();
    } catch (...) {
        logDictation(QStringLiteral("token fetch failed: ") + describeException(std::current_exception()));
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self || session != self->_session || !self->_awaitingToken)
        co_return;
    if (!failure.isEmpty()) {
        self->_awaitingToken = false;
        self->_tokenTimer->stop();
        self->fail(QStringLiteral("start_error"), failure);
        co_return;
    }
    self->receiveToken(session, std::move(token));
}

void TranscriptionService::receiveToken(quint64 session, std::optional<QString> token)
{
    _awaitingToken = false;
    _tokenTimer->stop();
    if (session != _session)
        return;
    if (_state != TranscriptionState::connecting) {
        // Stopped before the socket existed: nothing to wait for.
        teardown();
        setState(TranscriptionState::idle);
        return;
    }
    if (!token || token->isEmpty()) {
        fail(QStringLiteral("not_authenticated"), QStringLiteral("No auth token available"));
        return;
    }
    openSocket(*token);
}

void TranscriptionService::openSocket(const QString& token)
{
    const voice_url::SocketAddress address
        = voice_url::transcriptionSocket(_baseUrl ? _baseUrl() : QString(), token);
    if (address.url.isEmpty()) {
        fail(QStringLiteral("start_error"), address.refusal);
        return;
    }
    _socketUrl = address.url;
    _token = token;
    logDictation(QStringLiteral("connecting to %1 (token of %2 characters)")
                     .arg(voice_url::loggableSocketUrl(address.url))
                     .arg(token.size()));
    _socket = web_socket_module::create();
    if (!_socket) {
        fail(QStringLiteral("start_error"), QStringLiteral("The voice connection is not available"));
        return;
    }
    const quint64 session = _session;
    _socket->onText = [this, session](const QString& message) {
        if (session == _session)
            handleServerMessage(message);
    };
    _socket->onBinary = [this, session](const QByteArray& message) {
        if (session == _session)
            handleServerBytes(message);
    };
    _socket->onError = [this, session] {
        if (session != _session || !_socket)
            return;
        const QString text = voice_url::redactSocketText(_socket->errorString(), _socketUrl, _token);
        if (_state == TranscriptionState::connecting || _state == TranscriptionState::recording
            || _state == TranscriptionState::transcribing || _state == TranscriptionState::stopping)
            fail(QStringLiteral("ws_error"), text);
    };
    _socket->onDisconnected = [this, session] {
        if (session == _session)
            onSocketClosed();
    };
    _socket->open(QNetworkRequest(address.url), {});
    _readyTimer->start();
}

void TranscriptionService::handleServerBytes(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        logDictation(
            QStringLiteral("ignored a binary message that is not UTF-8 (%1 bytes)").arg(bytes.size()));
        return;
    }
    handleServerMessage(text);
}

void TranscriptionService::handleServerMessage(const QString& text)
{
    const std::optional<Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) {
        logDictation(QStringLiteral("ignored a malformed message (%1 characters)").arg(text.size()));
        return;
    }
    QString type;
    QString messageText;
    QString code;
    QString message;
    try {
        const json::Reader reader(*parsed);
        type = reader.string("type");
        if (type == QLatin1String("partial") || type == QLatin1String("final"))
            messageText = reader.string("text");
        if (type == QLatin1String("error")) {
            code = reader.string("code", QStringLiteral("server_error"));
            message = reader.string("message", QStringLiteral("Unknown error"));
        }
    } catch (const std::exception& error) {
        logDictation(QStringLiteral("ignored a malformed message: ") + QString::fromUtf8(error.what()));
        return;
    }

    if (type == QLatin1String("ready")) {
        _readyTimer->stop();
        startRecording();
    } else if (type == QLatin1String("partial")) {
        _partial = messageText;
        Q_EMIT changed();
    } else if (type == QLatin1String("transcribing")) {
        setState(TranscriptionState::transcribing);
    } else if (type == QLatin1String("final")) {
        const QString segment = messageText.trimmed();
        if (!segment.isEmpty())
            _finals = _finals.isEmpty() ? segment : _finals + QLatin1Char(' ') + segment;
        _partial.clear();
        Q_EMIT changed();
    } else if (type == QLatin1String("error")) {
        fail(code, message);
    }
    // "speech_start", "speech_stop" and anything else: nothing to do.
}

void TranscriptionService::startRecording()
{
    if (_state != TranscriptionState::connecting)
        return;
    if (const std::optional<QString> error = _capture->start()) {
        fail(QStringLiteral("recorder_start_failed"), *error);
        return;
    }
    _chunks = connect(_capture, &AudioCapture::chunkCaptured, this, &TranscriptionService::onAudioChunk);
    _captureFailures = connect(_capture, &AudioCapture::failed, this, [this](const QString& error) {
        logDictation(QStringLiteral("microphone failed: ") + error);
        stop();
    });
    setState(TranscriptionState::recording);
}

void TranscriptionService::onAudioChunk(const QByteArray& pcm)
{
    if (_state != TranscriptionState::recording || !_socket || !_socket->isValid())
        return;
    _socket->sendBinary(pcm);
    if (pcm.size() < 2)
        return;
    const double level = voice_levels::rms(pcm);
    _levels = voice_levels::appended(_levels, level, maxLevels);
    Q_EMIT levelsChanged(_levels);
    if (level > speechLevel)
        _silenceTimer->start();
}

void TranscriptionService::stop()
{
    if (_state != TranscriptionState::recording && _state != TranscriptionState::connecting)
        return;
    if (_awaitingToken) {
        // No socket yet: nothing to finish on the server.
        teardown();
        setState(TranscriptionState::idle);
        return;
    }
    setState(TranscriptionState::stopping);
    QObject::disconnect(_chunks);
    QObject::disconnect(_captureFailures);
    _capture->stop();
    _silenceTimer->stop();
    _readyTimer->stop();
    if (_socket)
        _socket->sendText(QString::fromUtf8(json::dump(Json { { "type", "stop" } })));
    _closeWaitTimer->start();
}

void TranscriptionService::onSocketClosed()
{
    if (!_socket)
        return;
    const int code = _socket->closeCode();
    const QString reason = voice_url::redactSocketText(_socket->closeReason(), _socketUrl, _token);
    logDictation(QStringLiteral("socket closed (code=%1 reason=\"%2\")").arg(code).arg(reason));
    switch (_state) {
    case TranscriptionState::connecting:
        fail(QStringLiteral("ws_closed_before_ready"),
            QStringLiteral(
                "WS closed during handshake (code=%1 reason=\"%2\"). Likely an auth or backend routing "
                "problem.")
                .arg(code)
                .arg(reason));
        break;
    case TranscriptionState::recording:
    case TranscriptionState::stopping:
    case TranscriptionState::transcribing:
        teardown();
        setState(TranscriptionState::idle);
        break;
    case TranscriptionState::idle:
    case TranscriptionState::error:
        break;
    }
}

void TranscriptionService::fail(const QString& code, const QString& message)
{
    logDictation(QStringLiteral("failed (%1): %2").arg(code, message));
    _errorMessage = message;
    teardown();
    _state = TranscriptionState::error;
    Q_EMIT changed();
}

void TranscriptionService::teardown()
{
    QObject::disconnect(_chunks);
    QObject::disconnect(_captureFailures);
    _silenceTimer->stop();
    _readyTimer->stop();
    _tokenTimer->stop();
    _closeWaitTimer->stop();
    _awaitingToken = false;
    if (_capture)
        _capture->stop();
    _socket.reset();
    _token.clear();
    _socketUrl.clear();
}
