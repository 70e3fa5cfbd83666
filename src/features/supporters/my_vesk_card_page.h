#pragma once

#include "features/supporters/supporters_services.h"

#include <QWidget>

class ElegantIconButton;
class KitLabel;
class AppScaffold;
class LoadFaces;
class MyVeskCardViewModel;
class PrimaryButton;
class QrView;
class SupportersAvatar;

// "/my-vesk-card".
class MyVeskCardPage : public QWidget {
    Q_OBJECT
public:
    explicit MyVeskCardPage(SupportersServices services = {}, QWidget* parent = nullptr);
    MyVeskCardViewModel* viewModel() const { return _vm; }

private:
    void render();

    MyVeskCardViewModel* _vm;
    ElegantIconButton* _regenerate;
    AppScaffold* _scaffold;
    LoadFaces* _faces;
    PrimaryButton* _generate;
    SupportersAvatar* _avatar;
    KitLabel* _leaderName;
    KitLabel* _introduction;
    QrView* _qr;
    KitLabel* _link;
};
