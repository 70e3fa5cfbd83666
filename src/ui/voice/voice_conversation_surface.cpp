#include "ui/voice/voice_conversation_surface.h"

#include "base/async.h"
#include "data/voice/speech_service.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

const QString VoiceConversationSurface::unavailableNotice = QStringLiteral("Unable to start voice service");

namespace {

QString speechStateLabel(SpeechState state)
{
    switch (state) {
    case SpeechState::idle:
        return QStringLiteral("Ready");
    case SpeechState::connecting:
        return QStringLiteral("Connecting...");
    case SpeechState::listening:
        return QStringLiteral("Listening");
    case SpeechState::processing:
        return QStringLiteral("Thinking...");
    case SpeechState::speaking:
        return QStringLiteral("Speaking");
    case SpeechState::error:
        return QStringLiteral("Something went wrong");
    }
    return {};
}

QCoro::Task<> startVoiceConversation(QPointer<SpeechService> service)
{
    if (service)
        co_await service->startConversation();
}

QCoro::Task<> stopVoiceConversation(QPointer<SpeechService> service)
{
    if (service)
        co_await service->stopConversation();
}

} // namespace

VoiceConversationSurface::VoiceConversationSurface(SpeechService& service, QWidget* parent)
    : QWidget(parent)
    , _service(service)
    , _state(new KitLabel(QString(), KitText::title, ink(&AppTheme::txtPrimary), this))
    , _startStop(new PrimaryButton(QStringLiteral("Start conversation"), this))
    , _mute(new TextActionButton(QStringLiteral("Mute"), this))
    , _turnsColumn(new QVBoxLayout)
    , _notice(new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this))
{
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 16, 16, 16);
    Zoom::setSpacing(this, column, 12);
    column->addWidget(_state);
    auto* controls = new QHBoxLayout;
    controls->addWidget(_startStop);
    controls->addWidget(_mute);
    controls->addStretch(1);
    column->addLayout(controls);
    column->addWidget(_notice);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* turns = new QWidget(scroll);
    turns->setLayout(_turnsColumn);
    _turnsColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _turnsColumn, 8);
    _turnsColumn->addStretch(1);
    scroll->setWidget(turns);
    column->addWidget(scroll, 1);
    _turnsScroll = scroll;

    if (const std::optional<QString> error = _service.initialize())
        _initError = *error;
    _ready = _initError.isEmpty();

    connect(_startStop, &PrimaryButton::activated, this, [this] {
        if (_service.state() == SpeechState::idle || _service.state() == SpeechState::error)
            start();
        else
            stop();
    });
    connect(_mute, &TextActionButton::activated, this, [this] { _service.toggleMute(); });
    connect(&_service, &SpeechService::changed, this, &VoiceConversationSurface::refresh);
    refresh();
}

VoiceConversationSurface::~VoiceConversationSurface()
{
    // A page that leaves ends the conversation; the service stays.
    if (_service.state() != SpeechState::idle)
        runDetached(stopVoiceConversation(&_service));
}

void VoiceConversationSurface::start()
{
    if (!_ready)
        return;
    runDetached(startVoiceConversation(&_service));
}

void VoiceConversationSurface::stop()
{
    runDetached(stopVoiceConversation(&_service));
}

QString VoiceConversationSurface::stateText() const
{
    return _state->text();
}

QString VoiceConversationSurface::notice() const
{
    return _notice->isHidden() ? QString() : _notice->text();
}

QStringList VoiceConversationSurface::shownTurns() const
{
    QStringList out;
    for (const KitLabel* label : _turnLabels)
        out.append(label->text());
    return out;
}

void VoiceConversationSurface::setTurnsShown(bool shown)
{
    _turnsScroll->setVisible(shown);
}

void VoiceConversationSurface::refresh()
{
    const SpeechState state = _service.state();
    // A service that cannot start is not "Ready": the notice says why.
    _state->setText(_ready ? speechStateLabel(state) : QString());
    _state->setVisible(_ready);
    const bool running = state != SpeechState::idle && state != SpeechState::error;
    _startStop->setText(running ? QStringLiteral("End conversation") : QStringLiteral("Start conversation"));
    _startStop->setEnabled(_ready);
    _mute->setText(_service.isMuted() ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    _mute->setEnabled(running);

    QString line;
    if (!_ready)
        line = unavailableNotice + QStringLiteral(": ") + _initError;
    else if (state == SpeechState::error && !_service.lastError().isEmpty())
        line = _service.lastError();
    _notice->setText(line);
    _notice->setVisible(!line.isEmpty());

    const VoiceTurns turns = _service.turns();
    while (_turnLabels.size() > turns.size())
        delete _turnLabels.takeLast();
    for (qsizetype i = 0; i < turns.size(); ++i) {
        const VoiceTurn& turn = turns.at(i);
        const QString text = (turn.speaker == VoiceTurn::Speaker::assistant ? QStringLiteral("Assistant: ")
                                                                            : QStringLiteral("You: "))
            + turn.text;
        if (i < _turnLabels.size()) {
            _turnLabels.at(i)->setText(text);
            continue;
        }
        auto* label = new KitLabel(text, KitText::body, ink(&AppTheme::txtPrimary));
        _turnsColumn->insertWidget(_turnsColumn->count() - 1, label);
        _turnLabels.append(label);
    }
}
