#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class TeamContextViewModel;

// The composer's half-written text kept with the acting leader it was typed
// for: when the person starts acting for another leader (or for
// themselves), the text goes with the leader it was typed for and the text
// kept for the new one comes back (none: an empty composer), so that a
// draft typed for one leader is never sent on another's behalf, and is
// there again on switching back. forget() drops every kept text (the
// session ended). User-interface thread only.
class LeaderDrafts : public QObject {
    Q_OBJECT
public:
    using Read = std::function<QString()>;
    using Write = std::function<void(const QString& text)>;

    // Follows `team` from its acting leader now; `read` and `write` are the
    // composer's text.
    LeaderDrafts(TeamContextViewModel& team, Read read, Write write, QObject* parent = nullptr);
    ~LeaderDrafts() override;

    void forget();
    // How many leaders' texts are kept (the one in the composer aside).
    int keptCount() const { return int(_kept.size()); }

private:
    void follow();

    QPointer<TeamContextViewModel> _team;
    QMetaObject::Connection _watch;
    Read _read;
    Write _write;
    std::optional<QString> _leader; // whose text the composer holds; none: the person's own
    QHash<QString, QString> _kept; // by leader id, "" for the person's own account
};
