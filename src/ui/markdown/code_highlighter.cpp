#include "ui/markdown/code_highlighter.h"
#include "ui/style/fixed_colours.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

enum class Family { cLike, python, ruby, shell, sql, json, yaml, markup, css, diff, dockerfile };

struct Language {
    QString name;
    Family family = Family::cLike;
    QSet<QString> keywords;
    QSet<QString> literals;
    // Keywords after which the next identifier is the name being defined.
    QSet<QString> definers;
    bool slashComments = true; // "//" and "/* */"
    bool hashComments = false; // "#" to the end of the line
    bool backtickStrings = false; // may span lines (JavaScript templates, Go raw strings)
    bool dollarVariables = false;
    bool caseInsensitive = false;
    bool preprocessor = false; // "#include" lines are meta
};

Language makeLanguage(const char* name, Family family = Family::cLike)
{
    Language l;
    l.name = QString::fromLatin1(name);
    l.family = family;
    return l;
}

QSet<QString> words(const char* list)
{
    QSet<QString> out;
    const QStringList parts = QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : parts)
        out.insert(p);
    return out;
}

const QSet<QString>& cLiterals()
{
    static const QSet<QString> s
        = words("true false null nullptr NULL nil undefined this self super NaN Infinity");
    return s;
}

QHash<QString, Language> buildLanguages()
{
    QHash<QString, Language> all;
    auto add = [&all](Language l) { all.insert(l.name, std::move(l)); };

    const QSet<QString> commonDefiners = words("class struct interface enum union namespace trait impl");

    Language c = makeLanguage("c");
    c.keywords
        = words("auto break case char const continue default do double else enum extern float for goto if "
                "inline int long register restrict return short signed sizeof static struct switch typedef "
                "union unsigned void volatile while bool _Bool size_t");
    c.literals = cLiterals();
    c.definers = commonDefiners;
    c.preprocessor = true;
    add(c);

    Language cpp = c;
    cpp.name = QStringLiteral("cpp");
    cpp.keywords
        += words("alignas alignof and asm catch class concept consteval constexpr constinit const_cast "
                 "co_await co_return co_yield decltype delete dynamic_cast explicit export final friend "
                 "mutable namespace new noexcept not operator or override private protected public "
                 "reinterpret_cast requires static_assert static_cast template thread_local throw try "
                 "typeid typename using virtual wchar_t char8_t char16_t char32_t std");
    add(cpp);

    Language java = makeLanguage("java");
    java.keywords
        = words("abstract assert boolean break byte case catch char class const continue default do double "
                "else enum extends final finally float for goto if implements import instanceof int "
                "interface long native new package private protected public return short static strictfp "
                "super switch synchronized throw throws transient try var void volatile while record");
    java.literals = cLiterals();
    java.definers = commonDefiners;
    add(java);

    Language js = makeLanguage("javascript");
    js.keywords
        = words("async await break case catch class const continue debugger default delete do else export "
                "extends finally for from function get if import in instanceof let new of return set static "
                "switch throw try typeof var void while with yield");
    js.literals = cLiterals();
    js.definers = words("class function");
    js.backtickStrings = true;
    add(js);

    Language ts = js;
    ts.name = QStringLiteral("typescript");
    ts.keywords
        += words("abstract any as boolean declare enum implements interface keyof namespace never number "
                 "private protected public readonly string symbol type unknown");
    ts.definers += words("interface type enum namespace");
    add(ts);

    Language go = makeLanguage("go");
    go.keywords
        = words("break case chan const continue default defer else fallthrough for func go goto if import "
                "interface map package range return select struct switch type var string int int64 int32 "
                "uint byte rune float64 error bool any");
    go.literals = words("true false nil iota");
    go.definers = words("func type");
    go.backtickStrings = true;
    add(go);

    Language rust = makeLanguage("rust");
    rust.keywords
        = words("as async await break const continue crate dyn else enum extern fn for if impl in let loop "
                "match mod move mut pub ref return static struct super trait type unsafe use where while "
                "i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize f32 f64 bool char str String Vec "
                "Option Result Some Ok Err");
    rust.literals = words("true false None self Self");
    rust.definers = words("fn struct enum trait impl mod type");
    add(rust);

    Language swift = makeLanguage("swift");
    swift.keywords
        = words("associatedtype break case catch class continue default defer deinit do else enum "
                "extension fallthrough fileprivate for func guard if import in init inout internal let "
                "open operator private protocol public repeat rethrows return static struct subscript "
                "switch throw throws try typealias var where while async await some any");
    swift.literals = words("true false nil self Self super");
    swift.definers = words("class struct enum protocol extension func");
    add(swift);

    Language kotlin = makeLanguage("kotlin");
    kotlin.keywords
        = words("abstract annotation as break by catch class companion const constructor continue data "
                "do else enum external final finally for fun get if import in infix init inline inner "
                "interface internal is lateinit object open operator out override package private "
                "protected public return sealed set super suspend throw try typealias val var vararg "
                "when where while");
    kotlin.literals = words("true false null this");
    kotlin.definers = words("class interface object fun");
    add(kotlin);

    Language cs = makeLanguage("csharp");
    cs.keywords
        = words("abstract as async await base bool break byte case catch char checked class const continue "
                "decimal default delegate do double else enum event explicit extern finally fixed float for "
                "foreach goto if implicit in int interface internal is lock long namespace new object "
                "operator out override params private protected public readonly record ref return sbyte "
                "sealed short sizeof stackalloc static string struct switch throw try typeof uint ulong "
                "unchecked unsafe ushort using var virtual void volatile while");
    cs.literals = words("true false null this");
    cs.definers = commonDefiners;
    add(cs);

    Language dart = makeLanguage("dart");
    dart.keywords
        = words("abstract as assert async await break case catch class const continue covariant default "
                "deferred do dynamic else enum export extends extension external factory final finally "
                "for get if implements import in interface is late library mixin new on operator part "
                "required rethrow return set show static super switch sync throw try typedef var void "
                "while with yield int double String bool List Map Future");
    dart.literals = cLiterals();
    dart.definers = words("class enum mixin extension typedef");
    add(dart);

    Language php = makeLanguage("php");
    php.keywords
        = words("abstract and array as break callable case catch class clone const continue declare "
                "default do echo else elseif empty enddeclare endfor endforeach endif endswitch endwhile "
                "extends final finally fn for foreach function global goto if implements include "
                "instanceof insteadof interface isset list match namespace new or print private "
                "protected public readonly require return static switch throw trait try unset use var "
                "while xor yield");
    php.literals = words("true false null TRUE FALSE NULL");
    php.definers = words("class function interface trait");
    php.hashComments = true;
    php.dollarVariables = true;
    add(php);

    Language py = makeLanguage("python", Family::python);
    py.keywords
        = words("and as assert async await break class continue def del elif else except finally for from "
                "global if import in is lambda nonlocal not or pass raise return try while with yield match "
                "case print");
    py.literals = words("True False None self cls");
    py.definers = words("def class");
    py.slashComments = false;
    py.hashComments = true;
    add(py);

    Language rb = makeLanguage("ruby", Family::ruby);
    rb.keywords
        = words("alias and begin break case class def defined? do else elsif end ensure for if in module "
                "next not or redo require rescue retry return super then undef unless until when while "
                "yield attr_accessor attr_reader puts");
    rb.literals = words("true false nil self");
    rb.definers = words("def class module");
    rb.slashComments = false;
    rb.hashComments = true;
    add(rb);

    Language sh = makeLanguage("shell", Family::shell);
    sh.keywords
        = words("if then else elif fi for while until do done case esac in function select return exit "
                "export local readonly declare unset set shift source alias echo printf cd sudo");
    sh.slashComments = false;
    sh.hashComments = true;
    sh.dollarVariables = true;
    add(sh);

    Language sql = makeLanguage("sql", Family::sql);
    sql.keywords
        = words("select from where and or not insert into values update set delete create table drop alter "
                "add column index view join inner left right outer full cross on as group by order having "
                "limit offset distinct union all exists in is like between case when then else end "
                "primary key foreign references default unique check constraint returning with asc desc "
                "count sum avg min max integer int varchar text boolean date timestamp serial begin commit "
                "rollback");
    sql.literals = words("null true false");
    sql.slashComments = false;
    sql.caseInsensitive = true;
    add(sql);

    Language json = makeLanguage("json", Family::json);
    json.literals = words("true false null");
    add(json);

    Language yaml = makeLanguage("yaml", Family::yaml);
    yaml.literals = words("true false null yes no on off ~ True False Null");
    yaml.slashComments = false;
    yaml.hashComments = true;
    add(yaml);

    Language xml = makeLanguage("xml", Family::markup);
    xml.slashComments = false;
    add(xml);

    Language css = makeLanguage("css", Family::css);
    add(css);

    Language diff = makeLanguage("diff", Family::diff);
    diff.slashComments = false;
    add(diff);

    Language docker = makeLanguage("dockerfile", Family::dockerfile);
    docker.keywords
        = words("FROM RUN CMD LABEL EXPOSE ENV ADD COPY ENTRYPOINT VOLUME USER WORKDIR ARG ONBUILD "
                "STOPSIGNAL HEALTHCHECK SHELL AS");
    docker.slashComments = false;
    docker.hashComments = true;
    docker.dollarVariables = true;
    add(docker);

    return all;
}

