#pragma once

#include "base/view_model.h"
#include "data/voice/speech_service.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

// What the page shows for a conversation state.
struct VoicePresentation {
    QString status;
    QRgb statusColour = 0; // 0: the secondary text colour
    QString instruction;
    bool waveformActive = false;
    double intensity = 0.4;
};

struct VoiceConversationState {
    bool ready = false; // the service may record
    bool errorHandled = false; // an error was shown and the page is closing
    bool closing = false;
};

namespace voice_conversation {

inline constexpr std::chrono::milliseconds stopLimit { 5000 };
inline constexpr auto unableToStart = "Unable to start voice service";
inline constexpr auto connectionFailed = "Connection failed";
inline constexpr auto serviceError = "Voice service encountered an error";

VoicePresentation presentationFor(SpeechState state, const QString& appName);
// The mute control shows in every state but idle.
bool showsMute(SpeechState state);

} // namespace voice_conversation

// The page's rules over the shared speech service: the tap rule, start,
// interrupt, typed text, the close that waits at most 5 s for the stop, and
// the one error toast that closes the page (and stops the conversation,
// without waiting, so the microphone and the socket do not stay live).
class VoiceConversationViewModel : public StateViewModel<VoiceConversationState> {
    Q_OBJECT
public:
    struct Effects {
        FeaturePresenter presenter;
        std::function<void()> close; // the page goes
        std::chrono::milliseconds stopLimit = voice_conversation::stopLimit;
    };

    VoiceConversationViewModel(SpeechService* speech, Effects effects, QObject* parent = nullptr);
    ~VoiceConversationViewModel() override;

    SpeechService* speech() const { return _speech; }
    void initialize();
    void tap();
    void start();
    void interrupt();
    void sendText(const QString& text);
    void voiceButton();
    void toggleMute();
    // The close control and the back request.
    void close();
    void handleError(const QString& message);

private:
    QCoro::Task<> doStart();
    QCoro::Task<> doSendText(QString text);
    QCoro::Task<> doClose();
    void onServiceChanged();
    void stopWithoutWaiting();

    QPointer<SpeechService> _speech;
    Effects _effects;
    bool _stopped = false;
    int _starting = 0; // starts under way
};
