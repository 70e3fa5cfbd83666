#include "data/attachments/attachment_staging_controller.h"

#include <algorithm>

AttachmentStagingController::AttachmentStagingController(QObject* parent)
    : QObject(parent)
{ }

void AttachmentStagingController::add(const Attachment& attachment)
{
    _attachments.append(attachment);
    Q_EMIT changed();
}

void AttachmentStagingController::update(const QString& id, const Attachment& attachment)
{
    auto it = std::find_if(
        _attachments.begin(), _attachments.end(), [&](const Attachment& a) { return a.id == id; });
    if (it == _attachments.end())
        return;
    *it = attachment;
    Q_EMIT changed();
}

void AttachmentStagingController::remove(const QString& id)
{
    const auto removed = _attachments.removeIf([&](const Attachment& a) { return a.id == id; });
    if (removed > 0)
        Q_EMIT changed();
}

void AttachmentStagingController::clear()
{
    if (_attachments.isEmpty())
        return;
    _attachments.clear();
    Q_EMIT changed();
}

bool AttachmentStagingController::hasActiveUploads() const
{
    return std::any_of(
        _attachments.cbegin(), _attachments.cend(), [](const Attachment& a) { return a.isActive(); });
}
