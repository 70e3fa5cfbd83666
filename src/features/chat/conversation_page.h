#pragma once

#include "features/chat/chat_services.h"
#include "features/chat/chat_view.h"
#include "navigation/page_chrome.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ChatService;
class KitLabel;
class QVBoxLayout;
class QVariantAnimation;
struct RouteState;

// The page of one assistant conversation ("/conversation/:id", "new" for a
// chat that does not exist yet): the chat view, and the conversation's title
// in the shell's page chrome on expanded windows, or otherwise in the page's
// own header, its one bar (back, the drawer's menu, title, voice; a details
// panel with source and creation date folds out under it).
class ConversationPage : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<QString> conversationId;
        std::optional<QString> from;
        std::optional<QString> query;
        std::optional<QString> draft;
        QList<Attachment> attachments;
        std::optional<Json> screenSnapshot;
        static Inputs fromRoute(const RouteState& state);
    };

    explicit ConversationPage(Inputs inputs, ChatServices services = {}, QWidget* parent = nullptr);
    ~ConversationPage() override;

    // The page's prompt starters.
    static QList<ChatPreset> presets();
    // A title of more than 25 characters cut to 25 and "...".
    static QString truncateTitle(const QString& title);
    // "Today at 9:05", "Yesterday at 14:30", "3 days ago", "5/3/2026", "Unknown".
    static QString formatDate(const std::optional<QDateTime>& date, const QDateTime& now);

    ChatView* chatView() const { return _chat; }
    QString title() const;
    bool isExpanded() const { return _expanded; }
    void toggleExpanded();
    QString sourceText() const;
    QString createdText() const;
    bool showsHeader() const;
    // Back: go back, or to "/notifications" / "/content" when there is nothing to go back to.
    void goBack();
    // The voice button of the page's header (narrow windows) and of the
    // shell's top bar (expanded ones): into the spoken conversation and back.
    QWidget* voiceButton() const { return _voiceButton; }
    QWidget* chromeVoiceButton() const { return _chromeVoiceButton.data(); }
    void toggleVoiceMode();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // With its own header shown, Alt+Left, the Back key and the mouse's
    // back button that reach the page (also past the transcript, which
    // reads Left itself) go back as its Back does.

private:
    QCoro::Task<> loadConversation();
    void renderHeader();
    void publishChrome();
    void syncVoiceButtons();

    Inputs _inputs;
    ChatServices _services;
    QPointer<ChatService> _headerService;
    struct Loaded {
        QString title;
        QString source;
        QDateTime createdAt;
    };
    std::optional<Loaded> _loaded;
    bool _expanded = false;
    bool _loadStarted = false;
    ChatView* _chat = nullptr;
    QWidget* _header = nullptr;
    QWidget* _titleButton = nullptr;
    QWidget* _voiceButton = nullptr;
    QPointer<QWidget> _chromeVoiceButton; // the top bar holds it while shown
    QWidget* _details = nullptr;
    KitLabel* _detailsTitle = nullptr;
    KitLabel* _detailsSource = nullptr;
    KitLabel* _detailsCreated = nullptr;
    QVariantAnimation* _expand = nullptr;
    PageChromeRegistry::Handle _chrome;
    bool _chromeExpanded = false;
};
