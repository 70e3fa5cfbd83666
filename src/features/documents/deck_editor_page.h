#pragma once

#include "features/documents/deck_editor_view_model.h"
#include "features/documents/documents_services.h"
#include "navigation/router_leave_check.h"

#include <QPointer>
#include <QWidget>

class EditorWebView;
class LoadFaces;
class PageTopBar;
class PrimaryButton;
class PanelIconButton;

// "/documents/deck/:fileId/editor": the deck's page in the editor web view
// under the application's top bar (title, Export, Save). Ctrl+C and Ctrl+V
// reach the page while its view has focus; leaving with unsaved changes
// asks first, also when the router leaves it from elsewhere (its leave
// check).
class DeckEditorPage : public QWidget {
    Q_OBJECT
public:
    DeckEditorPage(DeckArtifact* deck, DocumentsServices services = {}, QWidget* parent = nullptr);
    ~DeckEditorPage() override;

    DeckEditorViewModel* viewModel() const { return _model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void createView();
    void back();
    void showExportMenu();

    DocumentsServices _services;
    RouterLeaveCheck _leaveCheck;
    QPointer<DeckArtifact> _deck;
    DeckEditorViewModel* _model = nullptr;
    PageTopBar* _bar = nullptr;
    PanelIconButton* _export = nullptr;
    PrimaryButton* _save = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _viewHolder = nullptr;
    EditorWebView* _view = nullptr;
};
