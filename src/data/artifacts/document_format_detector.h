#pragma once

#include "data/artifacts/document_format.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Which format a file has, from what the caller knows of it. Static and free
// of side effects; nothing throws.
class DocumentFormatDetector {
public:
    // fromPath, then fromBytes when the path says nothing.
    static std::optional<DocumentFormat> detect(
        const QString& path, const std::optional<QByteArray>& bytes = {});
    // By the extension (".quiro.html" is a deck, ".magazine.html" a magazine).
    static std::optional<DocumentFormat> fromPath(const QString& path);
    // By the address's path, then its "format" and "ext" query values; a
    // signed link whose last segment is "pdf" is a PDF.
    static std::optional<DocumentFormat> fromUrl(const QString& url);
    // By the leading bytes: PDF, images, audio and video by their magic
    // bytes; a zip by its entries (xlsx, docx or pptx, none for another
    // zip); text with at least two commas per line is CSV, other text markdown.
    static std::optional<DocumentFormat> fromBytes(const QByteArray& bytes);
    // The extension a media file of `format` (image, video or audio) is saved
    // under: that of the first of `names` (its file name, title or address)
    // naming a file of the kind that its leading bytes do not contradict;
    // else the one its bytes show; else the format's usual one
    // (document_format::extension), which other formats always get.
    static QString mediaExtension(DocumentFormat format, const QStringList& names, const QByteArray& bytes);
    // Whether `path` ends in "." + `extension` or another spelling of the
    // same type ("photo.jpeg" for "jpg"), in any case.
    static bool hasExtension(const QString& path, const QString& extension);
    // The exact kind word of a binding ("markdown", "csv"...).
    static std::optional<DocumentFormat> fromKind(const QString& kind);
    // The icon-font glyph shown beside a file of this kind.
    static char32_t iconForKind(const QString& kind);

private:
    static std::optional<DocumentFormat> formatForExtension(QStringView extension);
    static std::optional<DocumentFormat> zipFormat(const QByteArray& bytes);
};
