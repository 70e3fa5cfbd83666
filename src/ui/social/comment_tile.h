#pragma once

#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class CommentReplyBox;
class ElegantTextField;
class KitLabel;
class QHBoxLayout;
class QVBoxLayout;
class TextActionButton;

// One comment, or one reply under a Facebook comment: the author's initial
// and name, the age, the text (italic and faint when hidden), the like count
// and the links "Reply"/"Cancel", "Hide"/"Unhide" and "Delete", with the
// inline reply box. The tile does no network work: every action is handed in.
class CommentTile : public QWidget {
    Q_OBJECT
public:
    struct Parameters {
        std::optional<QString> author;
        QString text;
        std::optional<QDateTime> timestamp;
        qint64 likeCount = 0;
        bool isHidden = false;
        // Absent: no "Reply" (replies under a Facebook comment).
        std::function<QCoro::Task<>(QString text)> onReply;
        std::function<void()> onDelete;
        std::function<void()> onToggleHide;
    };

    // `now` gives the current time for the age.
    CommentTile(Parameters parameters, std::function<QDateTime()> now, QWidget* parent = nullptr);

    CommentReplyBox* replyBox() const { return _box; }
    // Null when the tile offers no reply.
    TextActionButton* replyLink() const { return _replyLink; }
    TextActionButton* hideLink() const { return _hideLink; }
    TextActionButton* deleteLink() const { return _deleteLink; }
    KitLabel* textLabel() const { return _text; }
    QString avatarLetter() const { return _letter; }
    // Empty when the comment has no time.
    QString ageText() const { return _age; }
    // Null while the reply box is closed.
    ElegantTextField* replyField() const { return _field; }
    // Sends the field's text (the keyboard's send and the send button).
    void sendReply();

protected:
    // Enter in the reply field sends; it never reaches the card around the
    // tile, whose Enter toggles the post.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncReplyBox();

    Parameters _params;
    CommentReplyBox* _box;
    QString _letter;
    QString _age;
    KitLabel* _text = nullptr;
    TextActionButton* _replyLink = nullptr;
    TextActionButton* _hideLink = nullptr;
    TextActionButton* _deleteLink = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _replyRow = nullptr;
    ElegantTextField* _field = nullptr;
    QWidget* _sendButton = nullptr;
    QWidget* _sendingRing = nullptr;
};