const QHash<QString, Language>& languages()
{
    static const QHash<QString, Language> all = buildLanguages();
    return all;
}

const QHash<QString, QString>& aliases()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        auto alias = [&m](const char* canonical, const char* list) {
            for (const QString& a : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                m.insert(a, QString::fromLatin1(canonical));
        };
        alias("c", "c h");
        alias("cpp", "cpp c++ cc cxx hpp hh hxx cplusplus");
        alias("java", "java");
        alias("javascript", "javascript js jsx mjs cjs node");
        alias("typescript", "typescript ts tsx");
        alias("go", "go golang");
        alias("rust", "rust rs");
        alias("swift", "swift");
        alias("kotlin", "kotlin kt kts");
        alias("csharp", "csharp cs c# dotnet");
        alias("dart", "dart flutter");
        alias("php", "php");
        alias("python", "python py python3 py3 gyp");
        alias("ruby", "ruby rb gemfile");
        alias("shell", "shell sh bash zsh ksh fish console shellsession terminal powershell ps1 bat cmd");
        alias("sql", "sql mysql postgres postgresql psql sqlite plsql tsql");
        alias("json", "json json5 jsonc geojson webmanifest");
        alias("yaml", "yaml yml");
        alias("xml", "xml html htm xhtml svg vue plist xaml rss atom");
        alias("css", "css scss sass less");
        alias("diff", "diff patch");
        alias("dockerfile", "dockerfile docker containerfile");
        return m;
    }();
    return map;
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Line states carried from one line to the next.
enum State : int {
    normal = 0,
    blockComment = 1,
    tripleDouble = 2,
    tripleSingle = 3,
    backtick = 4,
    markupComment = 5,
};

