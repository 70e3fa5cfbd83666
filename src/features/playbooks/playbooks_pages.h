#pragma once

#include "features/playbooks/playbooks_view_models.h"

#include <QWidget>

class AppScaffold;
class CardGrid;
class ElegantToneChip;
class ElegantListControls;
class KitTextController;
class LoadFaces;
class QVBoxLayout;

// "/profile/playbooks".
class PlaybooksSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaybooksSetupPage(PlaybooksServices services = {}, QWidget* parent = nullptr);
    PlaybooksSetupViewModel* viewModel() const { return _model; }
    // "No playbooks match your search or filter."; null while there is no list.
    QWidget* noMatchLabel() const { return _noMatch; }

private:
    void render();
    void renderControls();
    void buildSections();
    void applyFilter();

    struct BuiltRow {
        PlaybookNoteEntry entry;
        QWidget* card = nullptr;
        int index = -1; // in the grid
    };
    struct BuiltSection {
        QString key;
        QWidget* header = nullptr;
        int headerIndex = -1; // in the grid
        ElegantToneChip* count = nullptr;
        QList<BuiltRow> rows;
    };
    PlaybooksServices _services;
    PlaybooksSetupViewModel* _model;
    QList<BuiltSection> _built;
    int _builtVersion = -1;
    QWidget* _noMatch = nullptr;
    int _noMatchIndex = -1;
    CardGrid* _grid = nullptr; // the headers and cards, while there is a list
    KitTextController* _search = nullptr;
    ElegantListControls* _controls = nullptr;
    std::optional<std::pair<bool, std::optional<QString>>> _controlsFor; // what the bar was set for
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
};

// "/profile/playbooks/:id".
class PlaybookReaderPage : public QWidget {
    Q_OBJECT
public:
    PlaybookReaderPage(QString id, std::optional<PlaybookNoteEntry> given, PlaybooksServices services = {},
        QWidget* parent = nullptr);
    PlaybookReaderViewModel* viewModel() const { return _model; }

private:
    void render();
    PlaybooksServices _services;
    PlaybookReaderViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
};

// "/profile/playbooks/library".
class PlaybookLibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaybookLibraryPage(PlaybooksServices services = {}, QWidget* parent = nullptr);
    PlaybookLibraryViewModel* viewModel() const { return _model; }
    // Two columns on expanded windows (840 and wider), one below.
    static int columnsFor(int width) { return width >= 840 ? 2 : 1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    PlaybooksServices _services;
    PlaybookLibraryViewModel* _model;
    int _columns = 0;
    KitTextController* _search = nullptr;
    ElegantListControls* _controls = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
};

// "/profile/playbooks/library/:tag": pops with true when the playbook was added.
class PlaybookReadPage : public QWidget {
    Q_OBJECT
public:
    PlaybookReadPage(QString tag, std::optional<PlaybookLibraryEntry> given, PlaybooksServices services = {},
        QWidget* parent = nullptr);
    PlaybookReadViewModel* viewModel() const { return _model; }

private:
    void render();
    PlaybooksServices _services;
    PlaybookReadViewModel* _model;
    AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
};
