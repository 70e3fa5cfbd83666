#include "features/documents/manuscript_editor_session.h"

#include "data/artifacts/markdown_buffer.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <stdexcept>

ManuscriptEditorSession::ManuscriptEditorSession(
    MarkdownBuffer* buffer, ArtifactPanelController* controller, QObject* parent)
    : EditorSessionContract(parent)
    , _buffer(buffer)
    , _controller(controller)
{
    if (buffer) {
        _watch = connect(buffer, &Artifact::changed, this, [this] {
            if (_buffer)
                reportDirty(_buffer->isDirty());
        });
    }
}

ManuscriptEditorSession::~ManuscriptEditorSession()
{
    dispose();
}

bool ManuscriptEditorSession::isDirty() const
{
    return _buffer && _buffer->isDirty();
}

QCoro::Task<> ManuscriptEditorSession::save()
{
    QPointer<ArtifactPanelController> controller = _controller;
    if (!controller)
        throw std::runtime_error("No document is open.");
    co_await controller->saveToSource();
}

QCoro::Task<> ManuscriptEditorSession::discard()
{
    if (_buffer)
        _buffer->revertToClean();
    co_return;
}

void ManuscriptEditorSession::dispose()
{
    disconnect(_watch);
    EditorSessionContract::dispose();
}
