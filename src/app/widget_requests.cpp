#include "app/widget_requests.h"

#include "data/attachments/attachment_intake.h"
#include "data/chat/conversation_service.h"
#include "data/chat_payloads/chat_card_reads.h"
#include "data/chat_payloads/document_service.h"
#include "data/chat_payloads/literal_dispatcher.h"
#include "data/chat_payloads/messaging_composer_api.h"
#include "data/connections/oauth_connection_service.h"
#include "net/dio_client.h"
#include "ui/chat_cards/bound_artifact_chips.h"
#include "ui/chat_cards/chat_card_fetch.h"
#include "ui/chat_cards/conversation_files_icon.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/composer/composer_requests.h"
#include "ui/connections/connect_requests.h"

namespace {

QCoro::Task<std::optional<Document>> libraryDocument(QString documentId)
{
    const DocumentService documents { DocumentRepository(&DioClient::instance()) };
    co_return co_await documents.getDocumentById(documentId);
}

QCoro::Task<PendingActionSnapshot> draftForThread(QString threadId, QString platform,
    std::optional<QString> platformAccountId, std::optional<QString> guidance)
{
    const MessagingComposerApi api(&DioClient::instance());
    co_return co_await api.draftForThread(threadId, platform, platformAccountId, guidance);
}

QCoro::Task<PendingActionSnapshot> regenerateDraft(QString actionId, std::optional<QString> guidance)
{
    const MessagingComposerApi api(&DioClient::instance());
    co_return co_await api.regenerateDraft(actionId, guidance);
}

} // namespace

void installWidgetRequests()
{
    // The shared client is looked up at each request, as the widgets did.
    ChatCardFetch::install({
        .bytes =
            [](QUrl url, ChatCardFetch::ImageProgress progress) {
                return chat_card_reads::download(&DioClient::instance(), std::move(url), std::move(progress));
            },
        .getJson
        = [](QString url) { return chat_card_reads::getJson(&DioClient::instance(), std::move(url)); },
    });
    entity_lookup::install([](LinkKind kind, QString id) {
        return chat_card_reads::linkedRecord(&DioClient::instance(), kind, std::move(id));
    });
    ConversationFilesModel::install([](QString conversationId) {
        return ConversationArtifactService::list(std::move(conversationId), &DioClient::instance());
    });
    bound_artifacts::install(&libraryDocument);
    ComposerRequests::install({
        .upload =
            [](Attachment attachment, FileUploadService::ProgressCallback onProgress) {
                return AttachmentIntake::uploaderFor(&DioClient::instance())(
                    std::move(attachment), std::move(onProgress));
            },
        .documentAction =
            [](QString documentId, QString action) {
                return AttachmentIntake::documentActionFor(&DioClient::instance())(
                    std::move(documentId), std::move(action));
            },
        .draftForThread = &draftForThread,
        .regenerateDraft = &regenerateDraft,
        .literalSend
        = [](LiteralSendBinding binding,
              QString text) { return LiteralDispatcher::send(std::move(binding), std::move(text)); },
    });
    connect_requests::install(OAuthConnectRequests::service());
}
