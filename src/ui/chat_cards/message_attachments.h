#pragma once

#include "data/attachments/attachment.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// File-type styling of an attachment (colour and icon).
namespace attachment_style {
QColor colour(const QWidget* context, const Attachment& attachment);
char32_t glyph(const Attachment& attachment);
} // namespace attachment_style

// The files the leader sent with a turn, above the turn's text: one file as
// a large preview (an image up to 200 × 200, else a document card with its
// size), several as a right-aligned row of 80 × 80 thumbnails. A click
// opens the file: on a wide window a format the side panel knows goes to the
// panel, anything else to the desktop (http, https only); without a link
// nothing happens.
class MessageAttachmentsView : public KitWidget {
    Q_OBJECT
public:
    MessageAttachmentsView(
        const QList<Attachment>& attachments, const QString& conversationId, QWidget* parent = nullptr);

    const QList<Attachment>& attachments() const { return _attachments; }
    // The clickable tile of each file, in order.
    const QList<QWidget*>& tiles() const { return _tiles; }
    void openAttachment(int index);

    // Where an open went (for the leader: nothing, the panel or outside).
    enum class OpenRoute { nothing, panel, external };

Q_SIGNALS:
    void opened(int index, MessageAttachmentsView::OpenRoute route);

private:
    QWidget* buildSingle(const Attachment& attachment);
    QWidget* buildThumbnail(const Attachment& attachment);
    bool tryOpenInPanel(const Attachment& attachment);
    QCoro::Task<> doOpenInPanel(Attachment attachment, QString format);

    QList<Attachment> _attachments;
    QString _conversationId;
    QList<QWidget*> _tiles;
};
