#pragma once

#include "data/attachments/attachment_intake.h"
#include "data/chat_payloads/literal_send_binding.h"
#include "data/chat_payloads/pending_action_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// What the composer's widgets send: the uploads of the input bar and of the
// drop region, the duplicate prompt's document action, the floating
// composer's drafts and the leader's own text. The application installs them once, over the shared
// client; a widget given a function of its own uses that one instead (tests
// put fakes there). A request that is not installed fails as the request
// would: the upload, the action or the draft reports its failure.
struct ComposerRequests {
    AttachmentIntake::UploadOperation upload;
    AttachmentIntake::DocumentAction documentAction;
    // A new draft of a direct-message thread's reply, queued as a pending action.
    std::function<QCoro::Task<PendingActionSnapshot>(QString threadId, QString platform,
        std::optional<QString> platformAccountId, std::optional<QString> guidance)>
        draftForThread;
    // A pending action's draft written again.
    std::function<QCoro::Task<PendingActionSnapshot>(QString actionId, std::optional<QString> guidance)>
        regenerateDraft;
    // The leader's own text sent where the composer is bound (a thread's reply, a comment).
    std::function<QCoro::Task<>(LiteralSendBinding binding, QString text)> literalSend;

    static void install(ComposerRequests requests);
    static const ComposerRequests& installed();

    // `own` when set, else the installed upload, else one that fails.
    static AttachmentIntake::UploadOperation uploadOr(const AttachmentIntake::UploadOperation& own);
};
