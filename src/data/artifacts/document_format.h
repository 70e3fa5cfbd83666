#pragma once

#include "data/attachments/attachment.h"

#include <QObject>
#include <QString>

#include <array>

// The formats the artifact panel knows, in this order.
enum class DocumentFormat { markdown, csv, xlsx, image, video, audio, pdf, docx, pptx, deck, magazine };

inline constexpr std::array allDocumentFormats
    = { DocumentFormat::markdown, DocumentFormat::csv, DocumentFormat::xlsx, DocumentFormat::image,
          DocumentFormat::video, DocumentFormat::audio, DocumentFormat::pdf, DocumentFormat::docx,
          DocumentFormat::pptx, DocumentFormat::deck, DocumentFormat::magazine };

namespace document_format {

QString name(DocumentFormat format); // "markdown"
QString text(DocumentFormat format); // "DocumentFormat.markdown", as error messages show it
// Shown from its address by a viewer of its own rather than loaded into an
// editable buffer (everything but markdown, csv and xlsx).
bool isMedia(DocumentFormat format);
AttachmentFileType attachmentFileType(DocumentFormat format);
// The extension saved and exported files get ("md", "quiro.html").
QString extension(DocumentFormat format);
QByteArray mimeType(DocumentFormat format);

} // namespace document_format

// The two modes of a document in the panel.
enum class ArtifactViewMode { preview, edit };

QString toString(ArtifactViewMode mode); // "ArtifactViewMode.preview"

// The panel's current view mode; writing a different value emits changed().
class ArtifactViewModeController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ArtifactViewMode value() const { return _value; }
    void setValue(ArtifactViewMode value);

Q_SIGNALS:
    void changed(ArtifactViewMode value);

private:
    ArtifactViewMode _value = ArtifactViewMode::preview;
};
