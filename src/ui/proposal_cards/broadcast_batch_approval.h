#pragma once

#include "data/chat_payloads/broadcast_batch_approval_payload.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace broadcast_batch {

// The payload map (or a list's first map) read as a batch; nothing when a
// required key is missing.
std::optional<BroadcastBatchApprovalPayloadV1> parse(const Json& payload);
// One post, nothing flagged and a preview: sent or held from the card.
bool isSingleSend(const BroadcastBatchApprovalPayloadV1& batch);
// "3 posts · 1 message", "5 items", with " — 2 need a fix".
QString summaryLine(const BroadcastBatchApprovalPayloadV1& batch);
// "Waiting for your review", "Partly sent", "Sending", "Done", "Held back",
// else "Needs a look".
QString stateLabel(const QString& reviewState);
QString platformLabel(const QString& platform);

// Opens the batch's review grid in the artifact panel (conversation id,
// interrupt id, saga id, title); installed by the panel's owner. Until one
// is installed the review buttons log and do nothing.
using SagaReviewOpener = std::function<void(
    const QString& conversationId, const QString& proposalId, const QString& sagaId, const QString& title)>;
void setSagaReviewOpener(SagaReviewOpener opener);

} // namespace broadcast_batch

// The summary of a broadcast batch in the approval card: title and state,
// the count per channel, what needs a fix, and the way to the review grid;
// a clean batch of one previews its post here.
class BroadcastBatchApprovalBody : public QWidget {
    Q_OBJECT
public:
    BroadcastBatchApprovalBody(const BroadcastBatchApprovalPayloadV1& batch, QString conversationId,
        QString proposalId, QWidget* parent = nullptr);

    // What the review button and the "Review & edit" link do.
    void openReview() const;

private:
    BroadcastBatchApprovalPayloadV1 _batch;
    QString _conversationId;
    QString _proposalId;
};

// One 56-pixel media tile of the previewed post: its picture (loaded off
// the UI thread, without the token unless the host is a service host) or a
// placeholder glyph by type.
class BroadcastMediaChip : public QWidget {
    Q_OBJECT
public:
    BroadcastMediaChip(const BroadcastSingleItemMedia& media, QWidget* parent = nullptr);
    bool showsPicture() const { return !_picture.isNull(); }
    QSize sizeHint() const override { return { 56, 56 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _type;
    QImage _picture;
};
