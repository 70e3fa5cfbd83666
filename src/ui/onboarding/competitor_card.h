#pragma once

#include "ui/onboarding/competitor_proposals.h"

#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

// The paint of the cards the leader ticks on the onboarding pages.
namespace pick_card {
// The surface of `card` (the competitor card's, which the important dates
// cards share): the accent's outline and wash when ticked, else a hairline
// on the card colour, the secondary surface in odd positions.
void paintSurface(QPainter& painter, const QWidget* card, bool ticked, bool odd);
// The tick box in `box` with corners of `radius`: filled with the accent and
// a check in the card colour when ticked, else a medium outline.
void paintTick(QPainter& painter, const QWidget* context, const QRectF& box, qreal radius, bool ticked);
} // namespace pick_card

// One proposed competitor: a tick box, the name, the angle, its platform
// chips and its website (scheme and trailing slash stripped). The research
// chapter and the competitors beat page both list these. A tap ticks or
// unticks it (while enabled).
class CompetitorCard : public QWidget {
    Q_OBJECT
public:
    CompetitorCard(const CompetitorProposalEntry& proposal, bool ticked, bool oddPosition,
        std::function<void()> onToggle, QWidget* parent = nullptr);

    bool ticked() const { return _ticked; }
    const QString& proposalId() const { return _id; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _id;
    bool _ticked;
    bool _odd;
    std::function<void()> _onToggle;
};
