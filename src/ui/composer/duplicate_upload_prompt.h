#pragma once

#include "data/attachments/attachment.h"
#include "data/attachments/attachment_intake.h"

#include <QCoro/QCoroTask>

#include <functional>

class AttachmentStagingController;
class QWidget;

// What the leader does with an upload the server recognised as a document
// already on file.
enum class DuplicateResolutionChoice { useExisting, addSeparately, readAgain };

namespace duplicate_upload {

// Replaces the staged duplicate (looked up by its id) with the document
// chosen: the existing one (no request), a separate copy (the document's
// "clone" action) or the existing one read again ("reprocess"), through
// `action` (unset: the installed ComposerRequests one). Throws when the
// request fails or the copy's reply has no "data" object; the staged record
// is then left as it is.
QCoro::Task<> resolve(Attachment attachment, AttachmentStagingController* staging,
    DuplicateResolutionChoice choice, AttachmentIntake::DocumentAction action = {});

// Opens the existing document; installed by the artifact panel. Unset: the
// leader is told the document cannot be opened here.
using OpenExisting = std::function<QCoro::Task<>(QWidget* context, ExistingDocumentMatch match)>;
void setOpenExisting(OpenExisting open);

} // namespace duplicate_upload

// Asks the leader what to do with a duplicate upload, in the kit's sheet;
// finishes when the sheet closes. Nothing opens for an attachment without
// a match naming its id and where to fetch it.
QCoro::Task<> showDuplicateUploadPrompt(
    QWidget* context, Attachment attachment, AttachmentStagingController* staging);
