#pragma once

#include "data/artifacts/artifact.h"

// The editable text of a markdown, plain-text, JSON or source-code document.
// The editor pushes the text it holds through setText(); typing a change and
// deleting it again makes the buffer clean.
class MarkdownBuffer : public EditableArtifact {
    Q_OBJECT
public:
    // The indented form of a JSON text is at most this many times its bytes,
    // plus maxPrettyExtraBytes; a text whose form would be larger (deep
    // nesting indents every element by its depth) is shown as it came.
    static constexpr qint64 maxPrettyGrowth = 8;
    static constexpr qint64 maxPrettyExtraBytes = 1024 * 1024;

    // Malformed UTF-8 is replaced; with `prettyPrintJson` text that parses as
    // JSON is shown indented by two spaces (within maxPrettyGrowth).
    //
    // The buffer holds the bytes read and their text (2 bytes a character),
    // or the indented text: at most about 3 times the bytes read, or 2 times
    // the indented form's bound. While it reads JSON it also holds the parsed
    // value: the peak is at most about 35 times the bytes read (many empty
    // arrays, or many elements nested deep).
    static MarkdownBuffer* fromBytes(const QByteArray& bytes, bool prettyPrintJson = false,
        const std::optional<QString>& sourceLanguage = std::nullopt, QObject* parent = nullptr);

    QString kind() const override { return QStringLiteral("markdown"); }
    DocumentFormat format() const override { return DocumentFormat::markdown; }
    QByteArray serialize() const override { return _text.toUtf8(); }
    void markClean(const std::optional<QByteArray>& newOriginalBytes = std::nullopt) override;
    // The sent text becomes the clean text, so typing since stays dirty.
    void markSaved(const QByteArray& sent) override;

    const QString& rawMarkdown() const { return _text; }
    // The editor's text changed.
    void setText(const QString& text);
    // Puts the last saved text back.
    void revertToClean();

    bool prettyPrintJson() const { return _prettyPrintJson; }
    const std::optional<QString>& sourceLanguage() const { return _sourceLanguage; }
    const std::optional<bool>& isManuscript() const { return _isManuscript; }
    void markManuscript(bool manuscript);

Q_SIGNALS:
    // The text was replaced from inside the buffer (revertToClean), so an
    // editor showing it must reload it.
    void textReplaced();

private:
    MarkdownBuffer(const QByteArray& bytes, QString text, bool prettyPrintJson,
        std::optional<QString> sourceLanguage, QObject* parent);

    QString _text;
    QString _cleanText;
    bool _prettyPrintJson = false;
    std::optional<QString> _sourceLanguage;
    std::optional<bool> _isManuscript;
};
