// The assistant host's two voice sockets, so that a local build can dictate
// and hold a voice conversation: live dictation answers a canned transcript
// word by word as audio arrives; the voice agent greets, "hears" each
// utterance as a canned sentence and answers with a canned reply and a
// short spoken clip (a tone). Both check the access token in the query.

#include "stand_in_audio.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include "base/json.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

const QStringList cannedDictation = { QStringLiteral("Remind"), QStringLiteral("me"), QStringLiteral("to"),
    QStringLiteral("call"), QStringLiteral("the"), QStringLiteral("supplier"), QStringLiteral("tomorrow") };
const QString cannedUtterance = QStringLiteral("What is on my calendar today?");
const QString cannedReply
    = QStringLiteral("You have two meetings today: the supplier call at ten and the team review at three.\n\n"
                     "Shall I prepare notes for the review?");

void sendVoiceJson(QWebSocket* socket, const Json& message)
{
    socket->sendTextMessage(QString::fromUtf8(json::dump(message)));
}

// A short 16 kHz mono WAV clip: a soft tone standing in for speech.
QByteArray cannedSpokenClip()
{
    constexpr int rate = 16000;
    constexpr int samples = rate * 6 / 10;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        const double fade = std::min(1.0, std::min(i, samples - i) / 800.0);
        const auto value = qint16(std::sin(2 * M_PI * 440.0 * i / rate) * 6000 * fade);
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    return monoWav16(pcm, rate);
}

// Closes a socket whose query holds no live token; true when it may go on.
bool admitVoiceSocket(StandInBackend& backend, QWebSocket* socket)
{
    const QString token
        = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (!token.isEmpty() && backend.accounts().sessionFor(token))
        return true;
    backend.print(QStringLiteral("[stand-in] voice socket refused: no valid token"));
    socket->close(QWebSocketProtocol::CloseCode(4401), QStringLiteral("invalid token"));
    return false;
}

void serveDictation(StandInBackend& backend, QWebSocket* socket)
{
    if (!admitVoiceSocket(backend, socket))
        return;
    struct Dictation {
        int frames = 0;
        int words = 0;
    };
    auto state = std::make_shared<Dictation>();
    sendVoiceJson(socket, Json { { "type", "ready" } });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [socket, state](const QByteArray&) {
        // One more word every three chunks (about 300 ms of audio).
        if (++state->frames % 3 != 0 || state->words >= cannedDictation.size())
            return;
        ++state->words;
        sendVoiceJson(socket,
            Json { { "type", "partial" },
                { "text", json::toStd(cannedDictation.mid(0, state->words).join(QLatin1Char(' '))) } });
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString& text) {
        const std::optional<Json> message = json::parse(text);
        if (!message || !message->is_object() || message->value("type", std::string()) != "stop")
            return;
        sendVoiceJson(socket, Json { { "type", "transcribing" } });
        sendVoiceJson(socket,
            Json { { "type", "final" }, { "text", json::toStd(cannedDictation.join(QLatin1Char(' '))) } });
        QPointer<QWebSocket> guard(socket);
        QTimer::singleShot(100, socket, [guard] {
            if (guard)
                guard->close(QWebSocketProtocol::CloseCodeNormal);
        });
    });
}

void serveConversation(StandInBackend& backend, QWebSocket* socket)
{
    if (!admitVoiceSocket(backend, socket))
        return;
    const QByteArray clip = cannedSpokenClip();
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket, clip](const QString& text) {
        const std::optional<Json> message = json::parse(text);
        if (!message || !message->is_object())
            return;
        const std::string type = message->value("type", std::string());
        const auto reply = [socket, clip](const QString& heard) {
            sendVoiceJson(socket, Json { { "type", "processing_started" } });
            if (!heard.isEmpty())
                sendVoiceJson(socket,
                    Json { { "type", "transcript" },
                        { "data", { { "transcript", json::toStd(heard) }, { "confidence", 0.93 } } } });
            sendVoiceJson(socket,
                Json { { "type", "llm_response" }, { "data", { { "text", json::toStd(cannedReply) } } } });
            socket->sendBinaryMessage(clip);
            sendVoiceJson(socket, Json { { "type", "audio_sent" } });
        };
        if (type == "start_session") {
            sendVoiceJson(
                socket, Json { { "type", "session_started" }, { "data", { { "sessionId", "stand-in" } } } });
        } else if (type == "ready_for_greeting") {
            sendVoiceJson(socket, Json { { "type", "greeting_ready" } });
            socket->sendBinaryMessage(clip);
            sendVoiceJson(socket, Json { { "type", "greeting_sent" } });
        } else if (type == "speech_started") {
            sendVoiceJson(socket, Json { { "type", "speech_started_acknowledged" } });
        } else if (type == "speech_complete") {
            sendVoiceJson(socket, Json { { "type", "speech_complete_acknowledged" } });
            reply(cannedUtterance);
        } else if (type == "text_input") {
            reply(QString());
        } else if (type == "interrupt") {
            sendVoiceJson(socket, Json { { "type", "interrupt_acknowledged" } });
        } else if (type == "end_session") {
            sendVoiceJson(socket, Json { { "type", "session_complete" } });
            socket->close(QWebSocketProtocol::CloseCodeNormal);
        }
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [socket](const QByteArray&) {
        sendVoiceJson(socket, Json { { "type", "audio_chunk_received" } });
    });
}

} // namespace

void registerVoiceRoutes(StandInBackend& backend)
{
    StandInBackend* self = &backend;
    backend.onWebSocket(StandInBackend::Host::ai, QStringLiteral("/tarvenix/ws/transcribe"),
        [self](QWebSocket* socket) { serveDictation(*self, socket); });
    backend.onWebSocket(StandInBackend::Host::ai, QStringLiteral("/tarvenix/ws/"),
        [self](QWebSocket* socket) { serveConversation(*self, socket); });
}
