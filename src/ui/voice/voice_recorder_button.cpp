#include "ui/voice/voice_recorder_button.h"

#include "platform/audio/voice_note_recorder.h"
#include "platform/audio/voice_temp_folder.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"
#include "ui/voice/recording_dot.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

const QString VoiceRecorderButton::permissionNotice
    = QStringLiteral("Microphone is off. Turn it on in Settings to record a voice note.");
const QString VoiceRecorderButton::startFailedNotice
    = QStringLiteral("Could not start recording. Please try again.");

VoiceRecorderButton::VoiceRecorderButton(
    VoiceNoteRecorder& recorder, VoiceTempFolder& folder, QWidget* parent)
    : QWidget(parent)
    , _recorder(recorder)
    , _folder(folder)
    , _ticker(new QTimer(this))
    , _record(new PrimaryButton(QStringLiteral("Record voice note"), this))
    , _strip(new QWidget(this))
    , _dot(new RecordingDot(_strip))
    , _elapsed(new KitLabel(QStringLiteral("00:00"), KitText::subtitle, ink(&AppTheme::txtPrimary), _strip))
    , _stop(new PrimaryButton(QStringLiteral("Stop"), _strip))
    , _cancel(new TextActionButton(QStringLiteral("Cancel"), _strip))
    , _noticeLabel(new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    auto* row = new QHBoxLayout(_strip);
    Zoom::setMargins(this, row, 12, 8, 12, 8);
    Zoom::setSpacing(this, row, 12);
    row->addWidget(_dot);
    row->addWidget(_elapsed);
    row->addStretch(1);
    row->addWidget(_stop);
    row->addWidget(_cancel);
    column->addWidget(_record, 0, Qt::AlignHCenter);
    column->addWidget(_strip);
    column->addWidget(_noticeLabel);

    _ticker->setInterval(250);
    connect(_ticker, &QTimer::timeout, this, [this] {
        if (!_startedAt.isValid())
            return;
        _elapsedMs = _startedAt.elapsed();
        _elapsed->setText(elapsedText());
    });
    connect(_record, &PrimaryButton::activated, this, &VoiceRecorderButton::startRecording);
    connect(_stop, &PrimaryButton::activated, this, &VoiceRecorderButton::stopRecording);
    connect(_cancel, &TextActionButton::activated, this, &VoiceRecorderButton::cancelRecording);
    connect(&_recorder, &VoiceNoteRecorder::started, this, &VoiceRecorderButton::onStarted);
    connect(&_recorder, &VoiceNoteRecorder::stopped, this, &VoiceRecorderButton::onStopped);
    connect(&_recorder, &VoiceNoteRecorder::failed, this, &VoiceRecorderButton::onFailed);
    if (!_recorder.hasPermission())
        _notice = permissionNotice;
    refresh();
}

VoiceRecorderButton::~VoiceRecorderButton()
{
    _recorder.disconnect(this);
    _ticker->stop();
    // Leaving while recording (or while the recorder starts): the unfinished
    // file goes, neither signal is sent.
    if (_isRecording || _pending == Pending::start) {
        const QString path = _path;
        VoiceNoteRecorder* recorder = &_recorder;
        VoiceTempFolder* folder = &_folder;
        if (_isRecording) {
            recorder->stop();
            folder->remove(path);
        } else {
            QObject::connect(recorder, &VoiceNoteRecorder::started, recorder, [recorder, folder, path] {
                recorder->disconnect(recorder);
                recorder->stop();
                folder->remove(path);
            });
            QObject::connect(recorder, &VoiceNoteRecorder::failed, recorder, [recorder, folder, path] {
                recorder->disconnect(recorder);
                folder->remove(path);
            });
        }
    }
}

QString VoiceRecorderButton::formatDuration(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString VoiceRecorderButton::elapsedText() const
{
    return formatDuration(_elapsedMs);
}

void VoiceRecorderButton::startRecording()
{
    if (_busy || _isRecording)
        return;
    _busy = true;
    setNotice({});
    if (!_recorder.hasPermission()) {
        _busy = false;
        setNotice(permissionNotice);
        return;
    }
    _path = _folder.filePath(QStringLiteral("voice_note_%1.m4a").arg(QDateTime::currentMSecsSinceEpoch()));
    if (_path.isEmpty()) {
        _busy = false;
        setNotice(startFailedNotice);
        return;
    }
    _pending = Pending::start;
    refresh();
    _recorder.start(_path);
}

void VoiceRecorderButton::onStarted()
{
    if (_pending != Pending::start)
        return;
    _pending = Pending::none;
    _isRecording = true;
    _busy = false;
    _startedAt.start();
    _elapsedMs = 0;
    _elapsed->setText(elapsedText());
    _ticker->start();
    refresh();
}

void VoiceRecorderButton::stopRecording()
{
    if (!_isRecording || _busy)
        return;
    _busy = true;
    _ticker->stop();
    _elapsedMs = _startedAt.isValid() ? _startedAt.elapsed() : 0;
    _pending = Pending::stop;
    refresh();
    _recorder.stop();
}

void VoiceRecorderButton::cancelRecording()
{
    if (!_isRecording || _busy)
        return;
    _busy = true;
    _ticker->stop();
    _pending = Pending::cancel;
    refresh();
    _recorder.stop();
}

void VoiceRecorderButton::onStopped(const QString& written)
{
    const Pending pending = std::exchange(_pending, Pending::none);
    const QString path = _path.isEmpty() ? written : _path;
    const qint64 length = _elapsedMs;
    if (pending == Pending::cancel) {
        _folder.remove(path);
        resetState();
        Q_EMIT cancelled();
        return;
    }
    if (pending != Pending::stop)
        return;
    resetState();
    if (!path.isEmpty() && QFileInfo::exists(path))
        Q_EMIT recorded(path, length); // the file is the owner's now
}

void VoiceRecorderButton::onFailed(const QString& error)
{
    const Pending pending = std::exchange(_pending, Pending::none);
    const QString path = _path;
    if (pending == Pending::start) {
        _busy = false;
        _isRecording = false;
        _folder.remove(path);
        _path.clear();
        setNotice(startFailedNotice);
        return;
    }
    // Stopping or cancelling failed: back to idle; nothing is handed over.
    _folder.remove(path);
    resetState();
    if (pending == Pending::cancel)
        Q_EMIT cancelled();
    else
        setNotice(error);
}

void VoiceRecorderButton::resetState()
{
    _isRecording = false;
    _busy = false;
    _startedAt.invalidate();
    _path.clear();
    _elapsedMs = 0;
    _ticker->stop();
    refresh();
}

void VoiceRecorderButton::setNotice(const QString& notice)
{
    _notice = notice;
    refresh();
}

void VoiceRecorderButton::refresh()
{
    _record->setVisible(!_isRecording);
    _record->setEnabled(!_busy);
    _strip->setVisible(_isRecording);
    _stop->setEnabled(!_busy);
    _cancel->setEnabled(!_busy);
    _noticeLabel->setText(_notice);
    _noticeLabel->setVisible(!_notice.isEmpty());
}
