#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "features/onboarding_discovery/important_dates.h"
#include "ui/onboarding/beat_page_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class ElegantTextField;
class LoadFaces;
class OnboardingProgressStrip;
class PrimaryButton;
class QVBoxLayout;

// "/onboarding/important-dates": the dates the assistant proposes, by
// priority and all ticked, and the leader's own dates; Continue commits the
// ticks and the added dates ("important-dates"/"confirm"), Skip commits
// {"skipped": true}.
class OnboardingImportantDatesPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingImportantDatesPage(
        OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);

    BeatPageModel* model() const { return _model; }
    // The faces of the load: what the page shows.
    LoadFaces* faces() const { return _faces; }
    const ImportantDatesModel& dates() const { return _dates; }
    const QString& title() const { return _title; }
    bool formOpen() const { return _formOpen; }

    void toggle(const QString& id);
    void openForm();
    void cancelForm();
    // The form's fields, as the leader fills them.
    void setFormDate(std::optional<QDate> date);
    void setFormRecurrence(DateRecurrence recurrence);
    void setFormText(const QString& title, const QString& note);
    void submitForm();
    void removeCustom(const QString& id);
    void continueWithPicks();
    void skip();
    void retry();

private:
    bool configure(const Json& config);
    void render();
    QWidget* buildForm(QWidget* parent);
    QCoro::Task<> doCommit(Json outputs, QString failureText);
    QCoro::Task<> pickDate();

    OnboardingDiscoveryServices _services;
    BeatPageModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    LoadFaces* _faces = nullptr;
    PrimaryButton* _emptyAction = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    ImportantDatesModel _dates;
    QString _title = important_dates::defaultTitle;
    bool _formOpen = false;
    QString _formTitle;
    QString _formNote;
    std::optional<QDate> _formDate;
    DateRecurrence _formRecurrence = DateRecurrence::annual;
};
