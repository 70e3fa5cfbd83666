#include "workspace/artifact_panel/artifact_panel_controller.h"

#include "base/debug_print.h"

#include <QMetaMethod>

namespace {

// "[Controller#<hash>]": the tag of this controller's debug lines.
QString controllerTag(const QObject* controller)
{
    return QStringLiteral("[Controller#") + QString::number(quintptr(controller) & 0xfffff, 16)
        + QLatin1Char(']');
}

} // namespace

ArtifactPanelController::ArtifactPanelController(Uploader upload, FfmpegService* videoTools, QObject* parent)
    : QObject(parent)
    , _services(std::move(upload), videoTools)
    , _presence(
          _services, [this] { notifyListeners(); }, this)
    , _bindings(_presence, _services, this)
    , _editing(_presence, _services, this)
    , _media(_presence, _bindings, _services, this)
    , _exports(_presence, _services, this)
{
    ArtifactPanelPresence::Hooks hooks;
    hooks.endEditSession = [this] { _editing.end(); };
    hooks.startEditSession = [this](QString documentId, std::optional<QString> expectedHash) {
        _editing.start(std::move(documentId), std::move(expectedHash));
    };
    hooks.renewSignedUrl = [this](QString backendArtifactId, std::optional<QString> conversationId) {
        return _bindings.refreshSignedUrl(std::move(backendArtifactId), std::move(conversationId));
    };
    hooks.hasListeners
        = [this] { return isSignalConnected(QMetaMethod::fromSignal(&ArtifactPanelController::changed)); };
    _presence.setHooks(std::move(hooks));
    connect(&_presence, &ArtifactPanelPresence::middleColumnCollapseRequested, this,
        &ArtifactPanelController::middleColumnCollapseRequested);
    connect(&_bindings, &ArtifactConversationBindings::conversationArtifactsRefreshed, this,
        &ArtifactPanelController::conversationArtifactsRefreshed);
    connect(&_bindings, &ArtifactConversationBindings::signedUrlRefreshed, this,
        &ArtifactPanelController::signedUrlRefreshed);
}

void ArtifactPanelController::notifyListeners()
{
    const QString tag = controllerTag(this);
    const bool listening = isSignalConnected(QMetaMethod::fromSignal(&ArtifactPanelController::changed));
    debugPrint(tag + QStringLiteral(" notifyListeners START hasListeners=")
        + (listening ? QStringLiteral("true") : QStringLiteral("false")));
    emit changed();
    debugPrint(tag + QStringLiteral(" notifyListeners END"));
}

void ArtifactPanelController::resetForTesting()
{
    _presence.reset();
    _media.reset();
    _bindings.reset();
    _editing.reset();
    _exports.reset();
    emit changed();
}