class LineScanner {
public:
    LineScanner(const Language& lang, const QString& text, int lineStart, int lineEnd, QList<CodeToken>& out)
        : _lang(lang)
        , _s(text)
        , _begin(lineStart)
        , _end(lineEnd)
        , _out(out)
    { }

    int run(int state)
    {
        int i = _begin;
        switch (_lang.family) {
        case Family::diff:
            return diffLine();
        case Family::markup:
            return markupLine(state);
        default:
            break;
        }
        i = resume(state, i);
        if (i < 0)
            return state; // the whole line continued the open construct
        return scan(i);
    }

private:
    void push(int from, int to, CodeTokenKind kind)
    {
        if (to > from)
            _out.append(CodeToken { from, to - from, kind });
    }

    bool at(int i, const char* lit) const
    {
        for (int k = 0; lit[k]; ++k) {
            if (i + k >= _end || _s.at(i + k) != QLatin1Char(lit[k]))
                return false;
        }
        return true;
    }

    // Marks from `from` through the closing mark found at `close` (`closeLength`
    // characters) as `kind`, or the rest of the line when `close` is -1;
    // returns where scanning goes on, or -1 when the construct stays open.
    int spanTo(int from, int close, int closeLength, CodeTokenKind kind)
    {
        if (close < 0) {
            push(from, _end, kind);
            return -1;
        }
        push(from, close + closeLength, kind);
        return close + closeLength;
    }

