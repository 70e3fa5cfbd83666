#include "features/magazine_editor/magazine_rules.h"

namespace magazine_rules {

const QList<Choice>& storyTemplates()
{
    static const QList<Choice> rows {
        { "feature-opener-full-bleed", "Feature opener — full-bleed image" },
        { "feature-opener-half", "Feature opener — half image" },
        { "two-page-spread", "Two-page spread" },
        { "text-wrap-left", "Text with image — wrap left" },
        { "text-wrap-right", "Text with image — wrap right" },
        { "gallery-grid", "Photo gallery grid" },
        { "interview-qa", "Interview (Q&A)" },
        { "news-briefs", "Short news briefs" },
    };
    return rows;
}

QString templateLabel(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("Template");
    for (const Choice& choice : storyTemplates())
        if (value == QLatin1String(choice.value))
            return QString::fromUtf8(choice.label);
    return value;
}

const QList<Choice>& designLanguages()
{
    static const QList<Choice> rows {
        { "editorial-classic", "Editorial classic" },
        { "modern-grid", "Modern grid" },
    };
    return rows;
}

QString currentDesignLanguage(const Json& spec)
{
    const Json* issue = json::find(spec, "issue");
    return (issue ? json::lenientString(*issue, "designLanguage") : std::nullopt)
        .value_or(QStringLiteral("editorial-classic"));
}

QString issueTitle(const Json& spec, const QString& artifactTitle)
{
    const Json* issue = json::find(spec, "issue");
    return (issue ? json::lenientString(*issue, "title") : std::nullopt).value_or(artifactTitle);
}

std::optional<QString> storyPagesText(const std::optional<MagazinePaginationStory>& range)
{
    if (!range)
        return std::nullopt;
    if (range->startPage == range->endPage)
        return QStringLiteral("Page %1").arg(range->startPage);
    return QStringLiteral("Pages %1–%2").arg(range->startPage).arg(range->endPage);
}

const Json* storyById(const Json& spec, const QString& id)
{
    const Json* stories = json::find(spec, "stories");
    if (!stories || !stories->is_array())
        return nullptr;
    for (const Json& story : *stories)
        if (story.is_object() && json::lenientString(story, "id").value_or(QString()) == id)
            return &story;
    return nullptr;
}

QString prettifyMaster(const QString& master)
{
    if (master == u"cover")
        return QStringLiteral("Cover");
    if (master == u"contents")
        return QStringLiteral("Contents");
    if (master == u"editors-letter")
        return QStringLiteral("Editor's letter");
    if (master == u"back-cover")
        return QStringLiteral("Back cover");
    if (master.isEmpty())
        return QStringLiteral("Page");
    QStringList pieces = master.split(u'-');
    for (QString& piece : pieces)
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    return pieces.join(u' ');
}

QString pageLabel(const MagazinePaginationPage& page, const Json& spec)
{
    if (page.isBlank())
        return QStringLiteral("Blank page");
    if (page.ownerKind == u"story") {
        const Json* story = page.ownerId ? storyById(spec, *page.ownerId) : nullptr;
        return story ? MagazineStoryDraft(*story).headline() : QStringLiteral("Story");
    }
    if (page.ownerKind == u"slot")
        return QStringLiteral("Ad space");
    return prettifyMaster(page.master);
}

QString describePlacement(const Json& placement, const Json& spec)
{
    if (!placement.is_object())
        return QString();
    if (placement.contains("after")) {
        const Json* story = nullptr;
        if (const std::optional<QString> id = json::lenientString(placement, "after"))
            story = storyById(spec, *id);
        if (!story)
            return QStringLiteral("After a story");
        return QStringLiteral("After \"") + MagazineStoryDraft(*story).headline() + u'"';
    }
    if (placement.contains("page"))
        return QStringLiteral("On page ") + json::printed(placement["page"]);
    if (placement.contains("everyNPages"))
        return QStringLiteral("Every ") + json::printed(placement["everyNPages"]) + QStringLiteral(" pages");
    return QString();
}

QString sizeLabel(const QString& size)
{
    static const QList<Choice> rows { { "full", "Full page" }, { "half-h", "Half page (wide)" },
        { "half-v", "Half page (tall)" }, { "third", "Third of a page" }, { "strip", "Strip" } };
    for (const Choice& row : rows)
        if (size == QLatin1String(row.value))
            return QString::fromUtf8(row.label);
    return size;
}

QString kindLabel(const QString& kind)
{
    return kind == u"branding" ? QStringLiteral("Branding space") : QStringLiteral("Ad space");
}

std::variant<Json, StoryFormRefusal> editedStory(const Json& story, const StoryFormFields& fields)
{
    const QString headline = fields.headline.trimmed();
    if (headline.isEmpty())
        return StoryFormRefusal { QStringLiteral("Add a headline"),
            QStringLiteral("Every story needs one.") };
    Json quotes = Json::array();
    for (const StoryFormFields::Quote& quote : fields.pullQuotes) {
        const QString text = quote.text.trimmed();
        if (text.isEmpty())
            continue;
        Json row { { "text", json::toStd(text) } };
        const QString attribution = quote.attribution.trimmed();
        if (!attribution.isEmpty())
            row["attribution"] = json::toStd(attribution);
        quotes.push_back(std::move(row));
    }
    return MagazineStoryDraft(story).mergedWith(headline, fields.kicker.trimmed(),
        fields.standfirst.trimmed(), fields.byline.trimmed(), fields.body, quotes);
}

int reorderTarget(int oldIndex, int newIndex)
{
    return newIndex > oldIndex ? newIndex - 1 : newIndex;
}

int storyDropIndex(const QList<std::pair<int, int>>& rows, int y)
{
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto [top, bottom] = rows.at(i);
        // Above this row (its gap included) or on its upper half: before it.
        if (y < top + (bottom - top + 1) / 2)
            return i;
    }
    return int(rows.size());
}

} // namespace magazine_rules
