#pragma once

#include "features/social/social_services.h"

#include <QWidget>

class AppScaffold;
class ElegantListControls;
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
    QList<QWidget*> accountCards() const { return _cards; }
    ElegantListControls* filterBar() const { return _controls; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void layoutGrid();

    YourActivityViewModel* _model;
    QVBoxLayout* _column = nullptr;
    QWidget* _shown = nullptr;
    ElegantListControls* _controls = nullptr;
    QGridLayout* _grid = nullptr;
    QList<QWidget*> _cards;
    int _columns = 0;
};