    // Continues a construct left open by the previous line; returns where
    // normal scanning resumes, or -1 when the construct is still open at the
    // end of this line.
    int resume(int state, int i)
    {
        switch (state) {
        case blockComment:
            return spanTo(i, find("*/", i), 2, CodeTokenKind::comment);
        case tripleDouble:
        case tripleSingle:
            return spanTo(i, find(state == tripleDouble ? "\"\"\"" : "'''", i), 3, CodeTokenKind::string);
        case backtick:
            return spanTo(i, findUnescaped(QLatin1Char('`'), i), 1, CodeTokenKind::string);
        default:
            return i;
        }
    }

    int find(const char* lit, int from) const
    {
        for (int i = from; i < _end; ++i) {
            if (at(i, lit))
                return i;
        }
        return -1;
    }

    int findUnescaped(QChar quote, int from) const
    {
        for (int i = from; i < _end; ++i) {
            const QChar c = _s.at(i);
            if (c == QLatin1Char('\\')) {
                ++i;
                continue;
            }
            if (c == quote)
                return i;
        }
        return -1;
    }

    // End of a single-line string opened at `i` (exclusive).
    int stringEnd(int i) const
    {
        const QChar quote = _s.at(i);
        const int close = findUnescaped(quote, i + 1);
        return close < 0 ? _end : close + 1;
    }

    int numberEnd(int i) const
    {
        int j = i;
        if (at(j, "0x") || at(j, "0X") || at(j, "0b") || at(j, "0B"))
            j += 2;
        while (j < _end
            && (_s.at(j).isLetterOrNumber() || _s.at(j) == QLatin1Char('_') || _s.at(j) == QLatin1Char('.')))
            ++j;
        return j;
    }

    bool isKeyword(const QString& word) const
    {
        if (_lang.caseInsensitive)
            return _lang.keywords.contains(word.toLower());
        return _lang.keywords.contains(word);
    }
    bool isLiteral(const QString& word) const
    {
        if (_lang.caseInsensitive)
            return _lang.literals.contains(word.toLower());
        return _lang.literals.contains(word);
    }

    int nextNonSpace(int i) const
    {
        while (i < _end && (_s.at(i) == QLatin1Char(' ') || _s.at(i) == QLatin1Char('\t')))
            ++i;
        return i;
    }

