#pragma once

#include "data/attachments/attachment.h"

#include <QList>
#include <QObject>
#include <QString>

// The attachments staged for the message being composed, in staging order,
// while they are compressed and uploaded and until the message is sent.
// There is one for the whole application, one per chat view, and one an
// input bar makes for itself when it is given none; each lives as long as
// its owner.
//
// It enforces nothing: the limits on count and size belong to the intake.
// Entries are replaced whole; ids are expected to be unique but are not
// checked. changed() is emitted after every change and never for a call that
// changes nothing. Runs on the event loop only.
class AttachmentStagingController : public QObject {
    Q_OBJECT
public:
    explicit AttachmentStagingController(QObject* parent = nullptr);

    // A copy of the current list; later changes do not show in it.
    QList<Attachment> attachments() const { return _attachments; }
    int count() const { return static_cast<int>(_attachments.size()); }
    bool isEmpty() const { return _attachments.isEmpty(); }

    void add(const Attachment& attachment);
    // Replaces the first entry whose id is `id` (the new record may carry
    // another id, e.g. the server's). No such entry: nothing happens.
    void update(const QString& id, const Attachment& attachment);
    // Removes every entry whose id is `id`.
    void remove(const QString& id);
    void clear();

    // Whether any entry is pending, uploading or a duplicate waiting for the
    // user's decision; the input bars refuse to send meanwhile.
    bool hasActiveUploads() const;

Q_SIGNALS:
    void changed();

private:
    QList<Attachment> _attachments;
};
