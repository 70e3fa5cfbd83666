#pragma once

#include "data/onboarding/walker_client.h"
#include "ui/onboarding/competitor_proposals.h"
#include "ui/onboarding/location_list.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

// The research page's two chapters, "Where you operate" and "Who you compete
// with", without widgets: what the research configuration gives them, the
// leader's edits, "Looks right" (local only), and their commits on Continue
// (the footprint locations, then the competitors with their outcomes).
class ResearchChapters : public QObject {
    Q_OBJECT
public:
    explicit ResearchChapters(OnboardingWalkerApi api, QObject* parent = nullptr);

    // Reads "operatesCandidates" (an object, or a list taken as the
    // locations) and "competitorProposals"; a value of the wrong kind throws.
    // Outcomes and the outcome warning are kept.
    void configure(const Json& config);

    bool showsOperates() const { return _showsOperates; }
    bool showsCompetitors() const { return _showsCompetitors; }

    // --- Where you operate.
    LocationListModel& rows() { return _rows; }
    const LocationListModel& rows() const { return _rows; }
    const QString& operatesDescription() const { return _description; }
    bool singleMode() const { return _single; }
    bool singleConfirmed() const { return _singleConfirmed; }
    bool operatesApproved() const { return _operatesApproved; }
    bool operatesSaving() const { return _operatesSaving; }
    const std::optional<QString>& operatesError() const { return _operatesError; }
    // Nothing to settle without the chapter; the single place confirmed, or
    // a named row.
    bool operatesReady() const;
    void expandToList();
    void confirmSingle();
    void approveOperates();
    void reopenOperates();
    QCoro::Task<bool> commitOperates();

    // --- Who you compete with.
    const QList<CompetitorProposalEntry>& proposals() const { return _proposals; }
    const OrderedIdSet<QString>& selected() const { return _selected; }
    bool competitorsApproved() const { return _competitorsApproved; }
    bool competitorsSaving() const { return _competitorsSaving; }
    const std::optional<QString>& competitorsError() const { return _competitorsError; }
    const QList<CompetitorOutcomeEntry>& outcomes() const { return _outcomes; }
    void toggleCompetitor(const QString& id);
    void approveCompetitors();
    void reopenCompetitors();
    // True when the chapter may be left behind: every outcome clean, or the
    // unclean ones already stopped one Continue.
    QCoro::Task<bool> commitCompetitors();

    // The accordion of a chapter: open while it has an issue or is not done;
    // a request to open a done chapter reopens it.
    static bool expanded(bool done, bool hasIssue) { return hasIssue || !done; }
    bool operatesDone() const { return _operatesApproved && !_operatesError; }
    bool competitorsDone() const { return _competitorsApproved && !_competitorsError; }
    bool competitorsHaveIssue() const;
    // Unclean outcomes have already stopped one Continue.
    bool outcomeWarningGiven() const { return _outcomeWarningGiven; }

Q_SIGNALS:
    void changed();

private:
    OnboardingWalkerApi _api;
    bool _showsOperates = false;
    bool _showsCompetitors = false;
    LocationListModel _rows;
    QString _description;
    bool _single = false;
    bool _singleConfirmed = false;
    bool _operatesApproved = false;
    bool _operatesSaving = false;
    std::optional<QString> _operatesError;
    QList<CompetitorProposalEntry> _proposals;
    OrderedIdSet<QString> _selected;
    bool _competitorsApproved = false;
    bool _competitorsSaving = false;
    std::optional<QString> _competitorsError;
    QList<CompetitorOutcomeEntry> _outcomes;
    bool _outcomeWarningGiven = false;
};
