#pragma once

#include "ui/onboarding/competitor_proposals.h"

#include <QWidget>

#include <functional>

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
