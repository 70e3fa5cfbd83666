#include "ui/chat_cards/chat_card_factory.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat/message.h"
#include "ui/chat_cards/artifact_message_card.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_routing.h"
#include "ui/chat_cards/content_extraction.h"
#include "ui/chat_cards/content_message_card.h"
#include "ui/chat_cards/execution_receipt_card.h"
#include "ui/chat_cards/message_attachments.h"
#include "ui/chat_cards/resolved_interrupt_bar.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QCryptographicHash>

#include <exception>

namespace {

// The parts one message shows, decided once from the record.
struct CardParts {
    std::optional<ResolvedInterruptContent> bar;
    QList<Attachment> attachments;
    std::optional<content_card::Input> content;
    QList<ExecutionReceipt> receipts;
    QList<BoundArtifact> artifacts;

    bool isEmpty() const
    {
        return !bar && attachments.isEmpty() && !content && receipts.isEmpty() && artifacts.isEmpty();
    }
};

void logSkipped(const Message& message, const char* part)
{
    debugPrint(QStringLiteral("[ChatCards] skipped the unreadable %1 of message %2: %3")
                   .arg(QLatin1String(part), message.id, describeException(std::current_exception())));
}

CardParts partsOf(const Message& message)
{
    CardParts parts;
    if (message.isInterrupt()) {
        if (!chat_cards::isResolvedInterrupt(message))
            return parts;
        try {
            parts.bar = ResolvedInterruptContent::fromMessage(message);
        } catch (...) {
            logSkipped(message, "interrupt outcome");
            // The outcome cannot be read; the bar still says it was decided.
            ResolvedInterruptContent plain;
            const Json* status = json::find(message.metadataOrEmpty(), "interruptStatus");
            if (status && *status == "EXPIRED") {
                plain.label = QStringLiteral("Expired");
                plain.icon = ResolvedInterruptContent::IconGroup::expired;
                plain.decidedLine = QStringLiteral("Action expired (no response)");
            }
            parts.bar = plain;
        }
        return parts;
    }
    if (chat_cards::isLeaderTurn(message)) {
        if (message.attachments)
            parts.attachments = *message.attachments;
        return parts;
    }
    if (message.isProgress())
        return parts;
    std::optional<QList<ExecutionReceipt>> receipts;
    try {
        receipts = message.executionReceipts();
    } catch (...) {
        logSkipped(message, "receipts");
    }
    QString text = message.content;
    if (receipts && !receipts->isEmpty())
        text = stripExecutionReceiptSection(text);
    try {
        parts.content = content_card::inputFor(text, message.metadataOrEmpty());
    } catch (...) {
        logSkipped(message, "card data");
    }
    // A reply without text and without card data shows neither receipts nor files.
    if (message.content.isEmpty() && !parts.content)
        return parts;
    if (receipts)
        parts.receipts = *receipts;
    try {
        parts.artifacts = message.artifacts();
    } catch (...) {
        logSkipped(message, "artifacts");
    }
    return parts;
}

// A fingerprint of everything the card shows, so an update that changes
// none of it keeps the widget.
QByteArray fingerprintOf(const Message& message, const CardParts& parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&](const QString& s) {
        hash.addData(s.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    };
    add(message.id);
    if (parts.bar) {
        add(QStringLiteral("bar"));
        add(message.content);
        hash.addData(json::dump(message.metadataOrEmpty()));
    }
    for (const Attachment& a : parts.attachments)
        hash.addData(QByteArray(json::dump(a.toJson()) + a.localPath.value_or(QString()).toUtf8()));
    if (parts.content) {
        add(QStringLiteral("content"));
        add(parts.content->content);
        hash.addData(json::dump(parts.content->metadata));
        add(json::dateTimeText(message.createdAt));
    }
    for (const ExecutionReceipt& r : parts.receipts)
        add(QString::number(int(r.status)) + r.label + r.entity.value_or(QString())
            + r.reason.value_or(QString()));
    for (const BoundArtifact& a : parts.artifacts)
        hash.addData(json::dump(a.toJson()));
    return hash.result();
}

// The one widget of a message: its parts top to bottom.
class MessageCardStack : public QWidget {
public:
    MessageCardStack(const Message& message, const CardParts& parts, QWidget* parent)
        : QWidget(parent)
        , _fingerprint(fingerprintOf(message, parts))
    {
        setObjectName(QStringLiteral("chatCard_") + message.id);
        QBoxLayout* col = card_parts::column(this, 0);
        if (parts.bar)
            col->addWidget(new ResolvedInterruptBar(*parts.bar, this));
        if (!parts.attachments.isEmpty())
            col->addWidget(new MessageAttachmentsView(parts.attachments, message.conversationId, this));
        if (parts.content)
            col->addWidget(new ContentMessageCard(
                parts.content->content, parts.content->metadata, message.createdAt, this));
        if (!parts.receipts.isEmpty()) {
            if (col->count() > 0)
                Zoom::addSpacing(this, col, 8);
            col->addWidget(new ExecutionReceiptCard(parts.receipts, this));
        }
        if (!parts.artifacts.isEmpty()) {
            Zoom::addSpacing(this, col, col->count() > 0 ? 10 : 0);
            auto* stack = new QWidget(this);
            QBoxLayout* cards = card_parts::column(stack, 0);
            Zoom::setSpacing(this, cards, 6);
            for (const BoundArtifact& a : parts.artifacts)
                cards->addWidget(new ArtifactMessageCard(a, stack));
            col->addWidget(stack);
        }
    }

    const QByteArray& fingerprint() const { return _fingerprint; }

private:
    QByteArray _fingerprint;
};

} // namespace

namespace chat_cards {

bool isResolvedInterrupt(const Message& message)
{
    if (!message.isInterrupt())
        return false;
    const Json* status = json::find(message.metadataOrEmpty(), "interruptStatus");
    return status && status->is_string() && status->get<std::string>() != "PENDING";
}

bool isLeaderTurn(const Message& message)
{
    try {
        return message.role() == QLatin1String("user");
    } catch (...) {
        return message.direction == MessageDirection::OUTBOUND;
    }
}

bool replacesText(const Message& message)
{
    const CardParts parts = partsOf(message);
    return parts.bar.has_value() || parts.content.has_value();
}

bool drawsCard(const Message& message)
{
    return !partsOf(message).isEmpty();
}

QWidget* createCard(const Message& message, QWidget* parent)
{
    const CardParts parts = partsOf(message);
    if (parts.isEmpty())
        return nullptr;
    return new MessageCardStack(message, parts, parent);
}

bool updateCard(QWidget* card, const Message& message)
{
    auto* stack = dynamic_cast<MessageCardStack*>(card);
    if (!stack)
        return false;
    const CardParts parts = partsOf(message);
    if (parts.isEmpty())
        return false;
    return stack->fingerprint() == fingerprintOf(message, parts);
}

} // namespace chat_cards
