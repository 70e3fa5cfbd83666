#pragma once

#include "data/voice/voice_access.h"
#include "data/voice/web_socket_module_api.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class AudioCapture;
class QTimer;

enum class TranscriptionState { idle, connecting, recording, stopping, transcribing, error };
QString stateName(TranscriptionState state);

// Live dictation: streams the microphone to the assistant host's
// transcription socket and gathers the partial and final texts it sends
// back. One shared instance serves every input bar, so one dictation runs
// at a time; the bar that started it is named by its target id, and only
// that bar takes the transcript.
class TranscriptionService : public QObject {
    Q_OBJECT
public:
    struct Timings {
        int tokenMs = 3000; // the access token must come within this
        int readyMs = 6000; // the server's "ready" must come within this
        int silenceMs = 2000; // after the last loud chunk, dictation stops
        int closeWaitMs = 5000; // after a stop, the server must close within this
    };
    static constexpr int maxLevels = 32;
    static constexpr double speechLevel = 0.01;

    // The process-wide instance (the default microphone and the signed-in
    // account's token), created on first use.
    static TranscriptionService& instance();

    // `capture` must outlive the service.
    TranscriptionService(AudioCapture* capture, VoiceTokenSource token, VoiceBaseUrlSource baseUrl,
        Timings timings, QObject* parent = nullptr);
    ~TranscriptionService() override;

    // Starts a dictation for the bar `targetId`; ignored unless idle or failed.
    void start(const QString& targetId = {});
    // Ends recording and asks the server to finish; only while recording or connecting.
    void stop();

    TranscriptionState state() const { return _state; }
    bool isActive() const;
    // Microphone permission: granted when an input device exists.
    bool microphoneAvailable() const;
    std::optional<QString> errorMessage() const { return _errorMessage; }
    // The finished segments, then the segment being recognised.
    QString liveTranscript() const;
    // The bar that started the running (or the last) dictation.
    QString targetId() const { return _targetId; }
    // Microphone levels 0..1 of the last 32 chunks, oldest first; a new list each chunk.
    QList<double> levels() const { return _levels; }
    // For tests: whether a socket is held.
    bool hasSocket() const { return _socket != nullptr; }

Q_SIGNALS:
    // State, texts or error changed.
    void changed();
    void levelsChanged(const QList<double>& levels);

private:
    void setState(TranscriptionState state);
    void receiveToken(quint64 session, std::optional<QString> token);
    void openSocket(const QString& token);
    void handleServerMessage(const QString& text);
    void handleServerBytes(const QByteArray& bytes);
    void startRecording();
    void onAudioChunk(const QByteArray& pcm);
    void onSocketClosed();
    void fail(const QString& code, const QString& message);
    void teardown();
    QCoro::Task<> fetchToken(quint64 session);

    AudioCapture* _capture;
    VoiceTokenSource _tokenSource;
    VoiceBaseUrlSource _baseUrl;
    Timings _timings;

    TranscriptionState _state = TranscriptionState::idle;
    std::optional<QString> _errorMessage;
    QString _finals;
    QString _partial;
    QString _targetId;
    QList<double> _levels;

    quint64 _session = 0;
    bool _awaitingToken = false;
    web_socket_module::SocketPtr _socket;
    QUrl _socketUrl;
    QString _token;
    QMetaObject::Connection _chunks;
    QMetaObject::Connection _captureFailures;
    QTimer* _tokenTimer;
    QTimer* _readyTimer;
    QTimer* _silenceTimer;
    QTimer* _closeWaitTimer;
};
