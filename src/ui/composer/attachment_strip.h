#pragma once

#include "data/attachments/attachment.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QScrollArea>
#include <QString>

#include <functional>

class QHBoxLayout;

// Small pictures of staged images, made off the event loop (a 12-megapixel
// photo takes far longer than a frame to decode) and kept per file path.
class AttachmentThumbnails : public QObject {
    Q_OBJECT
public:
    static AttachmentThumbnails& instance();
    // The picture when made; otherwise starts making it and announces
    // ready(path) when done. A file that cannot be read gives a null image.
    QImage thumbnail(const QString& path, int side);
    bool isPending(const QString& path) const { return _pending.contains(path); }

Q_SIGNALS:
    void ready(const QString& path);

private:
    QHash<QString, QImage> _done;
    QHash<QString, bool> _pending;
};

// One staged attachment: its picture or file kind, the upload progress, the
// "Failed" or "On file" badge and the remove badge.
class AttachmentTile : public QWidget {
    Q_OBJECT
public:
    AttachmentTile(const Attachment& attachment, int side, QWidget* parent = nullptr);
    const Attachment& attachment() const { return _attachment; }
    void setAttachment(const Attachment& attachment);
    QRect removeRect() const;

Q_SIGNALS:
    void removeRequested(const QString& id);
    void duplicateTapped(const Attachment& attachment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Attachment _attachment;
    int _side;
};

// The horizontal row of staged attachments, in staging order; scrolls
// sideways when it overflows.
class AttachmentStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit AttachmentStrip(int tileSide, QWidget* parent = nullptr);
    void setAttachments(const QList<Attachment>& attachments);
    QList<AttachmentTile*> tiles() const { return _tiles; }

Q_SIGNALS:
    void removeRequested(const QString& id);
    void duplicateTapped(const Attachment& attachment);

private:
    int _side;
    QWidget* _row;
    QHBoxLayout* _layout;
    QList<AttachmentTile*> _tiles;
};
