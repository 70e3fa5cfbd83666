// The magazine editor's side of the stand-in: one issue ("issue-1") whose
// editable spec holds eight stories, five ad and branding spaces (two
// filled, one whose artwork is missing) and keys the client does not know;
// its layout of sixteen pages (two blank) with warnings; edits that apply
// each operation and answer a new fingerprint and layout; a 409 for an old
// fingerprint; re-themes with and without a design language. The PDF
// export and the upload are the artifact routes'.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

namespace {

using Host = StandInBackend::Host;

struct Issue {
    Json spec;
    int version = 1;
    QString fingerprint() const { return QStringLiteral("issue-fp-%1").arg(version); }
};

Json initialSpec()
{
    Json stories = Json::array();
    const char* headlines[] = { "The spring menu, course by course", "Meet the growers",
        "A week in the kitchen", "Ten dishes under ten minutes", "Letters from our regulars",
        "The wine list, explained", "Behind the bar", "What's next for the terrace" };
    const char* templates[] = { "feature-opener-full-bleed", "two-page-spread", "text-wrap-left",
        "gallery-grid", "news-briefs", "interview-qa", "text-wrap-right", "" };
    for (int i = 0; i < 8; ++i) {
        Json story { { "id", "story-" + std::to_string(i + 1) }, { "headline", headlines[i] },
            { "body", "The story's text, a few paragraphs long." }, { "template", templates[i] },
            { "layoutHints", { { "imageCount", i % 3 } } } };
        if (i % 2 == 0)
            story["kicker"] = "Feature";
        if (i == 0)
            story["pullQuotes"] = Json::array(
                { Json { { "text", "Every plate starts in the field." }, { "attribution", "Head chef" } } });
        stories.push_back(story);
    }
    Json spaces = Json::array({
        Json { { "id", "slot-1" }, { "kind", "ad" }, { "size", "full" }, { "placement", { { "page", 2 } } },
            { "fill", { { "kind", "supplied" }, { "assetId", "up-ad-1" } } } },
        Json { { "id", "slot-2" }, { "kind", "ad" }, { "size", "half-h" },
            { "placement", { { "after", "story-2" } } }, { "fill", { { "kind", "composed" } } } },
        Json { { "id", "slot-3" }, { "kind", "branding" }, { "size", "strip" },
            { "placement", { { "everyNPages", 4 } } } },
        Json { { "id", "slot-4" }, { "kind", "ad" }, { "size", "third" },
            { "placement", { { "after", "story-5" } } },
            { "fill", { { "kind", "supplied" }, { "assetId", "up-missing" } } } },
        Json { { "id", "slot-5" }, { "kind", "ad" }, { "size", "half-v" } },
    });
    return Json { { "schemaVersion", 3 },
        { "issue",
            { { "title", "The Spring Table" }, { "designLanguage", "editorial-classic" },
                { "issueNumber", 12 } } },
        { "stories", stories }, { "slots", spaces }, { "printProfile", { { "bleedMm", 3 } } } };
}

// The pages: cover, contents, letter, the stories two pages each, the
// spaces, two blanks and the back cover, sixteen in all.
Json layoutOf(const Json& spec)
{
    Json pages = Json::array();
    Json stories = Json::array();
    Json slotRows = Json::array();
    int page = 0;
    const auto add = [&](const char* master, const char* kind, const Json& owner) {
        ++page;
        pages.push_back(Json { { "index", page }, { "side", page % 2 ? "recto" : "verso" },
            { "master", master }, { "ownerKind", kind }, { "ownerId", owner } });
    };
    add("cover", "furniture", nullptr);
    add("contents", "furniture", nullptr);
    add("editors-letter", "furniture", nullptr);
    int filled = 0;
    int total = 0;
    const Json& list = spec["stories"];
    for (size_t i = 0; i < list.size() && page < 12; ++i) {
        const int start = page + 1;
        add(i % 3 == 1 ? "photo-essay" : "feature", "story", list[i]["id"]);
        stories.push_back(
            Json { { "id", list[i]["id"] }, { "startPage", start }, { "endPage", page }, { "pages", 1 } });
    }
    for (const Json& slot : spec["slots"]) {
        ++total;
        const bool isFilled = slot.contains("fill") && slot["fill"].value("kind", "unfilled") != "unfilled";
        filled += isFilled ? 1 : 0;
        if (page < 13) {
            add("ad-page", "slot", slot["id"]);
            slotRows.push_back(Json { { "id", slot["id"] }, { "page", page }, { "filled", isFilled } });
        }
    }
    while (page < 15)
        add("blank", "furniture", nullptr);
    add("back-cover", "furniture", nullptr);
    Json warnings = Json::array({ Json { { "code", "story_truncated" },
        { "message", "\"Letters from our regulars\" runs long; its last paragraph moves to the next page." },
        { "ownerId", "story-5" } } });
    for (const Json& slot : spec["slots"])
        if (slot.contains("fill") && slot["fill"].value("assetId", "") == "up-missing")
            warnings.push_back(Json { { "code", "slot_artwork_not_available" },
                { "message", "The artwork for this space could not be found. Upload it again." },
                { "ownerId", slot["id"] } });
    return Json { { "totalPages", page }, { "pages", pages }, { "stories", stories }, { "slots", slotRows },
        { "inventory",
            { { "slotsTotal", total }, { "slotsFilled", filled }, { "slotsUnfilled", total - filled } } },
        { "warnings", warnings }, { "layoutEngine", "stand-in" } };
}

Json* entry(Json& spec, const char* key, const std::string& id)
{
    for (Json& row : spec[key])
        if (row.value("id", "") == id)
            return &row;
    return nullptr;
}

void apply(Json& spec, const Json& op)
{
    const std::string name = op.value("operation", "");
    if (name == "reorder-story") {
        Json& stories = spec["stories"];
        for (size_t i = 0; i < stories.size(); ++i) {
            if (stories[i].value("id", "") == op.value("storyId", "")) {
                Json moved = stories[i];
                stories.erase(stories.begin() + long(i));
                const size_t to
                    = std::min<size_t>(size_t(std::max(0, op.value("toIndex", 0))), stories.size());
                stories.insert(stories.begin() + long(to), moved);
                break;
            }
        }
    } else if (name == "swap-template") {
        if (Json* story = entry(spec, "stories", op.value("storyId", "")))
            (*story)["template"] = op.value("template", "");
    } else if (name == "remove-story") {
        Json& stories = spec["stories"];
        for (auto it = stories.begin(); it != stories.end();)
            it = it->value("id", "") == op.value("storyId", "") ? stories.erase(it) : it + 1;
    } else if (name == "edit-story") {
        if (Json* story = entry(spec, "stories", op.value("storyId", "")))
            *story = op["story"];
    } else if (name == "fill-slot") {
        if (Json* slot = entry(spec, "slots", op.value("slotId", "")))
            (*slot)["fill"] = op["fill"];
    } else if (name == "clear-slot") {
        if (Json* slot = entry(spec, "slots", op.value("slotId", "")))
            (*slot)["fill"] = Json { { "kind", "unfilled" } };
    }
}

} // namespace

void registerMagazineEditorRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(Host::api);
    auto issue = std::make_shared<Issue>();
    issue->spec = initialSpec();
    const auto bound = [&backend, issue] {
        return Json { { "artifactId", "issue-1" }, { "kind", "magazine" },
            { "fileName", "The Spring Table.magazine.html" },
            { "fingerprint", json::toStd(issue->fingerprint()) },
            { "downloadUrl",
                json::toStd(backend.baseUrl(Host::api).toString()
                    + QStringLiteral("/stand-in/media/issue.magazine.html?sig=stand-in")) } };
    };
    const auto saved = [bound, issue] {
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data", { { "boundArtifact", bound() }, { "paginationMap", layoutOf(issue->spec) } } } });
    };

    api.on("GET", QStringLiteral("/documents/:id"), [&backend](const StandInRequest& request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (id != u"issue-1" && id != u"issue-1-spec")
            return StandInReply::passOn();
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        Json record { { "id", json::toStd(id) }, { "fileType", id == u"issue-1" ? "magazine" : "json" },
            { "fileName", id == u"issue-1" ? "The Spring Table.magazine.html" : "issue-1.spec.json" },
            { "processingStatus", "READY" }, { "createdAt", "2026-03-02T09:00:00Z" } };
        if (id == u"issue-1")
            record["metadata"] = Json { { "specFileId", "issue-1-spec" } };
        else
            record["documentUrl"] = json::toStd(backend.baseUrl(Host::api).toString()
                + QStringLiteral("/stand-in/magazine/spec.json?sig=stand-in"));
        return StandInReply::json(200, Json { { "status", "success" }, { "data", record } });
    });
    api.on("GET", QStringLiteral("/stand-in/magazine/spec.json"), [issue](const StandInRequest&) {
        StandInReply reply;
        reply.body = json::dump(issue->spec);
        return reply;
    });
    api.on("POST", QStringLiteral("/documents/magazine/:id/edit"),
        [&backend, issue, saved](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (body.contains("expectedFingerprint")
                && body["expectedFingerprint"] != json::toStd(issue->fingerprint()))
                return StandInReply::error(409, QStringLiteral("stale"),
                    QStringLiteral("This issue changed elsewhere. Reload to get the latest version."));
            if (body.contains("operations") && body["operations"].is_array())
                for (const Json& op : body["operations"])
                    apply(issue->spec, op);
            ++issue->version;
            return saved();
        });
    api.on("POST", QStringLiteral("/documents/magazine/:id/retheme"),
        [&backend, issue, saved](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (body.contains("expectedFingerprint")
                && body["expectedFingerprint"] != json::toStd(issue->fingerprint()))
                return StandInReply::error(409, QStringLiteral("stale"),
                    QStringLiteral("This issue changed elsewhere. Reload to get the latest version."));
            // Without a design language this only reads the current layout.
            if (body.contains("designLanguage")) {
                issue->spec["issue"]["designLanguage"] = body["designLanguage"];
                ++issue->version;
            }
            return saved();
        });
}
