#include "workspace/artifact_panel/artifact_exports.h"

#include "base/debug_print.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/markdown_buffer.h"
#include "workspace/artifact_panel/artifact_panel_dependencies.h"
#include "workspace/artifact_panel/artifact_panel_presence.h"

#include <QPointer>

namespace {
ArtifactExports::SaveFilePicker& saveFilePicker()
{
    static ArtifactExports::SaveFilePicker picker;
    return picker;
}
} // namespace

ArtifactExports::ArtifactExports(
    ArtifactPanelPresence& presence, ArtifactPanelDependencies& services, QObject* parent)
    : QObject(parent)
    , _presence(presence)
    , _services(services)
{ }

void ArtifactExports::setSaveFilePicker(SaveFilePicker picker)
{
    saveFilePicker() = std::move(picker);
}

QByteArray ArtifactExports::serializeFor(const OpenArtifact& item, DocumentFormat target)
{
    EditableArtifact* artifact = item.editable();
    if (!artifact)
        return {};
    if (auto* csv = qobject_cast<CsvBuffer*>(artifact);
        csv && target == DocumentFormat::markdown && item.formatHint != DocumentFormat::markdown)
        return csv->toMarkdownTable().toUtf8();
    return artifact->serialize();
}

QCoro::Task<bool> ArtifactExports::exportAs(std::optional<DocumentFormat> format)
{
    if (!_presence.current())
        co_return false;
    QPointer<ArtifactExports> self(this);
    const OpenArtifact item = *_presence.current();
    if (!item.formatHint)
        co_return false;
    QByteArray bytes;
    DocumentFormat target = *item.formatHint;
    std::optional<QString> address; // a media file fetched from it
    if (QPointer<EditableArtifact> editable = item.editable()) {
        co_await editable->flush();
        if (!self || !editable)
            co_return false;
        target = format.value_or(*item.formatHint);
        bytes = serializeFor(item, target);
    } else if (document_format::isMedia(*item.formatHint) && std::holds_alternative<UrlSource>(item.source)) {
        address = std::get<UrlSource>(item.source).url;
        bytes = co_await _services.io().fetchUrl(*address);
        if (!self)
            co_return false;
    } else {
        co_return false;
    }
    if (!saveFilePicker())
        throw ArtifactIOError(QStringLiteral("Saving files is not available here."));
    // A media file keeps the extension of what it is (a JPEG is no ".png").
    const QString extension = address
        ? DocumentFormatDetector::mediaExtension(target, { item.title, *address }, bytes)
        : document_format::extension(target);
    const QString proposed = ArtifactIO::documentFilenameWithExtension(item.title, extension);
    const std::optional<QString> chosen = co_await saveFilePicker()(proposed, extension);
    if (!chosen || chosen->isEmpty())
        co_return false;
    QString path = *chosen;
    // The file keeps its real extension whatever the dialog returned.
    if (!DocumentFormatDetector::hasExtension(path, extension))
        path += QLatin1Char('.') + extension;
    ArtifactIO::writeBytesTo(path, bytes);
    debugPrint(QStringLiteral("[SaveAs] wrote ") + QString::number(bytes.size()) + QStringLiteral(" bytes"));
    co_return true;
}

QCoro::Task<bool> ArtifactExports::exportMarkdownConverted(QString target)
{
    const std::optional<OpenArtifact>& current = _presence.current();
    if (!current || _converting)
        co_return false;
    auto* buffer = qobject_cast<MarkdownBuffer*>(current->artifact.data());
    if (!buffer)
        co_return false;
    QPointer<ArtifactExports> self(this);
    const QString title = current->title;
    const QString text = buffer->rawMarkdown();
    _converting = true;
    _presence.notify();
    try {
        const QByteArray bytes = co_await _services.io().convertMarkdown(title, text, target);
        if (!self)
            co_return false;
        if (!saveFilePicker())
            throw ArtifactIOError(QStringLiteral("Saving files is not available here."));
        const QString proposed = ArtifactIO::documentFilenameWithExtension(title, target);
        const std::optional<QString> chosen = co_await saveFilePicker()(proposed, target);
        if (!self)
            co_return false;
        bool written = false;
        if (chosen && !chosen->isEmpty()) {
            QString path = *chosen;
            if (!path.endsWith(QLatin1Char('.') + target, Qt::CaseInsensitive))
                path += QLatin1Char('.') + target;
            ArtifactIO::writeBytesTo(path, bytes);
            written = true;
        }
        _converting = false;
        _presence.notify();
        co_return written;
    } catch (...) {
        if (self) {
            _converting = false;
            _presence.notify();
        }
        throw;
    }
}
