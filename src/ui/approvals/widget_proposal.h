#pragma once

#include "data/dashboard/widget_proposal_shape.h"
#include "ui/approvals/proposal_card.h"

#include <optional>

namespace widget_proposal {
// "Subject pulse", "Bookings", ...; an unknown shape id as it is.
QString shapeLabel(const QString& shapeId);
} // namespace widget_proposal

// One proposed dashboard tile: what it watches, its two brief texts, its
// shape and its size.
class WidgetProposalCard : public ProposalCard {
    Q_OBJECT
public:
    WidgetProposalCard(WidgetSpec spec, WidgetProposalDisposition disposition,
        std::optional<QString> headline, std::optional<QString> existingWidgetName, QString memoryKey,
        QWidget* parent);

    WidgetSpec composeEditedSpec() const;
    const WidgetSpec& editedSpec() const { return _editedSpec; }

protected:
    QWidget* buildFrame() override;

private:
    WidgetSpec _editedSpec;
    WidgetProposalDisposition _disposition;
    std::optional<QString> _headline;
    std::optional<QString> _existingWidgetName;
    QString _focus;
    QString _policy;
};
