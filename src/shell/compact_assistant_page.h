#pragma once

#include "data/attachments/attachment.h"
#include "data/chat/chat_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class Composer;
class FloatingComposerSession;
class QVBoxLayout;

// The page of "/compact": the whole window as a small assistant. A 36-pixel
// strip (brand monogram, the desktop-context status chip, "Expand to full
// window", "Close <app name>") that drags the window, the last two messages
// of the chat, and the composer ("Ask about what you're looking at").
//
// After its first frame the page borrows the chat service bound to the
// application's composer session, or creates a new chat of its own; it
// disposes only a service it created.
class CompactAssistantPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString hint = QStringLiteral("Ask about what you're looking at");
    static inline const QString emptyText = QStringLiteral("Ask about what you're looking at.");
    static constexpr int stripHeight = 36;
    static constexpr int shownMessages = 2;
    static constexpr int composerInset = 12;

    // What the page takes from the rest of the application; each may be unset.
    struct Hooks {
        // The application's composer session (null: none).
        std::function<FloatingComposerSession*()> session;
        // A new, empty chat owned by `parent`; default: a ChatService.
        std::function<ChatService*(QObject* parent)> createChatService;
        // The desktop-context status chip in its compact form.
        std::function<QWidget*(QWidget* parent)> statusChip;
        // "Expand to full window"; default: CompactModeController::exit.
        std::function<void(QWidget* context)> expand;
        // "Close <app name>"; default: the window manager closes the window.
        std::function<void()> closeWindow;
    };

    explicit CompactAssistantPage(Hooks hooks = {}, QWidget* parent = nullptr);
    ~CompactAssistantPage() override;

    ChatService* chatService() const { return _chat; }
    bool ownsChatService() const { return _ownsChat; }
    Composer* composer() const { return _composer; }
    QWidget* strip() const { return _strip; }
    // The texts of the messages shown, oldest first (the placeholder counts
    // as none).
    QStringList shownTexts() const;
    bool showsEmptyText() const;

    // Sends a turn: trims the text; sends when there is text or an uploaded
    // attachment and a chat service; clears the field once the engine took
    // it (a refused or failed turn keeps it).
    void handleSend(const QString& text, const QList<Attachment>& attachments);
    QCoro::Task<bool> sendTurn(QString text, QList<Attachment> attachments);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start();
    void onChatChanged();
    void rebuildTranscript();

    Hooks _hooks;
    QPointer<ChatService> _chat;
    bool _ownsChat = false;
    bool _started = false;
    QWidget* _strip = nullptr;
    QWidget* _transcript = nullptr;
    QVBoxLayout* _transcriptColumn = nullptr;
    Composer* _composer = nullptr;
    QStringList _shownTexts;
};
