#include "data/artifacts/document_format.h"

namespace document_format {

QString name(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::markdown:
        return QStringLiteral("markdown");
    case DocumentFormat::csv:
        return QStringLiteral("csv");
    case DocumentFormat::xlsx:
        return QStringLiteral("xlsx");
    case DocumentFormat::image:
        return QStringLiteral("image");
    case DocumentFormat::video:
        return QStringLiteral("video");
    case DocumentFormat::audio:
        return QStringLiteral("audio");
    case DocumentFormat::pdf:
        return QStringLiteral("pdf");
    case DocumentFormat::docx:
        return QStringLiteral("docx");
    case DocumentFormat::pptx:
        return QStringLiteral("pptx");
    case DocumentFormat::deck:
        return QStringLiteral("deck");
    case DocumentFormat::magazine:
        return QStringLiteral("magazine");
    }
    return {};
}

QString text(DocumentFormat format)
{
    return QStringLiteral("DocumentFormat.") + name(format);
}

bool isMedia(DocumentFormat format)
{
    return format != DocumentFormat::markdown && format != DocumentFormat::csv
        && format != DocumentFormat::xlsx;
}

AttachmentFileType attachmentFileType(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::image:
        return AttachmentFileType::IMAGE;
    case DocumentFormat::video:
        return AttachmentFileType::VIDEO;
    case DocumentFormat::audio:
        return AttachmentFileType::AUDIO;
    default:
        return AttachmentFileType::DOCUMENT;
    }
}

QString extension(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::markdown:
        return QStringLiteral("md");
    case DocumentFormat::image:
        return QStringLiteral("png");
    case DocumentFormat::video:
        return QStringLiteral("mp4");
    case DocumentFormat::audio:
        return QStringLiteral("mp3");
    case DocumentFormat::deck:
        return QStringLiteral("quiro.html");
    case DocumentFormat::magazine:
        return QStringLiteral("magazine.html");
    default:
        return name(format);
    }
}

QByteArray mimeType(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::markdown:
        return QByteArrayLiteral("text/markdown");
    case DocumentFormat::csv:
        return QByteArrayLiteral("text/csv");
    case DocumentFormat::xlsx:
        return QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    case DocumentFormat::image:
        return QByteArrayLiteral("image/png");
    case DocumentFormat::video:
        return QByteArrayLiteral("video/mp4");
    case DocumentFormat::audio:
        return QByteArrayLiteral("audio/mpeg");
    case DocumentFormat::pdf:
        return QByteArrayLiteral("application/pdf");
    case DocumentFormat::docx:
        return QByteArrayLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    case DocumentFormat::pptx:
        return QByteArrayLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation");
    case DocumentFormat::deck:
    case DocumentFormat::magazine:
        return QByteArrayLiteral("text/html");
    }
    return {};
}

} // namespace document_format

QString toString(ArtifactViewMode mode)
{
    return mode == ArtifactViewMode::edit ? QStringLiteral("ArtifactViewMode.edit")
                                          : QStringLiteral("ArtifactViewMode.preview");
}

void ArtifactViewModeController::setValue(ArtifactViewMode value)
{
    if (value == _value)
        return;
    _value = value;
    Q_EMIT changed(value);
}
