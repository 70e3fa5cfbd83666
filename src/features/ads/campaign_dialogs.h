#pragma once

#include "features/ads/campaign_dialog_view_model.h"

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

private:
    void render();
    void buildBudget(QVBoxLayout* column);
    void renderFields();

    CampaignDialogViewModel* _model;
    QWidget* _fields = nullptr; // rebuilt for the schedule and windows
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
