#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class TextActionButton;
class TranscriptionService;
class VoiceDictationController;
class VoiceDictationWaveform;

// The microphone place of an input bar: a toggle that starts and stops live
// dictation, the waveform while it records, and a notice (the toggle's
// tooltip) saying why it cannot start (no microphone) or what went wrong;
// failures are also raised once for the bar to announce. A bar mounts one with its own
// target id and a reader of its field's text, and writes each
// `transcriptReady` text into its field with the caret at the end; only the
// bar that started a dictation receives its transcript.
class VoiceDictationControl : public QWidget {
    Q_OBJECT
public:
    static const QString noMicrophoneNotice;
    static const QString busyElsewhereNotice;

    VoiceDictationControl(TranscriptionService& service, const QString& targetId,
        std::function<QString()> fieldText, int waveformHeight = 28, QWidget* parent = nullptr);
    ~VoiceDictationControl() override;

    void start();
    void stop();
    bool isActive() const;
    QString targetId() const;
    // Why the control cannot start or what went wrong; empty when all is well.
    QString notice() const;
    bool canStart() const;
    VoiceDictationWaveform* waveform() const { return _waveform; }

Q_SIGNALS:
    void transcriptReady(const QString& text);
    // This control's dictation failed with a message other than the last
    // one raised; after any other state the same message is raised again.
    void errorRaised(const QString& message);

private:
    void refresh();

    TranscriptionService& _service;
    VoiceDictationController* _controller;
    TextActionButton* _toggle;
    VoiceDictationWaveform* _waveform;
    QString _notice;
    QString _lastError;
};
