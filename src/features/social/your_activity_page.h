#pragma once

#include "features/social/social_services.h"

#include <QWidget>

class AppScaffold;
class ElegantListControls;
class KitLabel;
class LoadFaces;
class QGridLayout;
class QVBoxLayout;
class YourActivityViewModel;

// "/your-activity": the connected social accounts as cards in a grid with a
// platform filter; a card opens its account's page.
class YourActivityPage : public QWidget {
    Q_OBJECT
public:
    explicit YourActivityPage(SocialServices services = {}, QWidget* parent = nullptr);

    YourActivityViewModel* viewModel() const { return _model; }
    // The account cards shown now, in order.
    QList<QWidget*> accountCards() const;
    ElegantListControls* filterBar() const { return _controls; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void layoutGrid();

    YourActivityViewModel* _model;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr; // the list, the faces' content
    KitLabel* _subtitle = nullptr;
    ElegantListControls* _controls = nullptr;
    QGridLayout* _grid = nullptr;
    QList<QWidget*> _cards;
    QStringList _cardKeys; // what each of _cards shows
    int _columns = 0;
    // The loading face's blocks, in as many columns as the cards would take.
    QGridLayout* _placeholderGrid = nullptr;
    QList<QWidget*> _placeholders;
    int _placeholderColumns = 0;
};