    int scan(int i)
    {
        bool expectTitle = false;
        bool lineStart = true;
        // Key position for YAML ("key:" at the start of the line).
        if (_lang.family == Family::yaml)
            i = yamlKey(i);
        if (_lang.family == Family::dockerfile) {
            const int j = nextNonSpace(i);
            int k = j;
            while (k < _end && isIdentPart(_s.at(k)))
                ++k;
            if (k > j && _lang.keywords.contains(_s.mid(j, k - j).toUpper())) {
                push(j, k, CodeTokenKind::keyword);
                i = k;
            }
        }
        while (i < _end) {
            const QChar c = _s.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            const bool first = lineStart;
            lineStart = false;
            // Comments.
            if (_lang.slashComments && at(i, "//")) {
                push(i, _end, CodeTokenKind::comment);
                return normal;
            }
            if ((_lang.slashComments || _lang.family == Family::sql) && at(i, "/*")) {
                i = spanTo(i, find("*/", i + 2), 2, CodeTokenKind::comment);
                if (i < 0)
                    return blockComment;
                continue;
            }
            if (_lang.preprocessor && first && c == QLatin1Char('#')) {
                push(i, _end, CodeTokenKind::keyword);
                return normal;
            }
            if (_lang.hashComments && c == QLatin1Char('#')
                && !(_lang.family == Family::shell && i > _begin && !_s.at(i - 1).isSpace())) {
                push(i, _end, CodeTokenKind::comment);
                return normal;
            }
            if (_lang.family == Family::sql && at(i, "--")) {
                push(i, _end, CodeTokenKind::comment);
                return normal;
            }
            // Strings.
            if (_lang.family == Family::python && (at(i, "\"\"\"") || at(i, "'''"))) {
                const bool dbl = c == QLatin1Char('"');
                i = spanTo(i, find(dbl ? "\"\"\"" : "'''", i + 3), 3, CodeTokenKind::string);
                if (i < 0)
                    return dbl ? tripleDouble : tripleSingle;
                continue;
            }
            if (c == QLatin1Char('`') && _lang.backtickStrings) {
                i = spanTo(i, findUnescaped(QLatin1Char('`'), i + 1), 1, CodeTokenKind::string);
                if (i < 0)
                    return backtick;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                if (c == QLatin1Char('\'') && _lang.name == QLatin1String("rust") && isRustLifetime(i)) {
                    ++i;
                    continue;
                }
                const int end = stringEnd(i);
                CodeTokenKind kind = CodeTokenKind::string;
                if (_lang.family == Family::json && nextNonSpace(end) < _end
                    && _s.at(nextNonSpace(end)) == QLatin1Char(':'))
                    kind = CodeTokenKind::attribute;
                push(i, end, kind);
                i = end;
                continue;
            }
            // Variables.
            if (_lang.dollarVariables && c == QLatin1Char('$')) {
                int j = i + 1;
                if (j < _end && _s.at(j) == QLatin1Char('{')) {
                    const int close = _s.indexOf(QLatin1Char('}'), j);
                    j = (close < 0 || close >= _end) ? _end : close + 1;
                } else {
                    while (j < _end
                        && (isIdentPart(_s.at(j)) || _s.at(j) == QLatin1Char('?')
                            || _s.at(j) == QLatin1Char('@') || _s.at(j) == QLatin1Char('#')))
                        ++j;
                }
                push(i, j, CodeTokenKind::variable);
                i = j;
                continue;
            }
            // CSS.
            if (_lang.family == Family::css) {
                if (c == QLatin1Char('@')) {
                    const int j = cssNameEnd(i + 1);
                    push(i, j, CodeTokenKind::keyword);
                    i = j;
                    continue;
                }
                if (c == QLatin1Char('#') && i + 1 < _end && _s.at(i + 1).isLetterOrNumber()) {
                    const int j = cssNameEnd(i + 1);
                    push(i, j, CodeTokenKind::number);
                    i = j;
                    continue;
                }
                if (isIdentStart(c) || c == QLatin1Char('-')) {
                    const int j = cssNameEnd(i);
                    const int after = nextNonSpace(j);
                    if (after < _end && _s.at(after) == QLatin1Char(':') && !inSelector(i))
                        push(i, j, CodeTokenKind::attribute);
                    else if (inSelector(i))
                        push(i, j, CodeTokenKind::title);
                    i = j;
                    continue;
                }
                if (c == QLatin1Char('.') && i + 1 < _end && isIdentStart(_s.at(i + 1)) && inSelector(i)) {
                    const int j = cssNameEnd(i + 1);
                    push(i, j, CodeTokenKind::title);
                    i = j;
                    continue;
                }
            }
            // Numbers.
            if (c.isDigit()
                || (c == QLatin1Char('-') && i + 1 < _end && _s.at(i + 1).isDigit()
                    && (_lang.family == Family::json || _lang.family == Family::yaml))) {
                if (i > _begin && isIdentPart(_s.at(i - 1))) {
                    ++i;
                    continue;
                }
                const int end = numberEnd(c == QLatin1Char('-') ? i + 1 : i);
                push(i, end, CodeTokenKind::number);
                i = end;
                continue;
            }
            // Words.
            if (isIdentStart(c) || (c == QLatin1Char('@') && _lang.family == Family::python)) {
                int j = i + 1;
                while (j < _end
                    && (isIdentPart(_s.at(j))
                        || (_lang.family == Family::ruby && _s.at(j) == QLatin1Char('?'))))
                    ++j;
                if (c == QLatin1Char('@')) {
                    push(i, j, CodeTokenKind::keyword); // decorator
                    i = j;
                    continue;
                }
                const QString word = _s.mid(i, j - i);
                if (expectTitle) {
                    push(i, j, CodeTokenKind::title);
                    expectTitle = false;
                } else if (isKeyword(word)) {
                    push(i, j, CodeTokenKind::keyword);
                    if (_lang.definers.contains(word))
                        expectTitle = true;
                } else if (isLiteral(word)) {
                    push(i, j, CodeTokenKind::number);
                } else if (_lang.family != Family::json && _lang.family != Family::yaml
                    && _lang.family != Family::shell && _lang.family != Family::sql
                    && _lang.family != Family::dockerfile) {
                    const int after = nextNonSpace(j);
                    if (after < _end && _s.at(after) == QLatin1Char('('))
                        push(i, j, CodeTokenKind::title);
                }
                i = j;
                continue;
            }
            if (c == QLatin1Char(':') && _lang.family == Family::ruby && i + 1 < _end
                && isIdentStart(_s.at(i + 1))) {
                int j = i + 1;
                while (j < _end && isIdentPart(_s.at(j)))
                    ++j;
                push(i, j, CodeTokenKind::string); // symbol
                i = j;
                continue;
            }
            ++i;
        }
        return normal;
    }

