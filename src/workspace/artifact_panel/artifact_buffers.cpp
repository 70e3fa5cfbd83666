#include "workspace/artifact_panel/artifact_buffers.h"

#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/xlsx_buffer.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>

namespace artifact_panel {

EditableArtifact* buildBuffer(const QByteArray& bytes, DocumentFormat format, bool prettyPrintJson,
    const std::optional<QString>& sourceLanguage)
{
    switch (format) {
    case DocumentFormat::markdown:
        return MarkdownBuffer::fromBytes(bytes, prettyPrintJson, sourceLanguage);
    case DocumentFormat::csv:
        return CsvBuffer::fromBytes(bytes);
    case DocumentFormat::xlsx:
        return XlsxBuffer::fromBytes(bytes);
    default:
        return nullptr;
    }
}

namespace {
struct BuiltBuffer {
    EditableArtifact* buffer = nullptr;
    std::exception_ptr error;
};

// Runs `build` on a worker thread and hands its buffer back to this thread.
QCoro::Task<EditableArtifact*> buildOffThread(std::function<EditableArtifact*()> build)
{
    QThread* home = QThread::currentThread();
    QFuture<BuiltBuffer> reading = QtConcurrent::run([build = std::move(build), home]() -> BuiltBuffer {
        BuiltBuffer built;
        try {
            built.buffer = build();
            if (built.buffer)
                built.buffer->moveToThread(home);
        } catch (...) {
            built.error = std::current_exception();
        }
        return built;
    });
    const BuiltBuffer built = co_await reading;
    if (built.error)
        std::rethrow_exception(built.error);
    co_return built.buffer;
}

} // namespace

QCoro::Task<EditableArtifact*> buildBufferOffThread(
    QByteArray bytes, DocumentFormat format, bool prettyPrintJson, std::optional<QString> sourceLanguage)
{
    if (format != DocumentFormat::csv && format != DocumentFormat::xlsx)
        co_return buildBuffer(bytes, format, prettyPrintJson, sourceLanguage);
    std::function<EditableArtifact*()> build
        = [bytes, format]() { return buildBuffer(bytes, format, false, std::nullopt); };
    co_return co_await buildOffThread(std::move(build));
}

QCoro::Task<EditableArtifact*> buildTableOffThread(std::function<QByteArray()> produceBytes)
{
    std::function<EditableArtifact*()> build = [produce = std::move(produceBytes)]() -> EditableArtifact* {
        return CsvBuffer::fromBytes(produce());
    };
    co_return co_await buildOffThread(std::move(build));
}

} // namespace artifact_panel
