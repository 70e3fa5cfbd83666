#pragma once

#include "data/artifacts/video_compose_service.h"
#include "features/video_studio/video_compose_view_model.h"
#include "features/video_studio/video_studio_services.h"

#include <QWidget>

class CircularLoader;
class EditorWebView;
class KitLabel;
class LoadFaces;
class StudioScaffold;

// "/documents/video/:fileId/compose": the application's own composer page
// ("vesk-editor:/video_editor.html") in the editor web view inside the
// studio frame; its Save asks the composer for its composition, and a
// server build shows a chip with its stage in the top bar.
class VideoComposePage : public QWidget {
    Q_OBJECT
public:
    explicit VideoComposePage(
        VideoComposePageArgs args, VideoStudioServices services = {}, QWidget* parent = nullptr);
    ~VideoComposePage() override;

    VideoComposeViewModel* viewModel() const { return _model; }
    StudioScaffold* frame() const { return _frame; }
    static QUrl editorAddress();
    // {"mode", "tokens"} of the theme `context` is shown in.
    static Json themeFor(const QWidget* context);

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadEditorHtml();
    void createView();
    void render();

    VideoComposePageArgs _args;
    VideoStudioServices _services;
    VideoComposeViewModel* _model = nullptr;
    StudioScaffold* _frame = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _viewHolder = nullptr;
    QWidget* _chip = nullptr;
    KitLabel* _chipText = nullptr;
    EditorWebView* _view = nullptr;
};