    // End of a CSS name ("font-size", "#fff", "@media") running from `j`.
    int cssNameEnd(int j) const
    {
        while (j < _end && (isIdentPart(_s.at(j)) || _s.at(j) == QLatin1Char('-')))
            ++j;
        return j;
    }

    bool isRustLifetime(int i) const
    {
        // 'a (a lifetime) rather than 'a' (a character).
        return i + 2 < _end && isIdentStart(_s.at(i + 1)) && _s.at(i + 2) != QLatin1Char('\'');
    }

    // Whether `i` lies in a CSS selector: no "{" or ":" between the line's
    // start and `i`, and the line is not inside a rule body ("prop: value").
    bool inSelector(int i) const
    {
        for (int k = _begin; k < i; ++k) {
            if (_s.at(k) == QLatin1Char(':') || _s.at(k) == QLatin1Char('{'))
                return false;
        }
        const int brace = _s.indexOf(QLatin1Char('{'), i);
        return brace >= 0 && brace < _end;
    }

    int yamlKey(int i)
    {
        int j = nextNonSpace(i);
        if (j < _end && _s.at(j) == QLatin1Char('-') && j + 1 < _end && _s.at(j + 1) == QLatin1Char(' '))
            j = nextNonSpace(j + 1);
        int k = j;
        while (k < _end && _s.at(k) != QLatin1Char(':') && _s.at(k) != QLatin1Char('#')
            && _s.at(k) != QLatin1Char('"') && _s.at(k) != QLatin1Char('\''))
            ++k;
        if (k < _end && k > j && _s.at(k) == QLatin1Char(':')
            && (k + 1 == _end || _s.at(k + 1) == QLatin1Char(' '))) {
            push(j, k, CodeTokenKind::attribute);
            return k + 1;
        }
        return i;
    }

    int diffLine()
    {
        if (_end == _begin)
            return normal;
        const QChar c = _s.at(_begin);
        if (at(_begin, "@@"))
            push(_begin, _end, CodeTokenKind::title);
        else if (at(_begin, "+++") || at(_begin, "---") || at(_begin, "diff ") || at(_begin, "index "))
            push(_begin, _end, CodeTokenKind::keyword);
        else if (c == QLatin1Char('+'))
            push(_begin, _end, CodeTokenKind::string);
        else if (c == QLatin1Char('-'))
            push(_begin, _end, CodeTokenKind::variable);
        return normal;
    }

