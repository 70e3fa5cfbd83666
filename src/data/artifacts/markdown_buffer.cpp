#include "data/artifacts/markdown_buffer.h"

#include "base/json.h"

namespace {

// What indenting `value` (at `depth`) by two spaces a level adds to its
// compact text: a line break and the indent before each element and before
// each closing bracket. Stops counting once past `most`.
qint64 indentingAdds(const Json& value, int depth, qint64 most)
{
    if (!value.is_structured() || value.empty())
        return 0;
    qint64 adds = 1 + 2 * qint64(depth); // before the closing bracket
    for (const Json& element : value) {
        adds += 1 + 2 * qint64(depth + 1) + (value.is_object() ? 1 : 0); // ": " for ":"
        adds += indentingAdds(element, depth + 1, most - adds);
        if (adds > most)
            break;
    }
    return adds;
}

QString initialMarkdownText(const QByteArray& bytes, bool prettyPrintJson)
{
    QString text = QString::fromUtf8(bytes);
    if (!prettyPrintJson || text.trimmed().isEmpty())
        return text;
    const std::optional<Json> parsed = json::parse(bytes);
    if (!parsed)
        return text;
    // Deep nesting indents every element by its depth: a text whose
    // indented form would pass the bound is shown as it came.
    const qint64 most = MarkdownBuffer::maxPrettyGrowth * bytes.size() + MarkdownBuffer::maxPrettyExtraBytes;
    if (qint64(bytes.size()) + indentingAdds(*parsed, 0, most) > most)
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
