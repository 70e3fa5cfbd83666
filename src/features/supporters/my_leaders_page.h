#pragma once

#include "features/supporters/supporters_services.h"

#include <QWidget>

class KitLabel;
class MyLeadersViewModel;
class QStackedWidget;
class QVBoxLayout;

// "/my-leaders".
class MyLeadersPage : public QWidget {
    Q_OBJECT
public:
    explicit MyLeadersPage(SupportersServices services = {}, QWidget* parent = nullptr);
    MyLeadersViewModel* viewModel() const { return _vm; }

private:
    void render();

    MyLeadersViewModel* _vm;
    QStackedWidget* _faces;
    KitLabel* _errorText;
    QVBoxLayout* _cards;
};
