#include "account_state/leader_drafts.h"

#include "account_state/team_context_view_model.h"

namespace {

QString keyOf(const std::optional<QString>& leader)
{
    return leader.value_or(QString());
}

} // namespace

LeaderDrafts::LeaderDrafts(TeamContextViewModel& team, Read read, Write write, QObject* parent)
    : QObject(parent)
    , _team(&team)
    , _read(std::move(read))
    , _write(std::move(write))
    , _leader(team.leaderId())
{
    _watch = connect(&team, &TeamContextViewModel::changed, this, &LeaderDrafts::follow);
}

LeaderDrafts::~LeaderDrafts()
{
    disconnect(_watch);
}

void LeaderDrafts::forget()
{
    _kept.clear();
    if (_team)
        _leader = _team->leaderId();
}

void LeaderDrafts::follow()
{
    if (!_team || _team->leaderId() == _leader)
        return;
    const QString text = _read ? _read() : QString();
    if (text.isEmpty())
        _kept.remove(keyOf(_leader));
    else
        _kept.insert(keyOf(_leader), text);
    _leader = _team->leaderId();
    const QString back = _kept.take(keyOf(_leader));
    if (_write && back != text)
        _write(back);
}
