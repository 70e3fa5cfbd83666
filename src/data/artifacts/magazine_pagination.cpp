#include "data/artifacts/magazine_pagination.h"

namespace {

int count(const json::Reader& r, const char* key)
{
    return int(r.truncatedInteger(key, 0));
}

template<typename T> QList<T> listOf(const json::Reader& r, const char* key)
{
    QList<T> out;
    const QList<Json> rows = r.objectList(key);
    out.reserve(rows.size());
    int at = 0;
    for (const Json& row : rows) {
        const std::string where = std::string(key) + '[' + std::to_string(at++) + ']';
        out.append(json::within(where, [&] { return T::fromJson(row); }));
    }
    return out;
}

} // namespace

MagazinePaginationPage MagazinePaginationPage::fromJson(const Json& json)
{
    const json::Reader r(json);
    MagazinePaginationPage page;
    page.index = count(r, "index");
    page.side = r.string("side", QStringLiteral("recto"));
    page.master = r.string("master");
    page.ownerKind = r.string("ownerKind");
    page.ownerId = r.optString("ownerId");
    return page;
}

MagazinePaginationStory MagazinePaginationStory::fromJson(const Json& json)
{
    const json::Reader r(json);
    MagazinePaginationStory story;
    story.id = r.string("id");
    story.startPage = count(r, "startPage");
    story.endPage = count(r, "endPage");
    // Read for its kind only: the range is what the client uses.
    (void)r.optTruncatedInteger("pages");
    return story;
}

MagazinePaginationSlot MagazinePaginationSlot::fromJson(const Json& json)
{
    const json::Reader r(json);
    MagazinePaginationSlot slot;
    slot.id = r.string("id");
    slot.page = count(r, "page");
    (void)r.optBoolean("filled");
    return slot;
}

MagazinePaginationInventory MagazinePaginationInventory::fromJson(const Json& json)
{
    const json::Reader r(json);
    return MagazinePaginationInventory { count(r, "slotsTotal"), count(r, "slotsFilled"),
        count(r, "slotsUnfilled") };
}

MagazinePaginationWarning MagazinePaginationWarning::fromJson(const Json& json)
{
    const json::Reader r(json);
    return MagazinePaginationWarning { r.string("code"), r.string("message"), r.optString("ownerId") };
}

MagazinePaginationMap MagazinePaginationMap::fromJson(const Json& json)
{
    const json::Reader r(json);
    MagazinePaginationMap map;
    map.totalPages = count(r, "totalPages");
    map.pages = listOf<MagazinePaginationPage>(r, "pages");
    map.stories = listOf<MagazinePaginationStory>(r, "stories");
    map.spaces = listOf<MagazinePaginationSlot>(r, "slots");
    if (const std::optional<Json> inventory = r.optObject("inventory"))
        map.inventory
            = json::within("inventory", [&] { return MagazinePaginationInventory::fromJson(*inventory); });
    map.warnings = listOf<MagazinePaginationWarning>(r, "warnings");
    return map;
}

std::optional<MagazinePaginationStory> MagazinePaginationMap::storyRange(const QString& storyId) const
{
    for (const MagazinePaginationStory& story : stories)
        if (story.id == storyId)
            return story;
    return std::nullopt;
}

std::optional<MagazinePaginationSlot> MagazinePaginationMap::slotById(const QString& slotId) const
{
    for (const MagazinePaginationSlot& slot : spaces)
        if (slot.id == slotId)
            return slot;
    return std::nullopt;
}

std::optional<QString> MagazinePaginationMap::missingArtwork(const QString& slotId) const
{
    for (const MagazinePaginationWarning& warning : warnings)
        if (warning.code == QLatin1String(slotArtworkMissingCode) && warning.ownerId == slotId)
            return warning.message;
    return std::nullopt;
}

QString MagazineStoryDraft::id() const
{
    return json::lenientString(*_story, "id").value_or(QString());
}

QString MagazineStoryDraft::headline() const
{
    return json::lenientString(*_story, "headline").value_or(QString());
}

std::optional<QString> MagazineStoryDraft::kicker() const
{
    return json::lenientString(*_story, "kicker");
}

std::optional<QString> MagazineStoryDraft::standfirst() const
{
    return json::lenientString(*_story, "standfirst");
}

std::optional<QString> MagazineStoryDraft::byline() const
{
    return json::lenientString(*_story, "byline");
}

QString MagazineStoryDraft::body() const
{
    return json::lenientString(*_story, "body").value_or(QString());
}

QString MagazineStoryDraft::templateName() const
{
    return json::lenientString(*_story, "template").value_or(QString());
}

QList<Json> MagazineStoryDraft::pullQuotes() const
{
    QList<Json> out;
    const Json* quotes = json::find(*_story, "pullQuotes");
    if (!quotes || !quotes->is_array())
        return out;
    for (const Json& quote : *quotes)
        if (quote.is_object())
            out.append(quote);
    return out;
}

Json MagazineStoryDraft::mergedWith(const QString& headline, const QString& kicker, const QString& standfirst,
    const QString& byline, const QString& body, const Json& pullQuotes) const
{
    Json merged = _story->is_object() ? *_story : Json::object();
    const auto optionalText
        = [](const QString& text) { return text.isEmpty() ? Json() : Json(json::toStd(text)); };
    merged["headline"] = json::toStd(headline);
    merged["kicker"] = optionalText(kicker);
    merged["standfirst"] = optionalText(standfirst);
    merged["byline"] = optionalText(byline);
    merged["body"] = json::toStd(body);
    merged["pullQuotes"] = pullQuotes;
    for (auto it = merged.begin(); it != merged.end();) {
        if (it->is_null())
            it = merged.erase(it);
        else
            ++it;
    }
    return merged;
}

QString MagazineSlotDraft::id() const
{
    return json::lenientString(*_slot, "id").value_or(QString());
}

QString MagazineSlotDraft::kind() const
{
    return json::lenientString(*_slot, "kind").value_or(QStringLiteral("ad"));
}

QString MagazineSlotDraft::size() const
{
    return json::lenientString(*_slot, "size").value_or(QStringLiteral("full"));
}

Json MagazineSlotDraft::fill() const
{
    const Json* fill = json::find(*_slot, "fill");
    if (fill && fill->is_object())
        return *fill;
    return Json { { "kind", "unfilled" } };
}

QString MagazineSlotDraft::fillKind() const
{
    const Json* fill = json::find(*_slot, "fill");
    return (fill ? json::lenientString(*fill, "kind") : std::nullopt).value_or(QStringLiteral("unfilled"));
}

Json MagazineSlotDraft::placement() const
{
    const Json* placement = json::find(*_slot, "placement");
    return placement && placement->is_object() ? *placement : Json::object();
}

namespace {

const Json* listIn(const Json& spec, const char* key)
{
    const Json* list = json::find(spec, key);
    return list && list->is_array() ? list : nullptr;
}

} // namespace

QList<MagazineStoryDraft> magazineStories(const Json& spec)
{
    QList<MagazineStoryDraft> out;
    if (const Json* list = listIn(spec, "stories"))
        for (const Json& story : *list)
            if (story.is_object())
                out.append(MagazineStoryDraft(story));
    return out;
}

QList<MagazineSlotDraft> magazineSlots(const Json& spec)
{
    QList<MagazineSlotDraft> out;
    if (const Json* list = listIn(spec, "slots"))
        for (const Json& slot : *list)
            if (slot.is_object())
                out.append(MagazineSlotDraft(slot));
    return out;
}
