#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

struct BoxDecoration;
class Composer;
class EmbeddedSetupSession;
class KitLabel;
class QStackedLayout;
class TextActionButton;
class EmbeddedSetupTranscript;
struct GoalsBeatServices;

// The framed setup chat of one goal: its own chat engine over the goal's
// conversation, a transcript, a divider and a composer of its own. Made
// anew for every conversation id.
class EmbeddedSetupSessionCanvas : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString conversationId;
        QString seedMessage;
        int availableHeight = 600;
        int bottomInset = 0;
        std::function<void()> onRatified;
        std::function<void()> onSessionNotFound;
        std::function<void()> onRetry;
    };

    EmbeddedSetupSessionCanvas(Inputs inputs, const GoalsBeatServices& services, QWidget* parent = nullptr);
    ~EmbeddedSetupSessionCanvas() override;

    const QString& conversationId() const { return _inputs.conversationId; }
    // The height the page has for the canvas (logical pixels) when it
    // changes: the window was resized while the session ran.
    void setAvailableHeight(int logical);
    EmbeddedSetupSession* session() const { return _session; }
    Composer* composer() const { return _composer; }
    // What the transcript area shows: "skeleton", "empty", "error",
    // "refreshing" or "transcript".
    QString shownView() const;
    // The panel's fill, border, corners and faint shadow.
    BoxDecoration decoration() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    Inputs _inputs;
    EmbeddedSetupSession* _session = nullptr;
    EmbeddedSetupTranscript* _transcript = nullptr;
    Composer* _composer = nullptr;
    QStackedLayout* _stack = nullptr;
    QWidget* _skeleton = nullptr;
    KitLabel* _emptyLabel = nullptr;
    QWidget* _error = nullptr;
    KitLabel* _errorLabel = nullptr;
    TextActionButton* _retry = nullptr;
};
