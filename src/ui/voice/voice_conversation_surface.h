#pragma once

#include <QList>
#include <QWidget>

class KitLabel;
class PrimaryButton;
class QScrollArea;
class QVBoxLayout;
class SpeechService;
class TextActionButton;

// Setting up and holding a voice conversation: start and stop, mute, the
// state, the transcript as turns (a reply of several paragraphs stays one
// turn) and, when the service cannot record, why.
class VoiceConversationSurface : public QWidget {
    Q_OBJECT
public:
    static const QString unavailableNotice;

    explicit VoiceConversationSurface(SpeechService& service, QWidget* parent = nullptr);
    ~VoiceConversationSurface() override;

    void start();
    void stop();
    QString stateText() const;
    QString notice() const;
    bool canStart() const { return _ready; }
    // The texts of the shown turns, each prefixed "You: " or "Assistant: ".
    QStringList shownTurns() const;
    // A host that draws the turns itself hides the surface's list.
    void setTurnsShown(bool shown);

private:
    void refresh();

    SpeechService& _service;
    bool _ready = false;
    QString _initError;
    KitLabel* _state;
    PrimaryButton* _startStop;
    TextActionButton* _mute;
    QVBoxLayout* _turnsColumn;
    QList<KitLabel*> _turnLabels;
    QScrollArea* _turnsScroll = nullptr;
    KitLabel* _notice;
};