    int markupLine(int state)
    {
        int i = _begin;
        if (state == markupComment) {
            i = spanTo(i, find("-->", i), 3, CodeTokenKind::comment);
            if (i < 0)
                return markupComment;
        }
        while (i < _end) {
            if (at(i, "<!--")) {
                i = spanTo(i, find("-->", i + 4), 3, CodeTokenKind::comment);
                if (i < 0)
                    return markupComment;
                continue;
            }
            const QChar c = _s.at(i);
            if (c == QLatin1Char('<')) {
                int j = i + 1;
                if (j < _end
                    && (_s.at(j) == QLatin1Char('/') || _s.at(j) == QLatin1Char('?')
                        || _s.at(j) == QLatin1Char('!')))
                    ++j;
                const int nameStart = j;
                while (j < _end
                    && (isIdentPart(_s.at(j)) || _s.at(j) == QLatin1Char('-') || _s.at(j) == QLatin1Char(':')
                        || _s.at(j) == QLatin1Char('.')))
                    ++j;
                push(nameStart, j, CodeTokenKind::variable);
                i = tagBody(j);
                continue;
            }
            if (c == QLatin1Char('&')) {
                const int semi = _s.indexOf(QLatin1Char(';'), i);
                if (semi > i && semi < _end && semi - i < 12) {
                    push(i, semi + 1, CodeTokenKind::number);
                    i = semi + 1;
                    continue;
                }
            }
            ++i;
        }
        return normal;
    }

    // Attributes of a tag up to its ">" (or the line's end).
    int tagBody(int i)
    {
        while (i < _end) {
            const QChar c = _s.at(i);
            if (c == QLatin1Char('>'))
                return i + 1;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const int end = stringEnd(i);
                push(i, end, CodeTokenKind::string);
                i = end;
                continue;
            }
            if (isIdentStart(c)) {
                int j = i;
                while (j < _end
                    && (isIdentPart(_s.at(j)) || _s.at(j) == QLatin1Char('-')
                        || _s.at(j) == QLatin1Char(':')))
                    ++j;
                push(i, j, CodeTokenKind::attribute);
                i = j;
                continue;
            }
            ++i;
        }
        return i;
    }

    const Language& _lang;
    const QString& _s;
    int _begin;
    int _end;
    QList<CodeToken>& _out;
};

} // namespace

QColor CodeHighlightTheme::colourFor(CodeTokenKind kind) const
{
    switch (kind) {
    case CodeTokenKind::plain:
        return plain;
    case CodeTokenKind::comment:
        return comment;
    case CodeTokenKind::keyword:
        return keyword;
    case CodeTokenKind::string:
        return string;
    case CodeTokenKind::number:
        return number;
    case CodeTokenKind::title:
        return title;
    case CodeTokenKind::variable:
        return variable;
    case CodeTokenKind::attribute:
        return attribute;
    }
    return plain;
}

namespace {

CodeHighlightTheme themeOf(const SyntaxPalette& s)
{
    CodeHighlightTheme t;
    t.comment = QColor::fromRgba(s.comment);
    t.keyword = QColor::fromRgba(s.keyword);
    t.string = QColor::fromRgba(s.string);
    t.number = QColor::fromRgba(s.number);
    t.title = QColor::fromRgba(s.title);
    t.variable = QColor::fromRgba(s.variable);
    t.attribute = QColor::fromRgba(s.attribute);
    return t;
}

} // namespace

CodeHighlightTheme CodeHighlightTheme::a11yLight()
{
    return themeOf(SyntaxPalettes::light);
}

CodeHighlightTheme CodeHighlightTheme::a11yDark()
{
    return themeOf(SyntaxPalettes::dark);
}

QString CodeHighlighter::canonicalLanguage(const QString& fenceLanguage)
{
    // The info string's first word names the language ("python title=x").
    const QString word = fenceLanguage.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    if (word.isEmpty())
        return {};
    return aliases().value(word);
}

QList<CodeToken> CodeHighlighter::tokenize(const QString& code, const QString& fenceLanguage)
{
    QList<CodeToken> tokens;
    const QString name = canonicalLanguage(fenceLanguage);
    if (name.isEmpty())
        return tokens;
    const Language& lang = languages()[name];
    int state = normal;
    int lineStart = 0;
    const int size = int(code.size());
    while (lineStart <= size) {
        int lineEnd = int(code.indexOf(QLatin1Char('\n'), lineStart));
        if (lineEnd < 0)
            lineEnd = size;
        if (lineEnd - lineStart <= maxLineLength) {
            LineScanner scanner(lang, code, lineStart, lineEnd, tokens);
            state = scanner.run(state);
        } else {
            state = normal;
        }
        lineStart = lineEnd + 1;
    }
    return tokens;
}
