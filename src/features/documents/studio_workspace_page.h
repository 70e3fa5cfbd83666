#pragma once

#include "features/documents/documents_services.h"
#include "ui/artifact_panel/artifact_panel_services.h"

#include <QPointer>
#include <QWidget>

class StudioScaffold;
class StudioWorkspaceViewModel;
class MarkdownBuffer;

// "/documents/manuscript/:fileId/editor": the manuscript studio: the studio
// frame over the panel's buffer with its tools, the ask dock and, for a
// project's manuscript, the "About this work" rail. Under the frame's bar it
// shows the opening face or the missing document until the buffer is there.
class StudioWorkspacePage : public QWidget {
    Q_OBJECT
public:
    StudioWorkspacePage(QString fileId, ManuscriptOpenPayload payload, DocumentsServices services = {},
        QWidget* parent = nullptr);
    ~StudioWorkspacePage() override;

    StudioWorkspaceViewModel* viewModel() const { return _model; }
    StudioScaffold* frame() const { return _frame; }
    // The page on show: "loading", "missing" or "studio".
    QString face() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void onPanelChanged();
    void rebuildFrameParts();
    QWidget* buildBody(MarkdownBuffer* buffer);
    QList<QWidget*> buildActions(MarkdownBuffer* buffer);
    QWidget* buildAskDock();
    void showOpening();

    DocumentsServices _services;
    StudioWorkspaceViewModel* _model = nullptr;
    StudioScaffold* _frame = nullptr;
    bool _started = false;
    // The chat engine bound to the composer when the studio was opened.
    QPointer<QObject> _chatAtOpening;
    // What the frame's parts were built for.
    QPointer<MarkdownBuffer> _builtFor;
    bool _builtEditing = true;
    bool _builtManuscript = false;
};
