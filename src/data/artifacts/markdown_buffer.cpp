#include "data/artifacts/markdown_buffer.h"

#include "base/json.h"

namespace {

QString initialMarkdownText(const QByteArray& bytes, bool prettyPrintJson)
{
    QString text = QString::fromUtf8(bytes);
    if (!prettyPrintJson || text.trimmed().isEmpty())
        return text;
    const std::optional<Json> parsed = json::parse(bytes);
    if (!parsed)
        return text;
    return json::toQString(parsed->dump(2));
}

} // namespace

MarkdownBuffer::MarkdownBuffer(const QByteArray& bytes, QString text, bool prettyPrintJson,
    std::optional<QString> sourceLanguage, QObject* parent)
    : EditableArtifact(bytes, parent)
    , _text(text)
    , _cleanText(std::move(text))
    , _prettyPrintJson(prettyPrintJson)
    , _sourceLanguage(std::move(sourceLanguage))
{ }

MarkdownBuffer* MarkdownBuffer::fromBytes(const QByteArray& bytes, bool prettyPrintJson,
    const std::optional<QString>& sourceLanguage, QObject* parent)
{
    return new MarkdownBuffer(
        bytes, initialMarkdownText(bytes, prettyPrintJson), prettyPrintJson, sourceLanguage, parent);
}

void MarkdownBuffer::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    const bool clean = _text == _cleanText;
    if (!clean && !isDirty())
        markDirty();
    else if (clean && isDirty())
        clearDirty();
    else
        Q_EMIT changed();
}

void MarkdownBuffer::markClean(const std::optional<QByteArray>& newOriginalBytes)
{
    _cleanText = _text;
    EditableArtifact::markClean(newOriginalBytes);
}

void MarkdownBuffer::markSaved(const QByteArray& sent)
{
    _cleanText = QString::fromUtf8(sent);
    setOriginalBytes(sent);
    if (_text == _cleanText)
        clearDirty();
}

void MarkdownBuffer::revertToClean()
{
    if (_text == _cleanText)
        return;
    setText(_cleanText);
    Q_EMIT textReplaced();
}

void MarkdownBuffer::markManuscript(bool manuscript)
{
    if (_isManuscript == manuscript)
        return;
    _isManuscript = manuscript;
    Q_EMIT changed();
}
