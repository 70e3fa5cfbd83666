#include "base/loadable_module.h"
#include "ui/markdown/markdown_parser_api.h"

namespace markdown_parser {

const Api* api()
{
    static const Api* const table = [] {
        const auto fn = reinterpret_cast<ApiFunction>(
            loadable_module::load(QStringLiteral("libvesk_markdown_parser.so"), VESK_MARKDOWN_PARSER_MODULE,
                apiSymbol, QStringLiteral("[Markdown] The markdown parser module could not be loaded")));
        return fn ? fn() : nullptr;
    }();
    return table;
}

namespace {

std::vector<TopLevelBlock> onePlainParagraph(const QByteArray& utf8)
{
    std::vector<TopLevelBlock> out;
    if (utf8.isEmpty())
        return out;
    TopLevelBlock top;
    top.startLine = 1;
    MarkdownBlock paragraph;
    paragraph.text.text = QString::fromUtf8(utf8);
    top.blocks.push_back(std::move(paragraph));
    out.push_back(std::move(top));
    return out;
}

} // namespace

std::vector<TopLevelBlock> parse(const QByteArray& utf8, bool* leftOff)
{
    if (leftOff)
        *leftOff = false;
    if (const Api* table = api())
        return table->parse(utf8, leftOff);
    return onePlainParagraph(utf8);
}

std::vector<TopLevelBlock> plain(const QByteArray& utf8)
{
    if (const Api* table = api())
        return table->plain(utf8);
    return onePlainParagraph(utf8);
}

} // namespace markdown_parser
