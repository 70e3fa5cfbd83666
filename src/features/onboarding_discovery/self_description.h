#pragma once

#include "base/view_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The spoken conversation service as the self-description section uses it;
// unset members count as an unreachable microphone.
struct DictationCalls {
    // Nothing when recording may start, else why not.
    std::function<std::optional<QString>()> initialize;
    std::function<QCoro::Task<bool>()> start; // whether the session is connected
    std::function<QCoro::Task<QString>()> stop; // the transcript heard
    // Ends a running session without waiting (the section went away).
    std::function<void()> stopDetached;

    // Over the application's spoken conversation service.
    static DictationCalls shared();
};

struct SelfDescriptionState {
    bool listening = false;
    bool busy = false;
    std::optional<QString> message;
};

// "Tell me about yourself": dictation into the host's text. The text stays
// the host's; the section reads it and hands back the joined text.
class SelfDescriptionModel : public StateViewModel<SelfDescriptionState> {
    Q_OBJECT
public:
    SelfDescriptionModel(DictationCalls calls, std::function<QString()> readText, QObject* parent = nullptr);
    ~SelfDescriptionModel() override;

    // Starts or stops a dictation; nothing while a start or stop runs.
    QCoro::Task<> toggleDictation();

    inline static const QString microphoneUnreachable
        = QStringLiteral("I couldn't reach the microphone. Try typing instead.");
    inline static const QString notCaught = QStringLiteral("I couldn't catch that. Try typing instead.");

Q_SIGNALS:
    // The host's text should become `text`, the cursor at its end.
    void textReplaced(const QString& text);

private:
    QCoro::Task<> startDictation();
    QCoro::Task<> stopDictation();

    DictationCalls _calls;
    std::function<QString()> _readText;
};
