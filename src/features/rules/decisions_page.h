#pragma once

#include "features/rules/decisions_view_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class CenteredListView;
class ContextualListView;
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_list_controls.h"
class KitLabel;
class KitTextController;
class LoadFaces;
class QVBoxLayout;

// "/decisions": the standing rules grouped by kind, with counts, search and
// the status, place and auto-send filters. F5 and Ctrl+R reload.
class DecisionsPage : public QWidget {
    Q_OBJECT
public:
    explicit DecisionsPage(
        std::optional<QString> scope, RulesServices services = {}, QWidget* parent = nullptr);

    DecisionsViewModel* viewModel() const { return _vm; }
    ElegantCommandDeck* deck() const { return _deck; }
    KitLabel* noMatchLabel() const { return _noMatch; }
    KitLabel* capLabel() const { return _cap; }
    LoadFaces* body() const { return _faces; }
    CenteredListView* navigator() const { return _navigator; }
    // The empty or the failure's face while it shows.
    QWidget* emptyView() const;
    QWidget* errorView() const;
    KitTextController* search() const { return _search; }

    // One row of the navigator: a kind's heading or one rule.
    struct Entry {
        int rank = 0;
        int count = 0; // headings
        std::optional<Decision> rule;
        bool firstInGroup = false;
        bool lastInGroup = false;
    };
    const QList<Entry>& entries() const { return _entries; }

private:
    void render();
    void rebuildDeck();
    QList<DeckStat> deckStats() const;
    QList<ListControlsDropdown> deckFilters() const;
    QWidget* buildEntry(int index);

    KitTextController* _search;
    DecisionsViewModel* _vm = nullptr;
    QVBoxLayout* _column = nullptr;
    QPointer<ElegantCommandDeck> _deck;
    bool _deckManaged = false; // whether the deck was built with "Add a rule"
    QStringList _filterKey;
    KitLabel* _cap = nullptr;
    KitLabel* _noMatch = nullptr;
    LoadFaces* _faces = nullptr;
    QString _emptyKey; // what the empty face was last set for
    CenteredListView* _navigator = nullptr;
    ContextualListView* _context = nullptr;
    int _contextGeneration = 0; // of the rules the context lists
    QList<Entry> _entries;
};
