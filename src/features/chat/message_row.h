#pragma once

#include "base/loadable.h"
#include "features/chat/conversation_data_source.h"
#include "features/chat/message_routing.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

class ChatService;
class QVariantAnimation;
class CopyMessageButton;
class KitLabel;
class MessageActionButton;
class ReasoningBox;
struct ReplyTextPart;
class UnifiedMarkdownWidget;
class UserMessageEditor;

// What every row of one transcript shares.
struct MessageRowContext {
    QPointer<ChatService> chat;
    std::optional<QString> currentUserId;
    // Puts text on the clipboard; unset: the system clipboard.
    std::function<void(const QString&)> copyText;
    // The card of an interrupt waiting for a decision (approval, question,
    // strategy draft); null or unset: the row shows the interrupt's text.
    std::function<QWidget*(const Message& message, ChatService* chat, QWidget* parent)> interruptCard;
    // The cell of a thread's drafted reply; unset: the approval cards' DmReplyHitlCard. `act`
    // approves or declines it.
    std::function<QWidget*(
        const HitlInterruptCell& cell, std::function<void(HitlAction)> act, QWidget* parent)>
        threadCell;
};

// Where a row sits and what of the chat's state it shows.
struct MessageRowState {
    int index = 0;
    int total = 0;
    std::optional<QString> statusMessage; // the newest row only
    bool chatBusy = false; // sending or streaming
    // The first interrupt of a run that holds a pending one draws the whole
    // run as one group; the run's later messages draw nothing.
    std::shared_ptr<const QList<Message>> group;
    bool grouped = false;
    bool operator==(const MessageRowState&) const = default;
};

// Plain text laid out once per width and painted from the kept layout.
class CachedTextLayout {
public:
    void setText(const QString& text, const QFont& font, qreal lineHeight);
    const QString& text() const { return _text; }
    // Lays out at `width` (kept until the text, font or width change).
    QSizeF size(qreal width) const;
    // The widest line at `width`.
    qreal naturalWidth(qreal width) const;
    void draw(QPainter& painter, const QPointF& topLeft, qreal width, const QColor& colour) const;
    // With the characters [from, to) shown selected.
    void draw(QPainter& painter, const QPointF& topLeft, qreal width, const QColor& colour, int from, int to,
        const QColor& fill) const;
    // The character position nearest to `point` (relative to the text's top-left).
    int positionAt(const QPointF& point, qreal width) const;
    int layouts() const { return _layouts; }

private:
    void ensure(qreal width) const;

    QString _text;
    QFont _font;
    qreal _lineHeight = 20;
    mutable std::unique_ptr<QTextLayout> _layout;
    mutable qreal _width = -1;
    mutable QSizeF _size;
    mutable qreal _natural = 0;
    mutable int _layouts = 0;
};

// One message of the transcript, as its route decides: the leader's bubble
// (with copy, edit and the time under it while hovered, and the inline
// editor), the assistant's reply (reasoning box, markdown text, the card of
// what else it carries, "Stopped", copy and time while hovered), the slot of
// an interrupt waiting for a decision, the bar of a decided one, or nothing.
//
// setMessage() compares with the message shown and touches only what
// changed: a streamed token re-lays out only the reply text's last block.
// The row's height follows its width; geometryDirty() says that it changed
// on its own (a card or the markdown finished laying out, a box unfolded).
class MessageRow : public KitWidget {
    Q_OBJECT
public:
    using RowKind = message_routing::RowKind;

    MessageRow(std::shared_ptr<const MessageRowContext> context, QWidget* parent = nullptr);
    ~MessageRow() override;

    void setMessage(const ConversationMessage& row, const MessageRowState& state);
    // A streamed reply's text grew and nothing else changed: only the reply's
    // markdown takes the longer text, the rest of the row stays as it is.
    // False (and nothing done) when the change is more than that: the row
    // must then be given its message again.
    bool growText(const ConversationMessage& row, const MessageRowState& state);
    const QString& messageId() const { return _row.id; }
    const ConversationMessage& row() const { return _row; }
    RowKind kind() const { return _kind; }
    // The body of a streamed reply (its text, or its card) comes in over
    // 220 ms when it first appears: a fade and a slight rise.
    void fadeIn();
    bool isFadingIn() const;
    qreal bodyShown() const;
    // The selected part of the bubble's text (the transcript's selection
    // shows itself there).
    QString selectedText() const;
    void selectBubbleText(int from, int to);
    // The nearest character of the bubble's text to a point of this row, and
    // where that text is drawn.
    int bubblePositionAt(const QPoint& point) const;
    QRectF bubbleRect() const;
    // The row's selectable texts in reading order (none while editing).
    QList<ReplyTextPart> textParts() const;
    const MessageRowState& state() const { return _state; }

    // A rough height for a row not yet shown.
    static int estimateHeight(const ConversationMessage& row, int width);

