#include "features/chat/voice_mode_pane.h"

#include "data/voice/speech_service.h"
#include "features/chat/message_actions.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "ui/voice/voice_conversation_surface.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

const QString VoiceModePane::errorTitle = QStringLiteral("Voice service error");
const QString VoiceModePane::errorHint = QStringLiteral("Please try again or use text input");
const QString VoiceModePane::inputHint = QStringLiteral("Tell me what to do...");

namespace {

constexpr int voiceBubbleRadius = 12;
constexpr int voiceBubbleInset = 60;
constexpr int voiceRowGap = 16;

// One spoken turn: the leader's on the user-bubble fill, the assistant's on none.
class VoiceTurnBubble : public QWidget {
public:
    VoiceTurnBubble(const QString& text, bool leader, QWidget* parent)
        : QWidget(parent)
        , _leader(leader)
        , _label(new KitLabel(text, KitText::body, ink(&AppTheme::txtPrimary), this))
    {
        setObjectName(leader ? QStringLiteral("voiceTurnLeader") : QStringLiteral("voiceTurnAssistant"));
        auto* box = new QVBoxLayout(this);
        Zoom::setMargins(this, box, 16, 12, 16, 12);
        box->addWidget(_label);
    }
    void setText(const QString& text)
    {
        _label->setText(text);
        updateGeometry();
    }
    bool isLeader() const { return _leader; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
    QSize sizeHint() const override
    {
        const QSize text = _label->sizeHint();
        return { text.width() + 32, text.height() + 24 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_leader)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), voiceBubbleRadius, voiceBubbleRadius);
        painter.fillPath(path, AppTheme::chatBubbleUser(this));
    }

private:
    bool _leader;
    KitLabel* _label;
};

QString turnPrefix(VoiceTurn::Speaker speaker)
{
    return speaker == VoiceTurn::Speaker::assistant ? QStringLiteral("Assistant: ") : QStringLiteral("You: ");
}

} // namespace

