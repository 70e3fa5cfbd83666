#pragma once

#include <QColor>
#include <QList>
#include <QString>

// What a token of code is, as far as the highlighting palettes tell apart.
enum class CodeTokenKind {
    plain,
    comment, // comments and quotes
    keyword, // keywords, preprocessor and meta lines
    string, // string and character literals
    number, // numbers and literals (true, null, ...)
    title, // names being defined or called
    variable, // variables, markup tags
    attribute, // object keys, markup attributes, style properties
};

struct CodeToken {
    int start = 0;
    int length = 0;
    CodeTokenKind kind = CodeTokenKind::plain;
    bool operator==(const CodeToken&) const = default;
};

// The colours of a highlighting palette; `plain` invalid means "the code
// block's own text colour".
struct CodeHighlightTheme {
    QColor plain;
    QColor comment;
    QColor keyword;
    QColor string;
    QColor number;
    QColor title;
    QColor variable;
    QColor attribute;

    QColor colourFor(CodeTokenKind kind) const;

    static CodeHighlightTheme a11yLight();
    static CodeHighlightTheme a11yDark();
};

// A small line-based tokenizer for the languages code fences name most:
// C, C++, C#, Java, JavaScript, TypeScript, Go, Rust, Swift, Kotlin, Dart,
// PHP, Python, Ruby, shell, SQL, JSON, YAML, HTML/XML, CSS, Dockerfile and
// diffs. Like QSyntaxHighlighter it carries a state from one line to the
// next (open block comments, multi-line strings). A fence that names no
// language or an unknown one gets no highlighting.
class CodeHighlighter {
public:
    // The canonical name of a fence language ("js" -> "javascript"), empty
    // when it is not one of the languages above.
    static QString canonicalLanguage(const QString& fenceLanguage);
    static bool supports(const QString& fenceLanguage) { return !canonicalLanguage(fenceLanguage).isEmpty(); }

    // Tokens of `code` (positions index into `code`), without plain runs.
    // An unsupported language gives no tokens. Lines longer than
    // `maxLineLength` characters are left plain so that a pathological
    // block cannot stall the UI.
    static QList<CodeToken> tokenize(const QString& code, const QString& fenceLanguage);

    static constexpr int maxLineLength = 4000;
};
