#pragma once

#include "features/onboarding_lab/onboarding_lab_services.h"
#include "features/onboarding_lab/strategy_card_gallery_view_model.h"
#include "ui/kit/kit_widget.h"

#include <QList>
#include <QWidget>

class KitLabel;
class QVBoxLayout;

// One example's chip: accent-tinted when selected, plain otherwise.
class GalleryExampleChip : public KitWidget {
    Q_OBJECT
public:
    explicit GalleryExampleChip(const QString& text, QWidget* parent = nullptr);

    QString text() const { return _text; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    QString _text;
    bool _selected = false;
};

// "/_dev/strategy-card", "Strategy card — design sandbox": the strategy-draft
// ratification card over the chosen example payload, with its notes. It
// sends nothing: the card's two actions only say they were pressed.
class StrategyCardGalleryPage : public QWidget {
    Q_OBJECT
public:
    explicit StrategyCardGalleryPage(OnboardingLabServices services = {}, QWidget* parent = nullptr);
    // The same over other examples (at least one).
    StrategyCardGalleryPage(
        QList<StrategyCardExample> examples, OnboardingLabServices services = {}, QWidget* parent = nullptr);

    StrategyCardGalleryViewModel* viewModel() const { return _viewModel; }
    QList<GalleryExampleChip*> chips() const { return _chips; }
    QWidget* card() const { return _card; }
    QWidget* notesPanel() const { return _notes; }

private:
    void render();

    OnboardingLabServices _services;
    StrategyCardGalleryViewModel* _viewModel = nullptr;
    QList<GalleryExampleChip*> _chips;
    QVBoxLayout* _cardSlot = nullptr;
    QWidget* _card = nullptr;
    QWidget* _notes = nullptr;
    KitLabel* _notesText = nullptr;
    int _shown = -1;
};
