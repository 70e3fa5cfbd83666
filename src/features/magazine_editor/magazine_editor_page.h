#pragma once

#include "features/magazine_editor/magazine_editor_view_model.h"
#include "features/magazine_editor/story_drag_list.h"

#include <QWidget>

class ElegantSegmentedControl;
class LoadFaces;
class PageTopBar;
class PanelIconButton;
class QScrollArea;

// "/documents/magazine/:fileId/editor": the issue under its top bar (title,
// back, Export PDF, Download) with four tabs: the page wall, the stories
// (drag to reorder, template, edit, remove), the ad spaces (fill, clear)
// and the design language.
class MagazineEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit MagazineEditorPage(
        MagazineArtifact* artifact, MagazineEditorServices services = {}, QWidget* parent = nullptr);

    MagazineEditorViewModel* viewModel() const { return _model; }
    StoryDragList* storyList() const { return _stories; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    QWidget* buildPagesTab();
    QWidget* buildStoriesTab();
    QWidget* buildAdSpacesTab();
    QWidget* buildDesignTab();
    // Brings the kept story rows in line with the issue: moved, updated,
    // added or dropped, never all made again.
    void syncStoryRows(const QList<MagazineStoryDraft>& stories);
    // After a drop on the story list: the move it made goes to the model.
    void takeDroppedOrder();
    void editStory(const QString& storyId);
    void pop();

    MagazineEditorServices _services;
    MagazineEditorViewModel* _model = nullptr;
    PageTopBar* _bar = nullptr;
    LoadFaces* _faces = nullptr;
    PanelIconButton* _export = nullptr;
    PanelIconButton* _download = nullptr;
    ElegantSegmentedControl* _tabs = nullptr;
    QScrollArea* _body = nullptr;
    StoryDragList* _stories = nullptr;
    bool _renderQueued = false;
    bool _syncingStories = false;
    bool _dropQueued = false;
};
