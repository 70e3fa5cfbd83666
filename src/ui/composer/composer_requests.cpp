#include "ui/composer/composer_requests.h"

#include <stdexcept>

namespace {

ComposerRequests& installedRequests()
{
    static ComposerRequests requests;
    return requests;
}

QCoro::Task<Attachment> uploadNotInstalled(Attachment, FileUploadService::ProgressCallback)
{
    throw std::runtime_error("no upload installed");
    co_return Attachment();
}

} // namespace

void ComposerRequests::install(ComposerRequests requests)
{
    installedRequests() = std::move(requests);
}

const ComposerRequests& ComposerRequests::installed()
{
    return installedRequests();
}

AttachmentIntake::UploadOperation ComposerRequests::uploadOr(const AttachmentIntake::UploadOperation& own)
{
    if (own)
        return own;
    if (const AttachmentIntake::UploadOperation& upload = installedRequests().upload)
        return upload;
    return &uploadNotInstalled;
}
