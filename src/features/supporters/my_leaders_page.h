#pragma once

#include "features/supporters/supporters_services.h"

#include <QWidget>

class LoadFaces;
class MyLeadersViewModel;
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
    LoadFaces* _faces;
    QVBoxLayout* _cards;
};
