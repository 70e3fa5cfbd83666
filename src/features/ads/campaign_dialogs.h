#pragma once

#include "features/ads/campaign_dialog_view_model.h"

#include <QPointer>
#include <QWidget>

class KitLabel;
class PrimaryButton;
class TextActionButton;
class QVBoxLayout;

// The card of a campaign dialog over its view model: title, subtitle, the
// kind's fields, the inline error and Cancel / Save.
class CampaignDialogCard : public QWidget {
    Q_OBJECT
public:
    CampaignDialogCard(CampaignDialogViewModel* model, QWidget* parent = nullptr);
    CampaignDialogViewModel* viewModel() const { return _model; }
    PrimaryButton* saveButton() const { return _save; }
    KitLabel* errorLabel() const { return _error; }
    TextActionButton* cancelButton() const { return _cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    // Caps the fields' height so the card fits the window; once per turn of
    // the event loop, after the fields are laid out.
    void fitFields();
    void scheduleFit();
    void buildBudget(QVBoxLayout* column);
    void renderFields();

    CampaignDialogViewModel* _model;
    QWidget* _fields = nullptr; // rebuilt for the schedule and windows
    QWidget* _scroll = nullptr; // holds the fields
    QPointer<QWidget> _watchedWindow;
    QWidget* _card = nullptr; // the card around title, fields and buttons
    bool _fitQueued = false;
    QWidget* _amountField = nullptr;
    QWidget* _cadence = nullptr;
    KitLabel* _error = nullptr;
    TextActionButton* _cancel = nullptr;
    PrimaryButton* _save = nullptr;
    CampaignDialogState _shown;
    bool _built = false;
};

// Shows the budget (0), schedule (1) or time-of-day (2) dialog of a campaign
// over `context`'s window; completes when it closes. A tap outside closes it,
// also while saving: the change still goes through and no toast is shown.
QCoro::Task<> showCampaignDialog(
    const QWidget* context, int kind, AdCampaignMetrics campaign, AdsServices services);
