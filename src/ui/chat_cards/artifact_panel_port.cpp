#include "ui/chat_cards/artifact_panel_port.h"

#include "base/debug_print.h"
#include "base/link_classification.h"
#include "base/url_utils.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace {

QPointer<ArtifactPanelPort>& installedPort()
{
    static QPointer<ArtifactPanelPort> port;
    return port;
}

class DefaultArtifactPanelPort : public ArtifactPanelPort { };

std::optional<QString> formatOfExtension(const QString& ext)
{
    const QString e = ext.toLower();
    if (e == QLatin1String("md") || e == QLatin1String("markdown"))
        return QStringLiteral("markdown");
    if (e == QLatin1String("csv") || e == QLatin1String("xlsx") || e == QLatin1String("pdf")
        || e == QLatin1String("docx") || e == QLatin1String("pptx"))
        return e;
    if (e == QLatin1String("xls"))
        return QStringLiteral("xlsx");
    if (QStringList { "png", "jpg", "jpeg", "gif", "webp", "heic", "bmp" }.contains(e))
        return QStringLiteral("image");
    if (QStringList { "mp4", "mov", "webm", "mkv", "m4v" }.contains(e))
        return QStringLiteral("video");
    if (QStringList { "mp3", "wav", "m4a", "aac", "ogg", "flac" }.contains(e))
        return QStringLiteral("audio");
    return std::nullopt;
}

} // namespace

ArtifactPanelPort::ArtifactPanelPort() = default;

ArtifactPanelPort& ArtifactPanelPort::instance()
{
    if (QPointer<ArtifactPanelPort>& port = installedPort(); port)
        return *port;
    static DefaultArtifactPanelPort* fallback = new DefaultArtifactPanelPort;
    return *fallback;
}

void ArtifactPanelPort::setInstance(ArtifactPanelPort* port)
{
    installedPort() = port;
}

bool ArtifactPanelPort::isShown() const
{
    return false;
}

std::optional<QString> ArtifactPanelPort::openBackendArtifactId() const
{
    return std::nullopt;
}

std::optional<QString> ArtifactPanelPort::activeConversationId() const
{
    return std::nullopt;
}

int ArtifactPanelPort::generation() const
{
    return _generation;
}

QCoro::Task<> ArtifactPanelPort::openFromUrl(PanelOpenRequest request)
{
    if (!_loggedOpen) {
        _loggedOpen = true;
        debugPrint(
            QStringLiteral("[ArtifactPanel] openFromUrl: the side panel cannot show files in this build; "
                           "nothing opened for ")
            + url_utils::loggable(QUrl(request.url)));
    }
    co_return;
}

QCoro::Task<> ArtifactPanelPort::openFromBoundArtifact(
    BoundArtifact artifact, std::optional<QString> conversationId)
{
    if (!artifact.downloadUrl || artifact.downloadUrl->isEmpty()) {
        debugPrint(QStringLiteral("[ArtifactPanel] openFromBoundArtifact: no downloadUrl on ")
            + artifact.artifactId + QStringLiteral(" (") + artifact.fileName + QLatin1Char(')'));
        co_return;
    }
    PanelOpenRequest request;
    request.url = *artifact.downloadUrl;
    request.title = artifact.fileName;
    request.summary = artifact.summary;
    request.formatHint = documentFormatFromKind(artifact.kind);
    if (!request.formatHint)
        request.formatHint = documentFormatFromUrl(*artifact.downloadUrl);
    request.backendArtifactId = artifact.artifactId;
    request.contentHash = artifact.fingerprint;
    request.openedFromConversationId = conversationId;
    request.refreshUrl = artifact.refreshUrl;
    const bool editable
        = artifact.role == BoundArtifactRole::created || artifact.role == BoundArtifactRole::derived;
    if (editable
        && (request.formatHint == QLatin1String("markdown") || request.formatHint == QLatin1String("csv")))
        request.saveUrl = QStringLiteral("/documents/") + url_utils::pathSegment(artifact.artifactId)
            + QStringLiteral("/content");
    co_await openFromUrl(std::move(request));
}

QCoro::Task<std::optional<QString>> ArtifactPanelPort::refreshSignedUrl(
    QString artifactId, std::optional<QString> conversationId)
{
    Q_UNUSED(conversationId);
    // The links the panel knows of are the bound ones; a renewal is the panel's.
    const std::optional<QString> active = activeConversationId();
    if (active) {
        for (const BoundArtifact& a : boundFor(*active)) {
            if (a.artifactId == artifactId && a.downloadUrl && !a.downloadUrl->isEmpty())
                co_return a.downloadUrl;
        }
    }
    co_return std::nullopt;
}

int ArtifactPanelPort::beginLoading(const QString& title)
{
    Q_UNUSED(title);
    return ++_generation;
}

void ArtifactPanelPort::cancelLoading(const QString& message)
{
    Q_UNUSED(message);
}

void ArtifactPanelPort::closeIfStillOnGeneration(int generation)
{
    Q_UNUSED(generation);
}

QList<BoundArtifact> ArtifactPanelPort::boundFor(const QString& conversationId) const
{
    return _bindings.value(conversationId);
}

void ArtifactPanelPort::hydrateBindings(const QString& conversationId, const QList<BoundArtifact>& artifacts)
{
    _bindings.insert(conversationId, artifacts);
    Q_EMIT changed();
}

void ArtifactPanelPort::unbindFromConversation(const QString& conversationId, const QString& artifactId)
{
    auto it = _bindings.find(conversationId);
    if (it == _bindings.end())
        return;
    const qsizetype removed
        = it->removeIf([&](const BoundArtifact& a) { return a.artifactId == artifactId; });
    if (removed > 0)
        Q_EMIT changed();
}

void ArtifactPanelPort::bumpConversationArtifactsRefresh(const std::optional<QString>& conversationId)
{
    _refreshConversation = conversationId;
    ++_refreshCounter;
    Q_EMIT conversationArtifactsRefreshed(conversationId);
}

std::optional<QString> documentFormatFromKind(const QString& kind)
{
    static const QStringList known { "markdown", "csv", "xlsx", "image", "video", "audio", "pdf", "docx",
        "pptx", "deck", "magazine" };
    if (known.contains(kind))
        return kind;
    return std::nullopt;
}

std::optional<QString> documentFormatDetect(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    return formatOfExtension(suffix);
}

std::optional<QString> documentFormatFromUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    if (std::optional<QString> byPath = documentFormatDetect(parsed.path()))
        return byPath;
    const QUrlQuery query(parsed);
    for (const char* key : { "format", "ext" }) {
        if (query.hasQueryItem(QLatin1String(key))) {
            if (std::optional<QString> f = formatOfExtension(query.queryItemValue(QLatin1String(key))))
                return f;
        }
    }
    if (isSignedExpiringUrl(url)) {
        const QStringList segments = parsed.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!segments.isEmpty() && segments.last().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("pdf");
    }
    return std::nullopt;
}
