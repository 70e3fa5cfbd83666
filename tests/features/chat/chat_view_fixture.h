#pragma once

// A chat view against a loopback host that stands for the assistant host and
// the general API host at once, with an in-memory composer session and
// artifact panel of its own.

#include "data/attachments/attachment_staging_controller.h"
#include "data/chat/chat_service.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "features/chat/chat_services.h"
#include "net/dio_client.h"
#include "net/session_terminator.h"
#include "signed_in_session.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <memory>

struct ChatViewFixture {
    FakeHost host;
    SignedInSession signedIn;
    std::shared_ptr<DefaultSessionTerminator> session;
    FloatingComposerSession composer;
    AttachmentStagingController staging;
    FloatingComposerMetrics metrics;
    QStringList copied;
    QStringList& debugLines = signedIn.debugLines;
    bool expanded = true;

    bool start()
    {
        if (!host.start())
            return false;
        signedIn.start(host.url());
        session = std::make_shared<DefaultSessionTerminator>(DioClient::instance());
        DioClient::instance().setSessionTerminator(session);
        return true;
    }

    void reset()
    {
        host.clearRoutes();
        host.clearRecord();
        debugLines.clear();
        copied.clear();
        composer.forceDetach();
        composer.clearDraft();
        staging.clear();
        expanded = true;
    }

    ChatServices services()
    {
        ChatServices s;
        s.composerSession = &composer;
        s.composerStaging = &staging;
        s.composerMetrics = &metrics;
        s.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        s.copyText = [this](const QString& text) { copied << text; };
        s.windowExpanded = [this](const QWidget*) { return expanded; };
        s.autoSendDelayMs = 10;
        return s;
    }

    // The next turn is answered with these bytes, in pieces of `pieceSize`
    // written `delayMs` apart (one read each, as a server sends them).
    void serveStream(const QByteArray& body, int pieceSize = 0, int delayMs = 0)
    {
        QList<FakeStreamStep> steps = pieceSize > 0 ? FakeSse::pieces(body, pieceSize, delayMs)
                                                    : QList<FakeStreamStep> { { body, 0 } };
        host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, FakeStreamEnd::End));
    }

    void serveConversation(const QString& id, const Json& messages)
    {
        Json conversation = { { "id", id.toStdString() }, { "title", "Plan" }, { "messages", messages },
            { "totalMessages", messages.size() } };
        host.onJson("GET", "/conversations/:id", 200, Json { { "data", conversation } });
    }
};

inline QByteArray sseLine(const Json& event)
{
    return FakeSse::data(event);
}
inline QByteArray sseDone()
{
    return QByteArrayLiteral("data: [DONE]\n\n");
}
inline QByteArray sseToken(const char* text)
{
    return sseLine(
        Json { { "text", text }, { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
}
inline QByteArray sseReasoning(const char* text)
{
    return sseLine(Json { { "text", text }, { "metadata", { { "type", "reasoning_token" } } } });
}
inline QByteArray sseMeta(const char* conversationId)
{
    return sseLine(Json { { "type", "meta" }, { "conversationId", conversationId } });
}

inline Json storedRecord(const QString& id, const char* role, const QString& content,
    const QDateTime& createdAt, const Json& metadata = Json::object())
{
    Json m = metadata;
    m["role"] = role;
    return Json { { "id", id.toStdString() }, { "content", content.toStdString() },
        { "direction", std::string(role) == "user" ? "OUTBOUND" : "INBOUND" },
        { "createdAt", createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString() }, { "metadata", m } };
}

// `count` alternating turns, a minute apart, the newest last.
inline Json storedConversation(int count, const QDateTime& end = QDateTime::currentDateTimeUtc())
{
    Json messages = Json::array();
    for (int i = 0; i < count; ++i) {
        const bool user = i % 2 == 0;
        const QString text = user
            ? QStringLiteral("Question number %1 about the plan").arg(i)
            : QStringLiteral("Answer %1: here is **what** I found.\n\n- one\n- two").arg(i);
        messages.push_back(storedRecord(
            QStringLiteral("m%1").arg(i), user ? "user" : "assistant", text, end.addSecs(-60 * (count - i))));
    }
    return messages;
}
