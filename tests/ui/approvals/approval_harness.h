#pragma once

// Helpers shared by the approval card tests: a chat whose conversation
// holds one pending interrupt, the card the transcript would make for it,
// and what its replies sent.

#include "base/async.h"
#include "chat_fixture.h"
#include "net/dio_client.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

namespace approval_harness {

// Every text a person reads on the widget: labels, chips and radio rows.
inline QStringList shownTexts(const QWidget* root)
{
    QStringList texts;
    for (const KitLabel* label : root->findChildren<KitLabel*>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(root->window()))
            texts << label->text();
    }
    for (const ElegantToneChip* chip : root->findChildren<ElegantToneChip*>())
        texts << chip->text();
    for (const ElegantRadioRow* row : root->findChildren<ElegantRadioRow*>())
        texts << row->label();
    for (const ElegantBulletRow* row : root->findChildren<ElegantBulletRow*>())
        texts << row->text();
    for (const CleanButton* button : root->findChildren<CleanButton*>())
        texts << button->text();
    return texts;
}

inline ElegantTextField* fieldWithHint(QWidget* root, const QString& hint)
{
    for (ElegantTextField* f : root->findChildren<ElegantTextField*>()) {
        QLineEdit* line = f->findChild<QLineEdit*>();
        QPlainTextEdit* multi = f->findChild<QPlainTextEdit*>();
        if ((line && line->placeholderText() == hint) || (multi && multi->placeholderText() == hint))
            return f;
    }
    return nullptr;
}

struct Harness {
    ChatFixture& f;

    std::unique_ptr<ChatService> openWith(const Json& extra, const char* interruptId = "p1")
    {
        Json metadata = { { "type", "interrupt" }, { "interruptStatus", "PENDING" } };
        if (interruptId)
            metadata["interruptId"] = interruptId;
        metadata.update(extra);
        Json record
            = storedMessage("m-int", "assistant", "Approve?", QDateTime::currentDateTimeUtc(), metadata);
        record["type"] = "interrupt";
        f.serveConversation(QStringLiteral("c1"), Json::array({ record }));
        f.host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        auto service = std::make_unique<ChatService>(&DioClient::instance());
        QCoro::waitFor(service->initializeConversation(QStringLiteral("c1")));
        return service;
    }

    std::unique_ptr<ChatService> openKind(
        const char* kind, const Json& payload, const char* interruptId = "p1")
    {
        return openWith(Json { { "payloadKind", kind }, { "payload", payload } }, interruptId);
    }

    static std::unique_ptr<HitlInterruptCard> cardFor(ChatService& chat)
    {
        QWidget* card = approvals::createInterruptCard(chat.messages().first(), &chat, nullptr);
        auto* hitl = qobject_cast<HitlInterruptCard*>(card);
        if (!hitl)
            delete card;
        return std::unique_ptr<HitlInterruptCard>(hitl);
    }

    QString sentEvent() const
    {
        const Json body = f.host.lastRequest("POST", "/conversation/respond").json();
        return body.contains("resumeEvent") ? dumped(body["resumeEvent"]) : QString();
    }
    Json sentBody() const { return f.host.lastRequest("POST", "/conversation/respond").json(); }

    QString approve(HitlInterruptCard& card, ChatService& chat)
    {
        f.serveStream(token("Done") + done());
        const bool handed = QCoro::waitFor(card.handleApprove());
        waitIdle(chat);
        return handed ? sentEvent() : QStringLiteral("(not sent)");
    }
    QString decline(HitlInterruptCard& card, ChatService& chat)
    {
        f.serveStream(token("Ok") + done());
        QCoro::waitFor(card.handleReject());
        waitIdle(chat);
        return sentEvent();
    }
};

} // namespace approval_harness