VoiceModePane::VoiceModePane(SpeechService& service, Parts parts, QWidget* parent)
    : QWidget(parent)
    , _service(service)
    , _surface(new VoiceConversationSurface(service, this))
{
    setObjectName(QStringLiteral("voiceModePane"));
    _warningVisible = parts.warningVisible;
    _surface->setTurnsShown(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    Zoom::setMargins(this, top, 16, 8, 16, 0);
    auto* back = new TextActionButton(QStringLiteral("Back to chat"), this);
    back->setObjectName(QStringLiteral("voiceBack"));
    back->setIcon(KitIcon::chevronLeft);
    connect(back, &TextActionButton::activated, this, &VoiceModePane::leaveRequested);
    top->addWidget(back, 0, Qt::AlignLeft);
    top->addStretch(1);
    column->addLayout(top);

    if (parts.warningBanner)
        _warning = parts.warningBanner(this);
    if (_warning)
        column->addWidget(_warning);
    column->addWidget(_surface);

    _faces = new LoadFaces(nullptr, this);
    _faces->setEmptyFace(parts.emptyState ? parts.emptyState(_faces) : new QWidget);
    // The voice service's failure offers no retry: the surface starts again.
    _faces->setFailedTitle(errorTitle);
    _faces->setRetryLabel(QString());
    _scroll = new QScrollArea(_faces);
    _scroll->setObjectName(QStringLiteral("voiceTurns"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rowsBox = new QWidget(_scroll);
    _rowsBox->setAutoFillBackground(false);
    _rows = new QVBoxLayout(_rowsBox);
    Zoom::setMargins(_rowsBox, _rows, 16, 16, 16, 16);
    Zoom::setSpacing(_rowsBox, _rows, voiceRowGap);
    _rows->addStretch(1);
    _scroll->setWidget(_rowsBox);
    _scroll->viewport()->setAutoFillBackground(false);
    _faces->setContent(_scroll);
    _faces->setPhase(LoadFaces::Phase::empty);
    column->addWidget(_faces, 1);

    auto* inputRow = new QHBoxLayout;
    Zoom::setMargins(this, inputRow, 20, 8, 20, 10);
    Zoom::setSpacing(this, inputRow, 8);
    _input = new ElegantTextField(this);
    _input->setObjectName(QStringLiteral("voiceTypedInput"));
    _input->setHint(inputHint);
    inputRow->addWidget(_input, 1);
    _send = new MessageActionButton(KitIcon::send, QStringLiteral("Send"), this);
    _send->setObjectName(QStringLiteral("voiceTypedSend"));
    inputRow->addWidget(_send, 0, Qt::AlignVCenter);
    column->addLayout(inputRow);

    const auto submit = [this] {
        if (sendTyped(_input->text()))
            _input->setText(QString());
    };
    connect(_input, &ElegantTextField::submitted, this, submit);
    connect(_send, &MessageActionButton::activated, this, submit);
    connect(_input, &ElegantTextField::textChanged, this, [this](const QString& text) {
        // The first keystroke retires the caution for good.
        if (!text.trimmed().isEmpty() && _warningVisible) {
            _warningVisible = false;
            Q_EMIT warningRetired();
            refresh();
        }
    });
    connect(&_service, &SpeechService::changed, this, &VoiceModePane::refresh);
    refresh();
}

VoiceModePane::~VoiceModePane()
{
    // The surface ends a running conversation as it goes, and the service
    // reports that at once: this pane's parts may be gone by then.
    disconnect(&_service, nullptr, this, nullptr);
}

bool VoiceModePane::showsWarning() const
{
    return _warning && !_warning->isHidden();
}

QStringList VoiceModePane::rowTexts() const
{
    return _rowTexts;
}

bool VoiceModePane::canSendTyped() const
{
    const SpeechState state = _service.state();
    return _service.isConnected() && state != SpeechState::error && state != SpeechState::connecting;
}

void VoiceModePane::setTypedText(const QString& text)
{
    _input->setText(text);
    if (auto* line = qobject_cast<QLineEdit*>(_input->editor())) {
        line->setFocus(Qt::OtherFocusReason);
        line->setCursorPosition(int(text.size()));
    } else if (QWidget* editor = _input->editor()) {
        editor->setFocus(Qt::OtherFocusReason);
    }
}

void VoiceModePane::retireWarning()
{
    if (!_warningVisible)
        return;
    _warningVisible = false;
    refresh();
}

bool VoiceModePane::sendTyped(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !canSendTyped())
        return false;
    if (_warningVisible) {
        _warningVisible = false;
        Q_EMIT warningRetired();
    }
    _service.sendTextInput(trimmed);
    refresh();
    return true;
}

void VoiceModePane::setMaxContentWidth(std::optional<int> width)
{
    _maxWidth = width;
    placeColumn();
}

void VoiceModePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

void VoiceModePane::placeColumn()
{
    // Within the width limit, centred: the same column as the chat's transcript.
    const int side = _maxWidth ? std::max(0, (width() - *_maxWidth) / 2) : 0;
    layout()->setContentsMargins(side, 0, side, 0);
}

void VoiceModePane::refresh()
{
    syncRows();
    const SpeechState state = _service.state();
    Face face = state == SpeechState::error ? Face::error : _rowTexts.isEmpty() ? Face::empty : Face::turns;
    if (face != _face) {
        _face = face;
        if (face == Face::error) {
            _faces->setFailed(errorHint);
            _faces->currentFace()->setObjectName(QStringLiteral("voiceErrorState"));
        } else {
            _faces->setPhase(face == Face::turns ? LoadFaces::Phase::content : LoadFaces::Phase::empty);
        }
    }
    if (_warning)
        _warning->setVisible(_warningVisible && _rowTexts.isEmpty());
    _send->setEnabled(canSendTyped());
    _input->setEnabled(state != SpeechState::error);
}

void VoiceModePane::syncRows()
{
    const VoiceTurns turns = _service.turns();
    // An ended conversation stays readable until the next one starts.
    if (turns.isEmpty() && _service.state() == SpeechState::idle)
        return;
    QStringList texts;
    QList<std::pair<QString, bool>> rows;
    for (const VoiceTurn& turn : turns) {
        const QString text = turn.text.trimmed();
        if (text.isEmpty())
            continue;
        rows.append({ text, turn.speaker != VoiceTurn::Speaker::assistant });
        texts.append(turnPrefix(turn.speaker) + text);
    }
    if (texts == _rowTexts)
        return;
    QScrollBar* bar = _scroll->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum() - 4;
    // A row on the same side keeps its widget and takes the new text (a
    // growing reply); from the first row whose side changed on, rows are remade.
    qsizetype i = 0;
    for (; i < rows.size() && i < _rowWidgets.size(); ++i) {
        auto* bubble = static_cast<VoiceTurnBubble*>(_rowWidgets.at(i)->property("bubble").value<QObject*>());
        if (bubble->isLeader() != rows.at(i).second)
            break;
        bubble->setText(rows.at(i).first);
    }
    while (_rowWidgets.size() > i)
        delete _rowWidgets.takeLast();
    for (; i < rows.size(); ++i) {
        auto* row = new QWidget(_rowsBox);
        auto* line = new QHBoxLayout(row);
        const bool leader = rows.at(i).second;
        // The leader's turn hugs its text on the right, the assistant's reads from the left.
        line->setContentsMargins(leader ? voiceBubbleInset : 0, 0, leader ? 0 : voiceBubbleInset, 0);
        auto* bubble = new VoiceTurnBubble(rows.at(i).first, leader, row);
        row->setProperty("bubble", QVariant::fromValue<QObject*>(bubble));
        if (leader)
            line->addStretch(1);
        line->addWidget(bubble, 0);
        if (!leader)
            line->addStretch(1);
        _rows->insertWidget(_rows->count() - 1, row);
        _rowWidgets.append(row);
    }
    _rowTexts = texts;
    if (atBottom) {
        QTimer::singleShot(0, bar, [bar] { bar->setValue(bar->maximum()); });
    }
}

void VoiceModePane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}
