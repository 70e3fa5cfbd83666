#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantTextField;
class KitLabel;
class LoadFaces;
class MessageActionButton;
class QScrollArea;
class QVBoxLayout;
class SpeechService;
class TextActionButton;
class VoiceConversationSurface;

// The chat view's spoken conversation, in the transcript's place: the voice
// surface (start and end, mute, the state, and why it cannot start), the
// warning banner while nothing was said yet, the turns as bubbles (the
// leader's filled on the right, the assistant's unfilled on the left), the
// voice service's error state, and a line for typing to the voice agent
// while the conversation runs. "Back to chat" leaves; the conversation ends
// with the pane.
class VoiceModePane : public QWidget {
    Q_OBJECT
public:
    static const QString errorTitle;
    static const QString errorHint;
    static const QString inputHint;

    struct Parts {
        std::function<QWidget*(QWidget* parent)> warningBanner; // null widget: none
        std::function<QWidget*(QWidget* parent)> emptyState;
        bool warningVisible = true; // false once the view's caution was retired
    };
    VoiceModePane(SpeechService& service, Parts parts, QWidget* parent = nullptr);
    ~VoiceModePane() override;

    VoiceConversationSurface* surface() const { return _surface; }
    enum class Face { empty, turns, error };
    Face face() const { return _face; }
    bool showsWarning() const;
    // The shown rows, each "You: " or "Assistant: " and its text.
    QStringList rowTexts() const;
    // Whether the typed line can go to the voice agent now.
    bool canSendTyped() const;
    // Sends the typed line to the voice agent; false (and the text kept)
    // when no conversation is running.
    bool sendTyped(const QString& text);
    // Puts `text` into the typed line with the caret at its end and the
    // focus there (a tapped prompt starter; nothing is sent).
    void setTypedText(const QString& text);
    // Hides the caution for good (the chat view's own send retired it).
    void retireWarning();
    void setMaxContentWidth(std::optional<int> width);

Q_SIGNALS:
    void leaveRequested();
    // The caution is retired for good (a first keystroke or send).
    void warningRetired();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeColumn();
    void syncRows();

    SpeechService& _service;
    VoiceConversationSurface* _surface;
    QWidget* _warning = nullptr;
    bool _warningVisible = true;
    LoadFaces* _faces = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _rowsBox = nullptr;
    QVBoxLayout* _rows = nullptr;
    QList<QWidget*> _rowWidgets;
    QStringList _rowTexts;
    ElegantTextField* _input = nullptr;
    MessageActionButton* _send = nullptr;
    Face _face = Face::empty;
    std::optional<int> _maxWidth;
};
