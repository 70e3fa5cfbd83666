#pragma once

#include "base/loadable.h"
#include "data/artifacts/publish_request.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/overlay_result.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CircularLoader;
class ElegantIconButton;
class ElegantTextField;
class KitIconView;
class KitLabel;
class PrimaryButton;
class QVBoxLayout;
class SagaReviewRowCheckbox;
class TextActionButton;

struct PublishSubmission {
    QStringList platforms;
    QString note;
};

// "Where should this go?": the platforms the kind offers (only connected
// ones can be ticked, in the order ticked) and an optional note.
class PublishSheetBody : public QWidget {
    Q_OBJECT
public:
    PublishSheetBody(
        PublishArtifactKind kind, OverlayCloser<PublishSubmission> closer, QWidget* parent = nullptr);

    // Loading until the connected providers are known.
    bool isLoading() const { return !_connected.isSettled(); }
    const QStringList& selected() const { return _selected; }
    void toggle(const QString& platform);
    bool isConnected(const QString& platform) const
    {
        return _connected.valueOrEmpty().value(platform, false);
    }
    QWidget* row(const QString& platform) const { return _rowWidgets.value(platform); }
    ElegantTextField* noteField() const { return _note; }
    PrimaryButton* publishButton() const { return _publish; }
    void submit();

private:
    // The rows (skeletons while loading); syncRows then shows the choice.
    void rebuildRows();
    void syncRows();

    PublishArtifactKind _kind;
    OverlayCloser<PublishSubmission> _closer;
    Loadable<QHash<QString, bool>> _connected;
    QStringList _selected;
    QVBoxLayout* _rows = nullptr;
    QHash<QString, QWidget*> _rowWidgets;
    QHash<QString, SagaReviewRowCheckbox*> _boxes;
    QHash<QString, KitLabel*> _names;
    ElegantTextField* _note = nullptr;
    PrimaryButton* _publish = nullptr;
};

// The conversation a header action sends to: a fixed one, or one read
// each time it is asked for (the panel's active conversation at the press).
class ActionConversation {
public:
    ActionConversation(std::optional<QString> fixed = std::nullopt)
        : _fixed(std::move(fixed))
    { }
    ActionConversation(const QString& fixed)
        : _fixed(fixed)
    { }
    ActionConversation(std::function<std::optional<QString>()> read)
        : _read(std::move(read))
    { }
    std::optional<QString> operator()() const { return _read ? _read() : _fixed; }

private:
    std::optional<QString> _fixed;
    std::function<std::optional<QString>()> _read;
};

// A header button that asks the assistant in a conversation, on behalf of
// the open artifact: enabled with a backend id, a conversation and a chat
// bound to it, following the composer's binding.
class ConversationHeaderAction : public QWidget {
    Q_OBJECT
public:
    ElegantIconButton* button() const { return _button; }

protected:
    ConversationHeaderAction(std::optional<QString> backendArtifactId, ActionConversation conversation,
        std::function<QString()> fingerprint, KitIcon icon, const QString& tooltip, qreal iconSize,
        QWidget* parent);

    // Whether a message can go now: a backend id, a conversation and a chat.
    bool canSend() const;
    // Sends `text` with the artifact's id and its fingerprint of this
    // moment, tells the outcome ("Sent" with `sentMessage`, or the failure)
    // and then calls sendSettled(), also when the send throws.
    void sendMessage(const QString& text, const QString& sentMessage);
    virtual void sendSettled() { }

private:
    void syncEnabled();

    std::optional<QString> _backendArtifactId;
    ActionConversation _conversation;
    std::function<QString()> _fingerprint;
    ElegantIconButton* _button = nullptr;
};

// The header's "Publish" button: asks the assistant, in the conversation
// the artifact belongs to, to draft posts for the chosen platforms. It
// publishes nothing itself.
class PublishHeaderAction : public ConversationHeaderAction {
    Q_OBJECT
public:
    PublishHeaderAction(std::optional<QString> backendArtifactId, ActionConversation conversationId,
        PublishArtifactKind kind, std::function<QString()> fingerprint, qreal iconSize = 18,
        QWidget* parent = nullptr);

    // Sends the message for `submission` (what the sheet closes with).
    void send(const PublishSubmission& submission);

private:
    void press();

    PublishArtifactKind _kind;
};

struct ConvertSubmission {
    ConvertTarget target = ConvertTarget::illustration;
    std::optional<QString> chapter;
};

// The scope of a conversion: a box with "Whole document" or the chosen
// chapter on one line, cut with an ellipsis, and a chevron at its right.
class ConvertScopeSelector : public KitWidget {
    Q_OBJECT
public:
    explicit ConvertScopeSelector(QWidget* parent = nullptr);
    QString text() const { return _text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};

// What a target row changes when it is chosen.
struct ConvertTargetParts {
    QWidget* mark = nullptr;
    KitIconView* glyph = nullptr;
    KitLabel* label = nullptr;
};

// "What should I make from this?": the three targets and, for a document
// with chapters, the scope (the whole document or one chapter).
class ConvertSheetBody : public QWidget {
    Q_OBJECT
public:
    ConvertSheetBody(
        QStringList chapters, OverlayCloser<ConvertSubmission> closer, QWidget* parent = nullptr);

    ConvertTarget target() const { return _target; }
    const std::optional<QString>& chapter() const { return _chapter; }
    void setTarget(ConvertTarget target);
    void setChapter(std::optional<QString> chapter);
    ConvertScopeSelector* scopeButton() const { return _scope; }
    void submit();

private:
    void sync();
    void openScopeMenu();

    QStringList _chapters;
    OverlayCloser<ConvertSubmission> _closer;
    ConvertTarget _target = ConvertTarget::illustration;
    std::optional<QString> _chapter;
    QHash<int, QWidget*> _targetRows;
    QHash<int, ConvertTargetParts> _targetParts;
    ConvertScopeSelector* _scope = nullptr;
};

// The header's "Convert to…" button for a markdown document.
class ConvertHeaderAction : public ConversationHeaderAction {
    Q_OBJECT
public:
    ConvertHeaderAction(std::optional<QString> backendArtifactId, ActionConversation conversationId,
        std::function<QString()> markdown, std::function<QString()> fingerprint, qreal iconSize = 18,
        QWidget* parent = nullptr);

    void send(const ConvertSubmission& submission);

private:
    void press();

    std::function<QString()> _markdown;
};

// The header's "Render video" for a markdown document: asks the assistant,
// in the document's own conversation, to turn the open script into a
// narrated motion graphics video. While the request is on its way a
// spinner takes the button's place.
class RenderVideoHeaderAction : public ConversationHeaderAction {
    Q_OBJECT
public:
    RenderVideoHeaderAction(std::optional<QString> backendArtifactId, ActionConversation conversationId,
        std::function<QString()> markdown, std::function<QString()> fingerprint, qreal iconSize = 18,
        QWidget* parent = nullptr);

    bool isSending() const { return _sending; }
    // What a press does: refuses an empty script with a toast, else sends.
    void render();

protected:
    void sendSettled() override { setSending(false); }

private:
    void setSending(bool sending);

    std::function<QString()> _markdown;
    CircularLoader* _spinner = nullptr;
    bool _sending = false;
};
