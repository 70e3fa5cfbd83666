#pragma once

#include "base/json.h"
#include "data/voice/voice_access.h"
#include "data/voice/voice_turn.h"
#include "data/voice/web_socket_module_api.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class AudioCapture;
class AudioClipPlayer;
class DioClient;
class QTimer;
class VoiceTempFolder;

enum class SpeechState { idle, connecting, listening, processing, speaking, error };
QString stateName(SpeechState state);

// A spoken conversation with the assistant's voice agent over one WebSocket
// of the assistant host: JSON text messages both ways, raw microphone audio
// up, complete spoken clips down. It detects the leader's utterances itself
// (an adaptive level threshold), plays each clip and hands the conversation
// back to the microphone when the clip ends. The application keeps one for
// the whole run; pages stop conversations, they do not release it.
class SpeechService : public QObject {
    Q_OBJECT
public:
    struct Timings {
        int connectMs = 10000; // the socket must be open within this
        int greetingMs = 3000; // the greeting clip may take this long
        int silenceMs = 1000; // quiet after speech that ends an utterance
        int monitorMs = 50; // playback level sampling
    };
    static constexpr int maxWaveform = 100;
    static constexpr int maxVolumeHistory = 10;
    // The conversation kept: the last 2,000 turns or the last million
    // characters of the transcript, whichever is less; older turns go.
    static constexpr qsizetype maxTranscriptTurns = 2000;
    static constexpr qsizetype maxTranscriptChars = 1000 * 1000;

    // A service over the desktop's microphone and clip player that asks
    // `client` for its voice tokens. The microphone and the player it makes
    // stay for the run; the caller owns the service.
    static SpeechService* overDesktopAudio(DioClient* client, QObject* parent = nullptr);
    // The one service of the application's run, once the first page that
    // needs it installed it (none before, and none once it is gone), so
    // that every page speaks through the same microphone session.
    static SpeechService* shared();
    static void setShared(SpeechService* service);

    // `capture` and `player` must outlive the service.
    SpeechService(AudioCapture* capture, AudioClipPlayer* player, VoiceTokenSource token,
        VoiceBaseUrlSource baseUrl, Timings timings, QObject* parent = nullptr);
    ~SpeechService() override;

    // Whether the service may record: the failure message otherwise
    // ("Microphone permission required"). Changes no state.
    std::optional<QString> initialize();

    // True once the socket is open and "start_session" was sent. A
    // connection that cannot be made ends in `error`.
    QCoro::Task<bool> startConversation();
    // Ends the conversation; answers the transcript kept, which is then empty.
    QCoro::Task<QString> stopConversation();
    void toggleMute();
    void sendInterrupt();
    void sendTextInput(const QString& text);

    SpeechState state() const { return _state; }
    // The conversation as text: recognised speech lines, "User: " and "AI: " blocks.
    QString transcript() const { return _blocks.join(QString()); }
    // The same conversation as turns.
    VoiceTurns turns() const { return _turns; }
    bool isMuted() const { return _muted; }
    bool isConnected() const { return _socket != nullptr && _connected; }
    QString sessionId() const { return _sessionId; }
    // The reason of the last failure (for pages that show one).
    QString lastError() const { return _lastError; }
    QList<double> inputWaveform() const { return _inputWaveform; }
    QList<double> outputWaveform() const { return _outputWaveform; }
    // Where clips are written (a private folder, removed with the service).
    QString clipFolder() const;

    // The voice-activity threshold for the current history.
    double adaptiveThreshold() const { return thresholdFor(_volumeHistory); }
    // 0.05 below three levels, else 0.3 x the mean of the oldest five, within 0.05..0.12.
    static double thresholdFor(const QList<double>& history);

Q_SIGNALS:
    void changed();
    void waveformsChanged();
    // Internal: the socket of attempt `attempt` opened or did not.
    void connectAttemptEnded(quint64 attempt, bool opened);

private:
    QCoro::Task<bool> connectWebSocket(quint64 attempt);
    void disconnectWebSocket();
    void sendMessage(const Json& message);
    void handleTextMessage(const QString& text);
    void handleClip(const QByteArray& clip);
    void setupGreeting();
    void appendTranscript(const QString& block, VoiceTurn turn);
    void setState(SpeechState state);
    void endConnectAttempt(bool opened);

    // Audio side.
    void startListening();
    void stopListening();
    void processAudioChunk(const QByteArray& pcm);
    void handleVad(double level);
    void onSilenceTimeout();
    void playResponseAudio(const QByteArray& clip);
    void onClipLoaded(std::optional<qint64> durationMs);
    void onClipEnded(bool completed, const QString& error);
    void backToMicrophone();
    void dropClipFile();
    void appendOutputLevel(double level);

    AudioCapture* _capture;
    AudioClipPlayer* _player;
    VoiceTokenSource _tokenSource;
    VoiceBaseUrlSource _baseUrl;
    Timings _timings;
    std::unique_ptr<VoiceTempFolder> _clips;

    SpeechState _state = SpeechState::idle;
    QStringList _blocks; // the transcript's text, one block per turn
    qsizetype _transcriptChars = 0; // the blocks' characters
    VoiceTurns _turns;
    bool _muted = false;
    QString _sessionId;
    QString _lastError;
    QList<double> _inputWaveform;
    QList<double> _outputWaveform;

    quint64 _attempt = 0;
    bool _connecting = false;
    bool _connected = false;
    web_socket_module::SocketPtr _socket;
    QUrl _socketUrl;
    QString _token;

    bool _greetingRequested = false;
    bool _awaitingGreeting = false;
    QTimer* _greetingTimer;
    QTimer* _connectTimer;

    QMetaObject::Connection _chunks;
    QMetaObject::Connection _captureFailures;
    QList<double> _volumeHistory;
    int _consecutiveSilenceChunks = 0;
    QTimer* _silenceTimer;
    bool _hasStartedSpeech = false;
    std::optional<QDateTime> _speechStartTime;
    int _audioChunksSent = 0;

    QString _clipPath;
    QByteArray _clipBytes;
    bool _clipIsMp3 = false;
    bool _clipFallbackTried = false;
    QTimer* _monitorTimer;
};
