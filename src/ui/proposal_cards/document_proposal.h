#pragma once

#include "data/chat_payloads/document_proposal_payload.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace document_proposal {

// {400, 900, 1500, 3000} and the current length, sorted, without repeats.
QList<qint64> wordOptions(qint64 current);
// "900 words · ~4 min to read"; a script is timed as spoken.
QString lengthHint(qint64 words, const QString& documentKind);

} // namespace document_proposal

// A document the assistant would write: its reading of the request, the
// title, quality, writing register and length.
class DocumentProposalCard : public QWidget {
    Q_OBJECT
public:
    DocumentProposalCard(DocumentProposalPayloadV1 payload, QWidget* parent = nullptr);

    // The edits with the trimmed title (the proposed one when emptied).
    DocumentProposalPayloadV1 composeEdited() const;
    void apply(const DocumentProposalChanges& changes);
    void setTitleText(const QString& title) { _title = title; }

private:
    void rebuild();

    DocumentProposalPayloadV1 _proposed;
    DocumentProposalPayloadV1 _edited;
    QString _title;
    QVBoxLayout* _box;
    QWidget* _frame = nullptr;
};
