#pragma once

#include "features/supporters/supporters_services.h"

#include <QWidget>

class KitLabel;
class PrimaryButton;
class SupportEntryViewModel;

// "/support/enter".
class SupportUrlEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit SupportUrlEntryPage(SupportersServices services = {}, QWidget* parent = nullptr);
    SupportEntryViewModel* viewModel() const { return _vm; }

private:
    void render();

    SupportEntryViewModel* _vm;
    KitLabel* _error;
    PrimaryButton* _continue;
};
