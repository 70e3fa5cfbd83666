#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MarkdownBuffer;
class QPlainTextEdit;
class CodeLineList;

// The colours of the code view's highlighting, by highlighter class.
struct CodeViewPalette {
    QColor root;
    QColor rootBackground;
    QColor comment;
    QColor variable;
    QColor number;
    QColor attribute;
    QColor string;
    QColor title;
    QColor keyword;

    static CodeViewPalette dark();
    static CodeViewPalette light();
};

// A raw text document (JSON, YAML, a log) read as 13-pixel monospace lines
// on a card, each line coloured on its own (nothing
// carries from one line to the next) when it first comes into view.
// Colouring is off for logs and for texts above 300,000 characters. No line
// numbers, selection or copy of its own. Shows the text as of its
// construction or its last refresh().
class CodeNativeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int highlightLimit = 300'000;
    static constexpr int fontPixels = 13;

    explicit CodeNativeView(MarkdownBuffer* buffer, QWidget* parent = nullptr);

    // Splits the buffer's text again when it changed since.
    void refresh();
    const QStringList& lines() const { return _lines; }
    bool highlights() const { return _highlight; }
    QPlainTextEdit* textView() const;
    // Lines coloured so far (they are coloured as they come into view).
    int colouredLines() const;
    QColor cardColor() const;

    // Whether a text in `language` of `length` characters is coloured.
    static bool shouldHighlight(const std::optional<QString>& language, qsizetype length);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QRect cardRect() const;

    QPointer<MarkdownBuffer> _buffer;
    QStringList _lines;
    QString _lastText;
    bool _highlight = false;
    CodeLineList* _view;
};
