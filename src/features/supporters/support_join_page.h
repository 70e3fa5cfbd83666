#pragma once

#include "features/supporters/supporters_services.h"

#include <QWidget>

class KitLabel;
class LoadFaces;
class PrimaryButton;
class QStackedWidget;
class SupportJoinViewModel;
class SupportersAvatar;

// "/support-join/:cardId" and "/support/join/:cardId".
class SupportJoinPage : public QWidget {
    Q_OBJECT
public:
    SupportJoinPage(QString cardId, SupportersServices services = {}, QWidget* parent = nullptr);
    SupportJoinViewModel* viewModel() const { return _vm; }

private:
    void render();

    SupportJoinViewModel* _vm;
    LoadFaces* _faces;
    QStackedWidget* _steps;
    SupportersAvatar* _avatar;
    KitLabel* _name;
    KitLabel* _introduction;
    KitLabel* _successText;
    PrimaryButton* _pledge;
    PrimaryButton* _upgrade;
};
