#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/competitor_proposals.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class LoadFaces;
class OnboardingProgressStrip;
class PrimaryButton;
class QVBoxLayout;

// "/onboarding/competitors": the competitors research proposed, all ticked
// at first; Continue commits the ticked ones in pick order and the unticked
// in list order ("competitors"/"confirm"), Skip commits {"skipped": true};
// both return to the walker.
class OnboardingCompetitorsPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingCompetitorsPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);

    BeatPageModel* model() const { return _model; }
    // The faces of the load: what the page shows.
    LoadFaces* faces() const { return _faces; }
    const QString& title() const { return _title; }
    const QList<CompetitorProposalEntry>& proposals() const { return _proposals; }
    const OrderedIdSet<QString>& selected() const { return _selected; }

    void toggle(const QString& id);
    void continueWithPicks();
    void skip();
    void retry();

    static QString defaultTitle() { return QStringLiteral("Keep an eye on your competitors"); }

private:
    bool configure(const Json& config);
    void render();
    QCoro::Task<> doCommit(Json outputs, QString failureText);

    OnboardingDiscoveryServices _services;
    BeatPageModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    LoadFaces* _faces = nullptr;
    PrimaryButton* _emptyAction = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    QWidget* _body = nullptr;
    QString _title = defaultTitle();
    QList<CompetitorProposalEntry> _proposals;
    OrderedIdSet<QString> _selected;
};
