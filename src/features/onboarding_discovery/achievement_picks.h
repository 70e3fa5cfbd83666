#pragma once

#include "data/onboarding/walker_side_calls.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QList>
#include <QStringList>

// The ticks of the achievement step: every outcome and "Do it all for me"
// at first. Unticking an outcome unticks "Do it all"; ticking the last one
// back ticks it again; unticking "Do it all" unticks everything.
class AchievementPicks {
public:
    void reset(QList<AchievementProposalEntry> proposals);

    const QList<AchievementProposalEntry>& proposals() const { return _proposals; }
    bool doItAll() const { return _doItAll; }
    bool isTicked(int position) const { return _selected.contains(position); }
    bool anyTicked() const { return !_selected.isEmpty(); }

    void setTicked(int position, bool ticked);
    void setDoItAll(bool on);

    // The ticked outcomes' types in tick order, empty ones left out, each
    // once.
    QStringList picks() const;

    // The line under "Do it all for me".
    QString doItAllLine() const;
    // The line above the rows with fewer than four outcomes, else empty.
    QString matchLine() const;

private:
    void selectAll();

    QList<AchievementProposalEntry> _proposals;
    OrderedIdSet<int> _selected;
    bool _doItAll = false;
};
