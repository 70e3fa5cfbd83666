#pragma once

#include "features/rules/sources_view_model.h"

#include <QPointer>
#include <QWidget>

class CenteredListView;
class ContextualListView;
class ElegantCard;
class ElegantToneChip;
class KitLabel;
class KitTextController;
class LoadFaces;
class QVBoxLayout;

// "/input-streams": the sources the assistant watches, searched, opened for
// details and paused, resumed, re-timed or stopped from a row's menu. F5 and
// Ctrl+R reload. `embedded` leaves out the page frame and the rules row.
class SourcesPage : public QWidget {
    Q_OBJECT
public:
    SourcesPage(std::optional<QString> provider, std::optional<QString> health, bool embedded = false,
        RulesServices services = {}, QWidget* parent = nullptr);

    SourcesViewModel* viewModel() const { return _vm; }
    LoadFaces* body() const { return _faces; }
    CenteredListView* list() const { return _list; }
    KitLabel* noMatchLabel() const { return _noMatch; }
    KitLabel* capLabel() const { return _cap; }
    ElegantCard* rulesRow() const { return _rulesRow; }
    KitTextController* search() const { return _search; }
    // The failure's face while it shows.
    QWidget* errorView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A zoom change arrives as its own event type.
    bool event(QEvent* event) override;

private:
    void render();
    void followWidthClass();
    QWidget* buildRow(int index);
    void openMenu(QWidget* anchor, const InputStreamRow& row);

    KitTextController* _search;
    SourcesViewModel* _vm = nullptr;
    bool _embedded = false;
    QVBoxLayout* _top = nullptr; // the bar and the head
    QVBoxLayout* _skeletonRows = nullptr;
    QWidget* _head = nullptr; // the notice, rules row and no-match line
    KitLabel* _cap = nullptr;
    ElegantCard* _rulesRow = nullptr;
    ElegantToneChip* _rulesCount = nullptr;
    KitLabel* _noMatch = nullptr;
    LoadFaces* _faces = nullptr;
    CenteredListView* _list = nullptr;
    ContextualListView* _context = nullptr;
    QList<InputStreamRow> _shown;
    bool _rowsWide = false; // the width class the built rows were made for
};

namespace rule_sheets {
// The "How often should I check this?" choice, `current` marked.
QCoro::Task<std::optional<int>> chooseCadence(const QWidget* context, int current);
} // namespace rule_sheets
