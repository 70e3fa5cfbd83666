#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/location_list.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class LoadFaces;
class OnboardingProgressStrip;
class PrimaryButton;
class QVBoxLayout;

// "/onboarding/footprint": where the leader operates, as named rows with one
// head office at most, or the confirmation of a single place. Commits
// {"locations": [...]} or {"skipped": true} to "footprint"/"locations" and
// returns to the walker. Revisited from a later beat it reads the beat's own
// substep.
class OnboardingFootprintPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingFootprintPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);

    BeatPageModel* model() const { return _model; }
    // The faces of the load: what the page shows.
    LoadFaces* faces() const { return _faces; }
    const LocationListModel& rows() const { return _rows; }
    bool singleConfirm() const { return _single; }
    const QString& title() const { return _title; }
    const QString& description() const { return _description; }
    bool canContinue() const;
    const std::optional<QString>& saveError() const { return _saveError; }

    void setName(int row, const QString& name);
    void addRow();
    void removeRow(int row);
    void toggleHq(int row);
    void expandToList();
    void continueWithRows();
    void skip();
    void retry();

    static QString defaultTitle() { return QStringLiteral("Where do you operate?"); }

private:
    bool configure(const Json& config);
    void render();
    void updateContinue();
    QCoro::Task<> doCommit(Json outputs);

    OnboardingDiscoveryServices _services;
    BeatPageModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    PrimaryButton* _continue = nullptr;
    LocationListModel _rows;
    bool _single = false;
    QString _title = defaultTitle();
    QString _description;
    std::optional<QString> _saveError;
};
