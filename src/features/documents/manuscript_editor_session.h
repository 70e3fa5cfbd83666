#pragma once

#include "data/artifacts/markdown_buffer.h"
#include "studio/editor_session_contract.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QPointer>

// The studio session over the artifact panel's markdown buffer: dirty is
// the buffer's flag (reported on every change of the buffer), save is the
// panel's save to source, discard puts the clean text back.
class ManuscriptEditorSession : public EditorSessionContract {
    Q_OBJECT
public:
    ManuscriptEditorSession(
        MarkdownBuffer* buffer, ArtifactPanelController* controller, QObject* parent = nullptr);
    ~ManuscriptEditorSession() override;

    MarkdownBuffer* buffer() const { return _buffer; }

    bool isDirty() const override;
    QCoro::Task<> save() override;
    QCoro::Task<> discard() override;
    void dispose() override;

private:
    QPointer<MarkdownBuffer> _buffer;
    QPointer<ArtifactPanelController> _controller;
    QMetaObject::Connection _watch;
};
