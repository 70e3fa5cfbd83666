#pragma once

#include "features/help/help_hub_view_model.h"

#include "ui/kit/overlays/elegant_popup.h"

#include <QList>
#include <QWidget>

class ElegantDropdownButton;
class KitTextController;
class PrimaryButton;
class QScrollArea;

namespace help_hub {
// The rows of the type and topic menus, each with its glyph (the topic's
// asset where the build ships one); -1 stands for "All topics".
QList<ElegantPopupItem<HelpTypeFilter>> typeMenuItems(HelpTypeFilter current);
QList<ElegantPopupItem<int>> topicMenuItems(std::optional<HelpTopic> current);
} // namespace help_hub

// "Help": the catalogue's prompts and how-tos grouped by topic. Every row is
// built once; the filters only show and hide them.
class HelpHubPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpHubPage(HelpHubStart start = {}, HelpServices services = {}, QWidget* parent = nullptr);

    HelpHubViewModel* viewModel() const { return _model; }
    // One widget per entry of help_hub::allRows(), index for index.
    const QList<QWidget*>& rowWidgets() const { return _rows; }
    QWidget* emptyState() const { return _empty; }
    KitTextController* search() const { return _search; }

private:
    void render();
    void openTypeMenu();
    void openTopicMenu();
    QWidget* buildPrompt(const HelpPrompt& prompt);
    QWidget* buildHowTo(const HelpHowTo& howTo);

    HelpHubViewModel* _model;
    KitTextController* _search;
    ElegantDropdownButton* _typeButton = nullptr;
    ElegantDropdownButton* _topicButton = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _empty = nullptr;
    QList<QWidget*> _rows;
    QList<PrimaryButton*> _actionButtons;
};
