#include "features/onboarding_discovery/achievement_picks.h"

void AchievementPicks::reset(QList<AchievementProposalEntry> proposals)
{
    _proposals = std::move(proposals);
    selectAll();
    _doItAll = !_proposals.isEmpty();
}

void AchievementPicks::selectAll()
{
    _selected.clear();
    for (int i = 0; i < _proposals.size(); ++i)
        _selected.insert(i);
}

void AchievementPicks::setTicked(int position, bool ticked)
{
    if (position < 0 || position >= _proposals.size())
        return;
    if (ticked) {
        _selected.insert(position);
    } else {
        _selected.remove(position);
        _doItAll = false;
    }
    if (!_proposals.isEmpty() && _selected.size() == _proposals.size())
        _doItAll = true;
}

void AchievementPicks::setDoItAll(bool on)
{
    _doItAll = on;
    _selected.clear();
    if (on)
        selectAll();
}

QStringList AchievementPicks::picks() const
{
    QStringList types;
    for (const int position : _selected.inPickOrder()) {
        const QString& type = _proposals.at(position).type;
        if (!type.isEmpty() && !types.contains(type))
            types << type;
    }
    return types;
}

QString AchievementPicks::doItAllLine() const
{
    if (_proposals.size() == 1)
        return QStringLiteral("Do this for me.");
    if (_proposals.size() <= 3)
        return QStringLiteral("Do these for me.");
    return QStringLiteral("Take everything below off my plate.");
}

QString AchievementPicks::matchLine() const
{
    if (_proposals.size() >= 4)
        return {};
    if (_proposals.size() == 1)
        return QStringLiteral("I found the one outcome that matches your business exactly. This is the one "
                              "worth starting with.");
    return QStringLiteral(
        "I found the outcomes that match your business exactly. These are the ones worth starting with.");
}
