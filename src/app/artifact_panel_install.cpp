#include "app/artifact_panel_install.h"

#include "account_state/account_scope.h"
#include "app/app_links.h"
#include "base/async.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/attachments/attachment_intake.h"
#include "data/connections/oauth_connection_service.h"
#include "features/chat/chat_services.h"
#include "features/documents/documents_services.h"
#include "features/image_editor/image_editor_services.h"
#include "features/video_studio/video_studio_services.h"
#include "navigation/route_utils.h"
#include "net/dio_client.h"
#include "shell/artifact_panel_place.h"
#include "shell/shell_composer_slot.h"
#include "shell/shell_slots.h"
#include "ui/artifact_panel/artifact_panel.h"
#include "ui/artifact_panel/artifact_panel_bodies.h"
#include "ui/artifact_panel/controller_panel_port.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/media_edit_view.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/saga_review_opener.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/composer/duplicate_upload_prompt.h"
#include "ui/composer/floating_composer_host.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/proposal_cards/broadcast_batch_approval.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QDesktopServices>

namespace {

// The artifact the panel shows for a conversation, by its backend id and the
// fingerprint of what is on screen now.
std::optional<std::pair<QString, std::optional<QString>>> activeArtifactFor(
    const std::optional<QString>& conversationId)
{
    const ArtifactPanelController& panel = applicationArtifactPanel();
    const auto& current = panel.current();
    if (!conversationId || !current || !current->backendArtifactId || !panel.isShown())
        return std::nullopt;
    const std::optional<QString> owner = current->openedFromConversationId ? current->openedFromConversationId
                                                                           : panel.activeConversationId();
    if (owner != conversationId)
        return std::nullopt;
    std::optional<QString> fingerprint;
    if (current->artifact)
        fingerprint = current->artifact->fingerprint();
    return std::make_pair(*current->backendArtifactId, fingerprint);
}

} // namespace

ArtifactPanelController& applicationArtifactPanel()
{
    // The application's one panel, for the whole run: the copies it saves go
    // through the file upload, the edit modes through the local video tools.
    static ArtifactPanelController* panel = new ArtifactPanelController(
        [upload = AttachmentIntake::uploaderFor(&DioClient::instance())](
            Attachment attachment) { return upload(std::move(attachment), {}); },
        &FfmpegService::instance());
    return *panel;
}

void installArtifactPanel()
{
    ArtifactPanelController& panel = applicationArtifactPanel();
    // What the panel holds belongs to the account and the acting team.
    AccountScope::addReset(QStringLiteral("artifact panel"), AccountScope::Binding::team,
        [] { applicationArtifactPanel().clearAccountState(); });
    artifact_panel::installSaveFilePicker();
    // The viewers fetch, save and send through the application's client.
    ViewerEnvironment::setCurrent(std::make_shared<ViewerEnvironment>(
        &DioClient::instance(), &OAuthConnectionService::fetchConnections));
    // Decks, magazines, pictures, PDFs, video, audio, download-only files
    // and broadcast reviews are shown by the viewers; the panel's own views
    // take the text kinds.
    artifact_viewers::installMediaPlayers();
    artifact_panel::addBodyFactory(&artifact_viewers::createViewer);
    artifact_panel::addHeaderActionFactory(
        artifact_panel::HeaderPlacement::leading, &artifact_viewers::createHeaderActions);
    artifact_panel::addHeaderActionFactory(
        artifact_panel::HeaderPlacement::trailing, &artifact_viewers::createPublishingActions);
    // Editing a video or an audio file: "Edit video" in the header, the
    // editable copy's own body.
    artifact_panel::addBodyFactory(&artifact_viewers::createMediaEditView);
    artifact_panel::addHeaderActionFactory(
        artifact_panel::HeaderPlacement::leading, &artifact_viewers::createMediaEditHeaderActions);
    broadcast_batch::setSagaReviewOpener([](const QString& conversationId, const QString& proposalId,
                                             const QString& sagaId, const QString& title) {
        artifact_viewers::openSagaReview(applicationArtifactPanel(),
            conversationId.isEmpty() ? std::nullopt : std::optional<QString>(conversationId), proposalId,
            sagaId, title);
    });
    static ControllerArtifactPanelPort* port = new ControllerArtifactPanelPort(panel);
    ArtifactPanelPort::setInstance(port);
    ShellSlots::instance().artifactPanelController = &panel;
    ShellSlots::instance().artifactPanel = [] { return new ArtifactPanelPlace(applicationArtifactPanel()); };
    ChatServices::setApplicationArtifactPanel(&panel);
    DocumentsServices::setApplicationArtifactPanel(&panel);
    ImageEditorServices::setApplicationArtifactPanel(&panel);
    VideoStudioServices::setApplicationArtifactPanel(&panel);
    ShellSlots::instance().composerHost = [] {
        FloatingComposerHostServices services;
        services.activeArtifact = &activeArtifactFor;
        return new FloatingComposerHost(&openNewConversationFromComposer, services);
    };
    // Document links open in the panel beside the page on wide windows; on
    // narrow ones there is no room for it and they open outside.
    app_links::setDocumentOpener([](const MarkdownDocumentRequest& request) {
        if (!request.source || !ResponsiveUtils::isWindowExpanded(request.source)) {
            QDesktopServices::openUrl(request.url);
            return;
        }
        ArtifactOpenRequest open;
        open.url = request.url.toString();
        if (!request.title.isEmpty())
            open.title = request.title;
        if (!request.format.isEmpty())
            open.formatHint = DocumentFormatDetector::fromKind(request.format);
        ArtifactPanelController& panel = applicationArtifactPanel();
        open.openedFromConversationId = panel.activeConversationId();
        runDetached(panel.openFromUrl(open));
    });
    duplicate_upload::setOpenExisting([](QWidget*, ExistingDocumentMatch match) -> QCoro::Task<> {
        if (match.fetchUrl.isEmpty())
            co_return;
        ArtifactOpenRequest open;
        open.url = match.fetchUrl;
        if (!match.fileName.isEmpty())
            open.title = match.fileName;
        if (!match.id.isEmpty())
            open.backendArtifactId = match.id;
        co_await applicationArtifactPanel().openFromUrl(open);
    });
}
