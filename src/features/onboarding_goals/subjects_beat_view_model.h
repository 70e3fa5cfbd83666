#pragma once

#include "base/loadable.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/connect_beat_services.h"
#include "features/onboarding_goals/connection_beat_view_model.h"
#include "features/onboarding_goals/connection_snapshot.h"
#include "features/onboarding_goals/subjects_records.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QCoro/QCoroTask>

#include <QPointer>

struct SubjectsBeatState {
    // The beat's read (walker state, its substep, the connections); it
    // stays unsettled while the walker takes over.
    LoadOnly load;
    bool redirecting = false;
    // The commit (or skip) on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    QString title = QStringLiteral("What do you want to keep an eye on?");
    QList<SubjectProposal> proposals;
    QList<SubjectProposal> catalogue;
    bool catalogueExpanded = false;
    bool allowCustom = true;
    std::optional<WalkerProgress> progress;
    OrderedIdSet<QString> picked;
    OrderedIdSet<QString> expanded;
    QStringList custom;
    QList<SubjectSetupRequest> setupRequests;
    QList<SubjectConnectedAccount> connectedAccounts;
};

namespace subjects_beat {
inline const QString route = QStringLiteral("/onboarding/subjects");
inline const QString moduleId = QStringLiteral("subjects");
inline const QString connectFailed = QStringLiteral("Couldn't connect. Try again.");
inline const QString duplicate = QStringLiteral("You've already added that one.");
inline const QString saveFailed = QStringLiteral("Couldn't save your picks. Try again.");
inline const QString skipFailed = QStringLiteral("Couldn't skip. Try again.");
// The set-up pages of their own, by connector slug.
inline const QStringList setupPageSlugs { QStringLiteral("razorpay"), QStringLiteral("app_store_connect"),
    QStringLiteral("google_play_console") };
// Whether the slug can be connected from the page itself: a set-up page or
// an OAuth launch.
bool hasNativeLaunch(const QString& slug);
} // namespace subjects_beat

// The subjects beat without widgets: the proposed subjects and catalogue,
// the leader's picks and own items, connects in place (OAuth or a set-up
// page), set-up requests, and the one answer committed to the walker.
class SubjectsBeatViewModel : public ConnectionBeatViewModel<SubjectsBeatState> {
    Q_OBJECT
public:
    explicit SubjectsBeatViewModel(ConnectBeatServices services = {}, QObject* parent = nullptr);

    bool isConnected(const QString& slug) const;
    const std::optional<QString>& connectingSlug() const { return _snapshot->connecting(); }
    bool hasSetupRequest(const QString& label) const;
    bool canContinue() const;
    // The edited outputs Continue commits.
    Json continueOutputs() const;

    void bootstrap();
    void toggleProposal(const QString& id);
    void toggleExpanded(const QString& id);
    void toggleCatalogue();
    // False (and a snack bar) for a duplicate; true when added or empty.
    bool addCustomItem(const QString& text);
    void removeCustomItem(int position);
    void connectSubject(const QString& slug, const SubjectProposal& entry);
    void requestSetup(const SubjectProposal& entry);
    void continueOn();
    void skip();

private:
    QCoro::Task<> load();
    QCoro::Task<> handleConnect(QString slug, SubjectProposal entry);
    QCoro::Task<> handleSetupPage(QString slug, QString seedId);
    QCoro::Task<> handleSetupRequest(QString label, QString category);
    QCoro::Task<> commit(Json outputs, bool skipped);
    void recordConnected(const QString& seedId, const QString& slug);
};
