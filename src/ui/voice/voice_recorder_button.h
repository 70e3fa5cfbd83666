#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class KitLabel;
class PrimaryButton;
class QTimer;
class RecordingDot;
class TextActionButton;
class VoiceNoteRecorder;
class VoiceTempFolder;

// Records a voice note into a file of the private voice folder and hands it
// and its length to the owner (`recorded`); uploads nothing itself. A
// cancelled or abandoned recording's file is deleted.
class VoiceRecorderButton : public QWidget {
    Q_OBJECT
public:
    static const QString permissionNotice;
    static const QString startFailedNotice;

    // `recorder` and `folder` must outlive the button.
    VoiceRecorderButton(VoiceNoteRecorder& recorder, VoiceTempFolder& folder, QWidget* parent = nullptr);
    ~VoiceRecorderButton() override;

    void startRecording();
    void stopRecording();
    void cancelRecording();

    bool isRecording() const { return _isRecording; }
    bool isBusy() const { return _busy; }
    QString notice() const { return _notice; }
    QString elapsedText() const;
    QString currentPath() const { return _path; }

    // "mm:ss" of the minutes within the hour and the seconds within the minute.
    static QString formatDuration(qint64 ms);

Q_SIGNALS:
    void recorded(const QString& path, qint64 durationMs);
    void cancelled();

private:
    enum class Pending { none, start, stop, cancel };
    void onStarted();
    void onStopped(const QString& path);
    void onFailed(const QString& error);
    void resetState();
    void setNotice(const QString& notice);
    void refresh();

    VoiceNoteRecorder& _recorder;
    VoiceTempFolder& _folder;
    bool _isRecording = false;
    bool _busy = false;
    Pending _pending = Pending::none;
    QString _path;
    QElapsedTimer _startedAt;
    qint64 _elapsedMs = 0;
    QString _notice;

    QTimer* _ticker;
    PrimaryButton* _record;
    QWidget* _strip;
    RecordingDot* _dot;
    KitLabel* _elapsed;
    PrimaryButton* _stop;
    TextActionButton* _cancel;
    KitLabel* _noticeLabel;
};
