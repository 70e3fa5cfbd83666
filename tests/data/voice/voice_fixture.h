#pragma once

#include "base/debug_print.h"
#include "data/voice/speech_service.h"
#include "data/voice/transcription_service.h"
#include "data/voice/voice_access.h"
#include "fake_host.h"
#include "fake_wait.h"

#include <QCoro/QCoroTimer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <chrono>

Q_DECLARE_METATYPE(TranscriptionState)
Q_DECLARE_METATYPE(SpeechState)

namespace QTest {
template<> inline char* toString(const TranscriptionState& state)
{
    return qstrdup(qPrintable(::stateName(state)));
}
template<> inline char* toString(const SpeechState& state)
{
    return qstrdup(qPrintable(::stateName(state)));
}
} // namespace QTest

// A token with characters that must be encoded in a query.
inline const QString voiceTestToken = QStringLiteral("tok/en+secret=1&x");

// Collects every debug line while alive, so tests can check none holds the token.
class VoiceLogCapture {
public:
    VoiceLogCapture()
        : _previous(currentDebugPrint())
    {
        setDebugPrint([this](const QString& line) { lines.append(line); });
    }
    ~VoiceLogCapture() { setDebugPrint(_previous); }
    bool mentions(const QString& text) const
    {
        for (const QString& line : lines)
            if (line.contains(text))
                return true;
        return false;
    }
    QStringList lines;

private:
    DebugPrintFunction _previous;
};

// A token source answering `token` at once.
inline VoiceTokenSource fixedVoiceToken(std::optional<QString> token)
{
    return [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
}

// A token source that answers only after `ms`.
inline VoiceTokenSource slowVoiceToken(int ms)
{
    return [ms]() -> QCoro::Task<std::optional<QString>> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(ms);
        co_await timer;
        co_return voiceTestToken;
    };
}

// The base address that reaches the fake host's WebSocket listener.
inline QString voiceBaseUrl(const FakeHost& host)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(host.webSocketPort());
}

// `count` 16-bit samples of one value, as the microphone sends them.
inline QByteArray voicePcm(qint16 value, int count = 1600)
{
    QByteArray out;
    out.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        out.append(char(value & 0xFF));
        out.append(char((value >> 8) & 0xFF));
    }
    return out;
}
