#pragma once

#include "data/chat_payloads/manuscript_edit_proposal_payload.h"

#include <QWidget>

// The chapter changes the assistant proposes for a manuscript, one row per
// change; a change with new text opens to show it. Nothing is edited here.
class ManuscriptEditProposalCard : public QWidget {
    Q_OBJECT
public:
    ManuscriptEditProposalCard(const ManuscriptEditProposalPayloadV1& payload, QWidget* parent = nullptr);
};

// One change: its operation glyph and summary; with new text, a tap opens
// and closes the rendered text under it.
class ManuscriptChangeRow : public QWidget {
    Q_OBJECT
public:
    ManuscriptChangeRow(const ManuscriptChangeV1& change, QWidget* parent = nullptr);
    bool hasPreview() const { return _hasPreview; }
    bool isExpanded() const { return _expanded; }
    void toggle();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _hasPreview;
    bool _expanded = false;
    QString _body;
    QWidget* _chevron = nullptr;
    QWidget* _preview = nullptr;
};
