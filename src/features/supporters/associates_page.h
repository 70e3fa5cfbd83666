#pragma once

#include "features/supporters/supporters_services.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class AssociatesViewModel;
class CardController;
class ElegantSegmentedControl;
class KitLabel;
class KitTextController;
class LoadFaces;
class QStackedWidget;
class QVBoxLayout;
class QrView;
class SupportersTabViewModel;

// The Bot tab of "/associates".
class BotTab : public QWidget {
    Q_OBJECT
public:
    explicit BotTab(SupportersServices services, QWidget* parent = nullptr);
    CardController* controller() const { return _vm; }

private:
    void render();

    CardController* _vm;
    LoadFaces* _faces;
    // The card's two faces once checked: the offer to generate it, the card.
    QStackedWidget* _cards;
    KitLabel* _cardId;
    QrView* _qr;
};

// One status filter of the Supporters tab: a rounded pill filled with the
// accent and white semi-bold text while selected; otherwise the secondary
// background with a light border and secondary text.
class StatusFilterChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit StatusFilterChip(const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QColor fillColour() const;
    QColor textColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateFont();

    bool _selected = false;
};

// The Supporters tab of "/associates".
class SupportersTab : public QWidget {
    Q_OBJECT
public:
    explicit SupportersTab(SupportersServices services, QWidget* parent = nullptr);
    SupportersTabViewModel* viewModel() const { return _vm; }

private:
    void render();

    SupportersTabViewModel* _vm;
    KitTextController* _search;
    QList<StatusFilterChip*> _chips;
    LoadFaces* _faces;
    QVBoxLayout* _rows;
};

// "/associates".
class AssociatesPage : public QWidget {
    Q_OBJECT
public:
    explicit AssociatesPage(SupportersServices services = {}, QWidget* parent = nullptr);
    AssociatesViewModel* viewModel() const { return _vm; }
    QWidget* currentTab() const { return _tab; }

private:
    void render();

    SupportersServices _services;
    AssociatesViewModel* _vm;
    LoadFaces* _faces;
    QVBoxLayout* _tabHolder;
    ElegantSegmentedControl* _tabs;
    QPointer<QWidget> _tab;
    int _builtGeneration = -1;
};
