#pragma once

#include "data/artifacts/artifact.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace artifact_panel {

// A buffer for the formats the panel edits (markdown, CSV, workbooks); null
// for the others. Throws what the reader throws.
EditableArtifact* buildBuffer(const QByteArray& bytes, DocumentFormat format, bool prettyPrintJson,
    const std::optional<QString>& sourceLanguage);

// The same, built on a worker thread for the formats whose reading takes
// seconds on a large file (tables and workbooks), so that the window keeps
// painting meanwhile; the buffer is handed back to this thread. Markdown is
// built here.
QCoro::Task<EditableArtifact*> buildBufferOffThread(
    QByteArray bytes, DocumentFormat format, bool prettyPrintJson, std::optional<QString> sourceLanguage);

// A CSV table read from the bytes `produceBytes` makes; both the making and
// the reading run on a worker thread, so `produceBytes` holds its own copy of
// what it reads.
QCoro::Task<EditableArtifact*> buildTableOffThread(std::function<QByteArray()> produceBytes);

} // namespace artifact_panel
