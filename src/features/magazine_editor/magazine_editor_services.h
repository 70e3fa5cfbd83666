#pragma once

#include "data/artifacts/document_format.h"
#include "data/attachments/attachment.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DioClient;
class QWidget;

// What the magazine editor reaches: the shared client (the spec,
// edits, re-themes, the PDF export, the download, the upload), the save and
// open dialogs and the toasts. A default value uses the application's;
// tests replace single members.
struct MagazineEditorServices {
    DioClient* client = nullptr; // null: the application's
    FeaturePresenter presenter; // unset members: the kit's over the page
    // The save dialog: the chosen path, nothing when cancelled; the bytes
    // are written before it completes. Unset: the viewers' save dialog.
    std::function<QCoro::Task<std::optional<QString>>(
        QByteArray bytes, QString fileName, DocumentFormat format)>
        saveBytes;
    // The open dialog for one picture: the chosen paths, nothing when
    // cancelled; throws when it cannot be opened. Unset: the platform's.
    std::function<QCoro::Task<std::optional<QStringList>>()> pickArtwork;
    // The upload; unset: FileUploadService over `client`.
    std::function<QCoro::Task<Attachment>(Attachment attachment)> upload;

    DioClient& http() const;
};
