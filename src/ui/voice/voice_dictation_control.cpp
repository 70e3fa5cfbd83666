#include "ui/voice/voice_dictation_control.h"

#include "data/voice/transcription_service.h"
#include "data/voice/voice_dictation_controller.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"
#include "ui/voice/voice_dictation_waveform.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

const QString VoiceDictationControl::noMicrophoneNotice
    = QStringLiteral("No microphone found, so dictation cannot start.");
const QString VoiceDictationControl::busyElsewhereNotice
    = QStringLiteral("Dictation is running in another field; stop it there first.");

VoiceDictationControl::VoiceDictationControl(TranscriptionService& service, const QString& targetId,
    std::function<QString()> fieldText, int waveformHeight, QWidget* parent)
    : QWidget(parent)
    , _service(service)
    , _controller(new VoiceDictationController(service, targetId, std::move(fieldText), this))
    , _toggle(new TextActionButton(QStringLiteral("Dictate"), this))
    , _waveform(new VoiceDictationWaveform(waveformHeight, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_toggle);
    row->addWidget(_waveform, 1);
    column->addLayout(row);

    connect(_toggle, &TextActionButton::activated, this, [this] { _controller->toggle(); });
    connect(_controller, &VoiceDictationController::transcriptReady, this,
        &VoiceDictationControl::transcriptReady);
    connect(_controller, &VoiceDictationController::changed, this, &VoiceDictationControl::refresh);
    connect(&service, &TranscriptionService::levelsChanged, this, [this](const QList<double>& levels) {
        if (_controller->ownsDictation())
            _waveform->setLevels(levels);
    });
    refresh();
}

VoiceDictationControl::~VoiceDictationControl()
{
    _controller->dispose();
}

void VoiceDictationControl::start()
{
    if (!canStart()) {
        refresh();
        return;
    }
    _controller->start();
}

void VoiceDictationControl::stop()
{
    if (_controller->ownsDictation())
        _controller->stop();
}

bool VoiceDictationControl::isActive() const
{
    return _controller->ownsDictation() && _controller->isActive();
}

QString VoiceDictationControl::targetId() const
{
    return _controller->targetId();
}

QString VoiceDictationControl::notice() const
{
    return _notice;
}

bool VoiceDictationControl::canStart() const
{
    return _service.microphoneAvailable() && !_service.isActive();
}

void VoiceDictationControl::refresh()
{
    const bool mine = _controller->ownsDictation();
    const bool active = mine && _controller->isActive();
    _toggle->setText(active ? QStringLiteral("Stop dictation") : QStringLiteral("Dictate"));
    // Another bar's dictation keeps this toggle off until it ends.
    _toggle->setEnabled(active || canStart());
    _waveform->setVisible(active && _service.state() == TranscriptionState::recording);
    // A greyed toggle always says why.
    QString line;
    if (!_service.microphoneAvailable())
        line = noMicrophoneNotice;
    else if (mine && _service.state() == TranscriptionState::error)
        line = _service.errorMessage().value_or(QString());
    else if (!mine && _service.isActive())
        line = busyElsewhereNotice;
    _notice = line;
    _toggle->setToolTip(line);
    setToolTip(line);

    if (_service.state() != TranscriptionState::error) {
        _lastError.clear();
    } else if (mine) {
        const QString message = _service.errorMessage().value_or(QString());
        if (!message.isEmpty() && message != _lastError) {
            _lastError = message;
            Q_EMIT errorRaised(message);
        }
    }
}
