#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/connection_proposal_api.h"
#include "data/onboarding/plan_records.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class DecisionGroupCard;
class LoadFaces;
class QVBoxLayout;

// What the review page reaches outside itself; a default-constructed value
// uses the proposal client over the shared client and the router.
struct ProposalReviewServices {
    std::function<QCoro::Task<ConnectionProposalResponse>(QString connectionId)> getProposal;
    std::function<QCoro::Task<ConnectionProposalCommitResult>(
        QString connectionId, QList<DecisionGroupDto> groups)>
        commit;
    // Pops the page, or when nothing is under it goes to "/settings/accounts".
    std::function<void()> goBack;

    ProposalReviewServices orDefaultsFor(QWidget* page) const;
};

struct ProposalReviewState {
    // The proposal; a load that found none for the connection gives an
    // empty value (nothing to review).
    Loadable<std::optional<ConnectionProposalResponse>> proposal;
    bool degraded = false;
    bool committing = false;
    bool committed = false;
    bool lockedEarlier = false; // the server said it was already committed
    std::optional<QString> commitError;
    std::optional<QString> committedAt;
};

// The review of one connection's proposed rules: tick, accept a group,
// reword (saved by the row edit itself) and lock the set in.
class ProposalReviewViewModel : public StateViewModel<ProposalReviewState> {
    Q_OBJECT
public:
    ProposalReviewViewModel(QString connectionId, ProposalReviewServices services, QObject* parent = nullptr);

    const QString& connectionId() const { return _connectionId; }
    QCoro::Task<> load();
    void reload();
    void toggleRow(int group, int row);
    void bulkRatify(int group);
    void rowPatched(int group, int row, const RowPatchResult& result);
    void commit();
    QCoro::Task<> doCommit();
    void goBack();

    // The loaded proposal; none while the first load runs, after a failure
    // of it, or when the connection has none.
    const ConnectionProposalResponse* proposal() const;
    int tickedRowCount() const;
    QString commitLabel() const;
    bool showsCommitArea() const;
    // The done card's line.
    QString doneLine() const;
    // "Locked in on 5 Mar. I'll follow these rules from here.", in local time;
    // the plain line for a missing or unreadable time.
    static QString lockedInLine(const std::optional<QString>& committedAt);

Q_SIGNALS:
    // One group's rows changed in place (the page updates its card).
    void groupChanged(int group);

private:
    DecisionRowDto* rowAt(int group, int row);
    ConnectionProposalResponse* editableProposal();
    // Takes the committed state of a proposal just loaded.
    void adoptLoaded();

    QString _connectionId;
    ProposalReviewServices _services;
};

// "/connections/:id/review": the proposed rules of one connection.
class ConnectionProposalReviewPage : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionProposalReviewPage(
        QString connectionId, ProposalReviewServices services = {}, QWidget* parent = nullptr);

    ProposalReviewViewModel* viewModel() const { return _vm; }
    QList<DecisionGroupCard*> groupCards() const { return _cards; }
    CleanButton* commitButton() const { return _commit; }

private:
    void render();

    ProposalReviewViewModel* _vm;
    LoadFaces* _faces;
    QWidget* _body;
    QVBoxLayout* _bodyLayout;
    QList<DecisionGroupCard*> _cards;
    CleanButton* _commit = nullptr;
    QString _shown; // what the body was built for
};