    bool isEditing() const { return _editing; }
    bool isSubmittingEdit() const { return _submission.isLoading(); }
    bool canEdit() const;
    void startEdit();
    void cancelEdit();
    // Hover as the pointer would give it (tests).
    void setHovered(bool hovered);
    // The row paints the transcript's background under itself, so what
    // changes inside it repaints from the row down rather than from the
    // transcript's viewport. Off while the view draws something of its own
    // behind the rows (its focus ring).
    void setOpaqueBackground(bool opaque);
    bool showsActions() const { return _hovered; }

    // Parts, for tests and the view.
    ReasoningBox* reasoningBox() const { return _reasoning; }
    UnifiedMarkdownWidget* markdown() const { return _markdown; }
    QWidget* card() const { return _card; }
    QWidget* interruptSlot() const { return _interrupt; }
    CopyMessageButton* copyButton() const { return _copy; }
    MessageActionButton* editButton() const { return _edit; }
    UserMessageEditor* editor() const { return _editor; }
    QString bubbleText() const { return _bubbleText.text(); }
    QString footerTime() const { return _time; }
    // A thread's message: the sender's initial beside an incoming bubble
    // ("?" without a name); empty for an outgoing one or a chat message.
    QString threadInitial() const { return _threadInitial; }
    bool showsStopped() const { return _stopped; }
    // The text that stands in for a row that could not be drawn.
    QString failureText() const { return _failure; }
    int markdownUpdates() const { return _markdownUpdates; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void geometryDirty();
    // An edit the chat refused or that failed (the editor stays open).
    void editFailed();

protected:
    bool event(QEvent* event) override;
    void zoomChanged() override;
    void paintEvent(QPaintEvent* event) override;
    // A press on the row belongs to the transcript's selection, not to what lies behind.
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Geometry;
    Geometry arrange(int width) const;
    // A thread's message: a bubble at most 320 pixels wide with its time
    // under the text, on the right when it is the leader's own, else on the
    // left after the sender's initial.
    Geometry arrangeThread(int width) const;
    void paintThread(QPainter& painter, const Geometry& g) const;
    void apply(const Geometry& geometry);
    void clearParts();
    void build(const Message& message, bool kindChanged, bool textChanged, bool metadataChanged);
    void buildUser(const Message& message, bool textChanged);
    void buildAssistant(const Message& message, bool textChanged, bool metadataChanged);
    void buildInterrupt(const Message& message, bool metadataChanged);
    void dropInterrupt();
    static QWidget* interruptWidget(
        const MessageRowContext& context, const Message& message, QWidget* parent);
    void buildResolved(const Message& message, bool metadataChanged);
    void syncReasoning(const Message& message, bool streaming, bool force);
    void syncCard(const Message& message, bool force);
    void syncFooter();
    void partsChanged();
    void submitEdit(const QString& text);
    QCoro::Task<> doSubmitEdit(QString text);

    std::shared_ptr<const MessageRowContext> _context;
    ConversationMessage _row;
    MessageRowState _state;
    RowKind _kind = RowKind::nothing;
    bool _hasRow = false;
    bool _blank = false;
    QString _failure;
    bool _failureIsUser = false;

    ReasoningBox* _reasoning = nullptr;
    bool _reasoningHasContent = false;
    UnifiedMarkdownWidget* _markdown = nullptr;
    QString _markdownText;
    int _markdownUpdates = 0;
    QWidget* _card = nullptr;
    QWidget* _interrupt = nullptr;
    QString _interruptKey; // the interrupt id the slot's card was made for
    QPointer<QVariantAnimation> _fade;
    QWidget* _veil = nullptr; // over the body while it fades in
    // The bubble's selection, in characters of its text; empty when equal.
    int _selectAnchor = 0;
    int _selectCursor = 0;
    KitLabel* _resolvedLine = nullptr;
    CachedTextLayout _bubbleText;
    CopyMessageButton* _copy = nullptr;
    MessageActionButton* _edit = nullptr;
    UserMessageEditor* _editor = nullptr;
    QString _time;
    bool _threadOutgoing = false;
    bool _threadUnsupported = false;
    QString _threadInitial;
    struct PaintedState {
        int kind = -1;
        QString failure;
        bool failureIsUser = false;
        QString bubbleText;
        QString time;
        bool hovered = false;
        bool editing = false;
        bool hasMessage = false;
        QRectF bubble;
        QRect stopped;
        QRect footer;
        int width = 0;
        bool operator==(const PaintedState&) const = default;
    };
    PaintedState _painted;
    QRegion paintedRegion(const PaintedState& painted) const;
    bool _stopped = false;
    bool _streaming = false;
    bool _hovered = false;
    bool _opaqueBackground = false;
    bool _editing = false;
    // The edited message's send on its way.
    LoadOnly _submission;
};
