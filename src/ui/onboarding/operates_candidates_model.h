#pragma once

#include "base/loadable.h"
#include "data/onboarding/walker_client.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

// The picks of the operates candidates card: every candidate at first, in
// candidate order; "Track these" adds each picked one to the leader's scope,
// one after another. A candidate added once is not added again when a
// later one failed and the leader retries.
class OperatesCandidatesModel : public QObject {
    Q_OBJECT
public:
    // One add: the canonical id alone when there is one, else the name with
    // the card's category hint.
    using Add = std::function<QCoro::Task<>(
        std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)>;

    OperatesCandidatesModel(OperatesCandidates candidates, Add add, QObject* parent = nullptr);

    const OperatesCandidates& candidates() const { return _candidates; }
    const OrderedIdSet<int>& selected() const { return _selected; }
    bool isPicked(int position) const { return _selected.contains(position); }
    bool saving() const { return _submission.isLoading(); }
    bool canTrack() const { return !_submission.isLoading() && !_selected.isEmpty(); }
    const std::optional<QString>& errorMessage() const { return _error; }
    bool done() const { return _done; }

    void toggle(int position);
    // Runs the adds; true when all went through.
    QCoro::Task<bool> track();

    // "Which constituencies?", "I see Goa. Is that your only place?", ...
    static QString heading(const OperatesCandidates& candidates);
    static QString failureText() { return QStringLiteral("Sorry — couldn't save those. Try again?"); }

Q_SIGNALS:
    void changed();

private:
    OperatesCandidates _candidates;
    Add _add;
    OrderedIdSet<int> _selected;
    QSet<int> _added;
    // The save on its way.
    LoadOnly _submission;
    bool _done = false;
    std::optional<QString> _error;
};
