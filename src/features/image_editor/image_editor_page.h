#pragma once

#include "features/image_editor/image_editor_view_model.h"
#include "navigation/router_leave_check.h"

#include <QPointer>
#include <QWidget>

class CircularLoader;
class EditorWebView;
class LoadFaces;
class PageTopBar;
class PrimaryButton;

// "/documents/image/:fileId/editor": the application's own image editor
// page ("vesk-editor:/image_editor.html") in the editor web view under the
// top bar (title, back, Done). Leaving with unsaved changes asks first, also
// when the router leaves it from elsewhere.
class ImageEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit ImageEditorPage(
        ImageEditorPageArgs args, ImageEditorServices services = {}, QWidget* parent = nullptr);

    ImageEditorViewModel* viewModel() const { return _model; }
    static QUrl editorAddress();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void createView();
    void back();
    void done();
    QString themeString() const;

    ImageEditorServices _services;
    ImageEditorViewModel* _model = nullptr;
    PageTopBar* _bar = nullptr;
    PrimaryButton* _done = nullptr;
    CircularLoader* _saveSpinner = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _viewHolder = nullptr;
    EditorWebView* _view = nullptr;
    RouterLeaveCheck _leaveCheck;
};
