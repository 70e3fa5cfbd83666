#pragma once

#include "data/attachments/attachment.h"

#include <QList>
#include <QWidget>

class ElegantIconButton;
class ElegantTextField;

// The compact window's message input: a one-line field with its hint and a
// send button, inset 12 pixels at the sides. It stands in for the chat
// composer of the chat surface (no attachment button, no disclaimer, no
// mode or status row). Enter or the button asks to send the text as typed;
// while a turn is being sent the send is refused.
class CompactComposer : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideInset = 12;

    explicit CompactComposer(const QString& hint, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void clear();
    void focusInput();
    // Staged files shown with the next turn (none in the compact window yet).
    void setAttachments(const QList<Attachment>& attachments) { _attachments = attachments; }
    void setBusy(bool sending, bool streaming);
    bool isSending() const { return _sending; }
    bool isStreaming() const { return _streaming; }

    ElegantTextField* field() const { return _field; }
    ElegantIconButton* sendButton() const { return _send; }

    void requestSend();

Q_SIGNALS:
    void sendRequested(const QString& text, const QList<Attachment>& attachments);

private:
    ElegantTextField* _field;
    ElegantIconButton* _send;
    QList<Attachment> _attachments;
    bool _sending = false;
    bool _streaming = false;
};
