#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/ads/ads_services.h"

#include <QDate>
#include <QPointer>
#include <QTime>

// One time-of-day window: days 0 (Sunday) to 6, start and end.
struct DaypartWindow {
    QList<int> days;
    QTime start;
    QTime end;
    bool operator==(const DaypartWindow&) const = default;
};

// What one of the three campaign dialogs shows: the frame's saving flag
// and inline error, and the fields of its kind.
struct CampaignDialogState {
    // The save on its way; once a valid save starts, it stays set.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    std::optional<QString> error;
    // Budget.
    QString amount;
    QString budgetType = QStringLiteral("DAILY");
    // Schedule.
    std::optional<QDate> start;
    std::optional<QDate> end;
    // Time-of-day windows.
    QList<DaypartWindow> windows;
    bool operator==(const CampaignDialogState&) const = default;
};

// The budget, schedule and time-of-day dialogs of a campaign over one
// frame: title, subtitle, inline error, a saving flag kept after a valid
// save, the missing-account branch and the outcome toast. The dialog owns
// its view model; one dismissed while saving is gone when the answer comes,
// so no toast is shown.
class CampaignDialogViewModel : public StateViewModel<CampaignDialogState> {
    Q_OBJECT
public:
    enum class Kind { budget, schedule, dayparting };
    static constexpr int maxWindows = 8;

    CampaignDialogViewModel(Kind kind, AdCampaignMetrics campaign, AdsServices services = {},
        std::function<QDate()> today = {}, QObject* parent = nullptr);

    Kind kind() const { return _kind; }
    const AdCampaignMetrics& campaign() const { return _campaign; }
    void setPresenter(FeaturePresenter presenter) { _services.presenter = std::move(presenter); }

    QString title() const;
    QString subtitle() const;
    QString platformLabel() const;
    // Time-of-day windows on LinkedIn: only the explanation and "Close".
    bool explainsOnly() const;

    // Budget: only digits and "." are kept.
    void setAmount(const QString& text);
    void setBudgetType(const QString& type);
    QString currencyHint() const;

    // Schedule.
    struct PickerRange {
        QDate first;
        QDate last;
        QDate initial;
        QString help;
    };
    PickerRange startPicker() const;
    PickerRange endPicker() const;
    void pickStart(const QDate& day); // drops an end before it
    void pickEnd(const QDate& day);
    void clearStart();
    void clearEnd();
    // "ending Jun 1, 2026", "starting ...", "running ... → ...".
    QString scheduleSummary() const;

    // Time-of-day windows.
    bool canAddWindow() const;
    bool canRemoveWindow() const;
    void addWindow();
    void removeWindow(int index);
    void toggleDay(int index, int day);
    void setWindowStart(int index, const QTime& time);
    void setWindowEnd(int index, const QTime& time);
    // The first fault, or none.
    std::optional<QString> validateWindows() const;
    // The wire form of the windows.
    Json windowsJson() const;

    // Checks, sends and toasts; says closeRequested() when the dialog is done.
    QCoro::Task<> save();

    static QString formatDay(const QDate& day); // "Mar 5, 2026"

Q_SIGNALS:
    void closeRequested();

private:
    QDate today() const;
    void setError(std::optional<QString> error);
    QString missingAccountText() const;
    QString successText() const;
    QString fallbackText() const;
    std::optional<QString> check() const;

    Kind _kind;
    AdCampaignMetrics _campaign;
    AdsServices _services;
    std::function<QDate()> _today;
};
