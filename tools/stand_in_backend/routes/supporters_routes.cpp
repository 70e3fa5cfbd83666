// The supporter network: about forty-five supporters of the owner of every
// level and status (messages, skills, tags, join dates over two years,
// level counts in the metadata, level and tag filters), the tag catalogue
// and tag edits; the owner starts without a card and generating one gives
// a bare base64 QR picture, a slug and a link; a second leader's card with
// a data-URL QR, found by id and by slug (404 for unknown ones); the
// pledge, refusing a repeat with "already supporting"; relationship update
// and withdrawal (addressed by the leader's id); status changes; and the
// leaders the supporter account supports (the owner, and one without avatar
// or introduction). Changes live in memory for the life of the backend.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Leader {
    std::string id;
    std::string name;
    std::string email;
    std::string avatar; // empty: none
    std::string introduction; // empty: none
};

struct SupportersStore {
    std::vector<Json> relations; // every relation, with "supporter" and "tags"
    std::map<std::string, Json> cards; // by leader id
    std::vector<Leader> leaders;
    int nextId = 5000;
    std::function<std::string()> origin; // the API host's address, known once it listens
};

// A leader's avatar address: one starting with "/" is on the stand-in's API host.
std::string avatarOf(const SupportersStore& store, const Leader& leader)
{
    if (leader.avatar.empty() || leader.avatar.front() != '/' || !store.origin)
        return leader.avatar;
    return store.origin() + leader.avatar;
}

std::string isoDaysAgo(int days, int hours = 0)
{
    return QDateTime::currentDateTimeUtc()
        .addDays(-days)
        .addSecs(-hours * 3600)
        .toString(Qt::ISODateWithMs)
        .toStdString();
}

// The owner's avatar: a round face in warm tones on a teal ground, as PNG.
QByteArray ownerAvatarPng()
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(QColor(0x2f, 0x7f, 0x86));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x2a, 0x22)); // hair
    p.drawEllipse(QRectF(38, 22, 84, 92));
    p.setBrush(QColor(0xe8, 0xb9, 0x94)); // face
    p.drawEllipse(QRectF(48, 38, 64, 74));
    p.setBrush(QColor(0xf4, 0xe9, 0xd8)); // shoulders
    p.drawEllipse(QRectF(18, 112, 124, 110));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A QR-like square pattern as base64 PNG (the stand-in has no QR encoder).
std::string qrPicture(const std::string& seed)
{
    const int cells = 25;
    QImage image(cells * 8, cells * 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    uint hash = qHash(QString::fromStdString(seed));
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            hash = hash * 1103515245u + 12345u;
            const bool finder = (x < 7 && y < 7) || (x >= cells - 7 && y < 7) || (x < 7 && y >= cells - 7);
            bool dark = (hash >> 16) & 1;
            if (finder) {
                const int fx = x >= cells - 7 ? x - (cells - 7) : x;
                const int fy = y >= cells - 7 ? y - (cells - 7) : y;
                dark = fx == 0 || fy == 0 || fx == 6 || fy == 6 || (fx >= 2 && fx <= 4 && fy >= 2 && fy <= 4);
            }
            if (dark)
                p.fillRect(x * 8, y * 8, 8, 8, Qt::black);
        }
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

void seed(SupportersStore& store)
{
    store.leaders = {
        { "user-owner", "Olivia Owner", "owner@vesk.local", "/stand-in/supporters/avatar-owner.png",
            "Baking in Pune since 2019: sourdough every morning and coffee from our own roast." },
        { "leader-noor", "Noor Haddad", "noor@vesk.local", "", "" },
    };
    static const char* const first[] = { "Asha", "Ravi", "Meera", "Karan", "Priya", "Vikram", "Neha", "Arjun",
        "Divya", "Rahul", "Sana", "Imran", "Lakshmi", "Joseph", "Fatima" };
    static const char* const last[] = { "Sharma", "Iyer", "Khan" };
    static const char* const levels[] = { "REGULAR", "SENSITIVE", "FULL", "REGULAR", "SENSITIVE" };
    static const char* const statuses[]
        = { "CONFIRMED", "PENDING", "CONFIRMED", "SUSPENDED", "DECLINED", "CONFIRMED", "TERMINATED" };
    static const char* const tagSets[][2]
        = { { "volunteer", "" }, { "donor", "vip" }, { "", "" }, { "ward-12", "volunteer" }, { "vip", "" } };
    for (int i = 0; i < 45; ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string name = std::string(first[i % 15]) + " " + last[(i / 15) % 3];
        Json tags = Json::array();
        for (const char* tag : tagSets[i % 5]) {
            if (tag[0])
                tags.push_back(tag);
        }
        const int days = (i * 97) % 730;
        Json relation { { "id", "rel-" + n }, { "leaderId", "user-owner" },
            { "supporterId", "sup-user-" + n }, { "status", statuses[i % 7] },
            { "supportLevel", levels[i % 5] },
            { "subcategory", i % 3 == 0 ? Json("General Supporter") : Json(nullptr) },
            { "message",
                i % 4 == 0 ? Json("Happy to help with door-to-door on weekends. <b>Not bold</b>")
                           : Json(nullptr) },
            { "skills", i % 3 == 1 ? Json::array({ "writing", "design" }) : Json(nullptr) },
            { "availability", i % 2 ? Json("Weekends") : Json(nullptr) },
            { "confirmedAt", i % 7 == 0 ? Json(isoDaysAgo(days)) : Json(nullptr) },
            { "createdAt", isoDaysAgo(days, i % 5) }, { "updatedAt", isoDaysAgo(days / 2) },
            { "supporter",
                { { "id", "sup-user-" + n }, { "name", name }, { "email", "supporter" + n + "@example.org" },
                    { "phone", nullptr }, { "twitterId", nullptr } } },
            { "tags", tags } };
        store.relations.push_back(relation);
    }
    // The supporter account supports the owner (category II) and Noor (I).
    store.relations.push_back(
        Json { { "id", "rel-sam-owner" }, { "leaderId", "user-owner" }, { "supporterId", "user-supporter" },
            { "status", "CONFIRMED" }, { "supportLevel", "REGULAR" }, { "subcategory", "General Supporter" },
            { "createdAt", isoDaysAgo(40) }, { "updatedAt", isoDaysAgo(40) },
            { "supporter",
                { { "id", "user-supporter" }, { "name", "Sam Supporter" },
                    { "email", "supporter@vesk.local" } } },
            { "tags", Json::array() } });
    store.relations.push_back(Json { { "id", "rel-sam-noor" }, { "leaderId", "leader-noor" },
        { "supporterId", "user-supporter" }, { "status", "CONFIRMED" }, { "supportLevel", "FULL" },
        { "subcategory", "Office" }, { "createdAt", isoDaysAgo(400) }, { "updatedAt", isoDaysAgo(400) },
        { "supporter",
            { { "id", "user-supporter" }, { "name", "Sam Supporter" },
                { "email", "supporter@vesk.local" } } },
        { "tags", Json::array() } });
    // Noor's card carries its QR as a data URL.
    store.cards["leader-noor"]
        = Json { { "id", "card-noor" }, { "cardId", "VESK-NOOR-01" }, { "leaderId", "leader-noor" },
              { "slug", "noor-haddad" }, { "supportLink", "https://vesk.app/support/noor-haddad" },
              { "qrCode", "data:image/png;base64," + qrPicture("noor-haddad") }, { "qrCodeDataUrl", nullptr },
              { "isActive", true }, { "createdAt", isoDaysAgo(300) }, { "updatedAt", isoDaysAgo(300) } };
}

const Leader* leaderById(const SupportersStore& store, const std::string& id)
{
    for (const Leader& leader : store.leaders) {
        if (leader.id == id)
            return &leader;
    }
    return nullptr;
}

Json leaderInfo(const SupportersStore& store, const Leader& leader)
{
    Json info { { "id", leader.id }, { "name", leader.name } };
    if (!leader.avatar.empty())
        info["avatarUrl"] = avatarOf(store, leader);
    if (!leader.introduction.empty())
        info["introduction"] = leader.introduction;
    return info;
}

Json publicCard(const SupportersStore& store, const Json& card)
{
    Json out = card;
    out.erase("slug");
    if (const Leader* leader = leaderById(store, card.value("leaderId", std::string())))
        out["leader"] = leaderInfo(store, *leader);
    return out;
}

StandInReply ok(const Json& data)
{
    return StandInReply::json(200, Json { { "status", "success" }, { "data", data } });
}

StandInReply fail(int status, const char* message)
{
    return StandInReply::json(status, Json { { "status", "error" }, { "message", message } });
}

Json relationOnly(const Json& relation)
{
    Json out = relation;
    out.erase("supporter");
    out.erase("tags");
    return out;
}

} // namespace

void registerSupportersRoutes(StandInBackend& backend)
{
    auto store = std::make_shared<SupportersStore>();
    seed(*store);
    store->origin
        = [&backend] { return backend.baseUrl(StandInBackend::Host::api).toString().toStdString(); };
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    // Open to anyone, as pictures on the web are.
    api.on("GET", QStringLiteral("/stand-in/supporters/avatar-owner.png"), [](const StandInRequest&) {
        static const QByteArray picture = ownerAvatarPng();
        StandInReply reply;
        reply.contentType = "image/png";
        reply.body = picture;
        return reply;
    });
    using Handler = std::function<StandInReply(const StandInRequest&, const std::string& caller)>;
    const auto on = [&api, &backend](const QByteArray& method, const QString& pattern, Handler handler) {
        api.on(method, pattern, [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            // The supporters of the leader the request reaches.
            return handler(request, StandInBackend::leaderFor(caller, request).toStdString());
        });
    };

    on("GET", QStringLiteral("/supporters"),
        [store](const StandInRequest& request, const std::string& caller) {
            const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
            const QString limitText = request.queryValue(QStringLiteral("limit"));
            const int limit = qBound(1, limitText.isEmpty() ? 20 : limitText.toInt(), 100);
            const QString level = request.queryValue(QStringLiteral("supportLevel"));
            const QStringList tags
                = request.queryValue(QStringLiteral("tags")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            std::vector<Json> rows;
            Json byLevel { { "SENSITIVE", 0 }, { "REGULAR", 0 }, { "FULL", 0 } };
            for (const Json& r : store->relations) {
                if (r.value("leaderId", std::string()) != caller)
                    continue;
                const std::string rowLevel = r.value("supportLevel", std::string("REGULAR"));
                byLevel[rowLevel] = byLevel[rowLevel].get<int>() + 1;
                if (!level.isEmpty() && QString::fromStdString(rowLevel) != level)
                    continue;
                bool tagged = tags.isEmpty();
                for (const Json& tag : r["tags"]) {
                    if (tags.contains(QString::fromStdString(tag.get<std::string>())))
                        tagged = true;
                }
                if (tagged)
                    rows.push_back(r);
            }
            const int total = int(rows.size());
            const int totalPages = (total + limit - 1) / limit;
            Json items = Json::array();
            for (int i = (page - 1) * limit; i < qMin(total, page * limit); ++i)
                items.push_back(rows[size_t(i)]);
            return ok(Json { { "items", items },
                { "pagination",
                    { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", totalPages },
                        { "hasMore", page < totalPages }, { "hasPrevious", page > 1 } } },
                { "metadata", { { "byLevel", byLevel } } } });
        });

    on("GET", QStringLiteral("/supporters/tags"), [store](const StandInRequest&, const std::string& caller) {
        QStringList tags;
        for (const Json& r : store->relations) {
            if (r.value("leaderId", std::string()) != caller)
                continue;
            for (const Json& tag : r["tags"]) {
                const QString text = QString::fromStdString(tag.get<std::string>());
                if (!tags.contains(text))
                    tags << text;
            }
        }
        Json list = Json::array();
        for (const QString& tag : tags)
            list.push_back(tag.toStdString());
        return ok(Json { { "tags", list } });
    });

    for (const bool adding : { true, false }) {
        on("POST",
            adding ? QStringLiteral("/supporters/tags/add") : QStringLiteral("/supporters/tags/remove"),
            [store, adding](const StandInRequest& request, const std::string& caller) {
                const Json body = request.json();
                if (!body.contains("supporterIds") || !body["supporterIds"].is_array()
                    || !body.contains("tags") || !body["tags"].is_array())
                    return fail(400, "supporterIds and tags are required");
                for (Json& r : store->relations) {
                    if (r.value("leaderId", std::string()) != caller)
                        continue;
                    bool named = false;
                    for (const Json& id : body["supporterIds"])
                        named = named || (id.is_string() && id == r["supporterId"]);
                    if (!named)
                        continue;
                    for (const Json& tag : body["tags"]) {
                        if (!tag.is_string() || tag.get<std::string>().empty())
                            continue;
                        Json& tags = r["tags"];
                        Json kept = Json::array();
                        for (const Json& t : tags) {
                            if (t != tag)
                                kept.push_back(t);
                        }
                        if (adding)
                            kept.push_back(tag);
                        tags = kept;
                    }
                }
                return ok(Json { { "updated", true } });
            });
    }

    on("GET", QStringLiteral("/supporters/card"), [store](const StandInRequest&, const std::string& caller) {
        const auto it = store->cards.find(caller);
        if (it == store->cards.end())
            return StandInReply::json(200, Json { { "status", "error" }, { "message", "No card yet" } });
        return ok(publicCard(*store, it->second));
    });

    on("POST", QStringLiteral("/supporters/generate-card"),
        [store](const StandInRequest&, const std::string& caller) {
            const Leader* leader = leaderById(*store, caller);
            const std::string slug = (leader ? QString::fromStdString(leader->name)
                                                   .toLower()
                                                   .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                   .toStdString()
                                             : std::string("leader"))
                + "-" + std::to_string(store->nextId % 1000);
            const std::string id = "card-" + std::to_string(++store->nextId);
            Json card { { "id", id }, { "cardId", "VESK-" + std::to_string(store->nextId) },
                { "leaderId", caller }, { "slug", slug },
                { "supportLink", "https://vesk.app/support/" + slug }, { "qrCode", qrPicture(slug) },
                { "qrCodeDataUrl", nullptr }, { "isActive", true },
                { "createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() },
                { "updatedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() } };
            store->cards[caller] = card;
            return ok(publicCard(*store, card));
        });

    const auto findCard = [store](const std::string& key, const char* field) -> const Json* {
        for (const auto& [leader, card] : store->cards) {
            if (card.value(field, std::string()) == key)
                return &card;
        }
        return nullptr;
    };
    on("GET", QStringLiteral("/supporters/card/:id"),
        [store, findCard](const StandInRequest& request, const std::string&) {
            const Json* card = findCard(request.params.value(QStringLiteral("id")).toStdString(), "id");
            return card ? ok(publicCard(*store, *card)) : fail(404, "Card not found");
        });
    on("GET", QStringLiteral("/supporters/by-slug/:slug"),
        [store, findCard](const StandInRequest& request, const std::string&) {
            const Json* card = findCard(request.params.value(QStringLiteral("slug")).toStdString(), "slug");
            return card ? ok(publicCard(*store, *card)) : fail(404, "Card not found");
        });

    on("POST", QStringLiteral("/supporters/confirm"),
        [store, findCard](const StandInRequest& request, const std::string& caller) {
            const Json body = request.json();
            const Json* card = findCard(body.value("cardId", std::string()), "id");
            if (!card)
                return fail(404, "Card not found");
            const std::string leader = card->value("leaderId", std::string());
            if (leader == caller)
                return fail(400, "You cannot support yourself");
            for (const Json& r : store->relations) {
                if (r["leaderId"] == leader && r["supporterId"] == caller)
                    return fail(409, "You are already supporting this leader");
            }
            const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
            Json relation { { "id", "rel-" + std::to_string(++store->nextId) }, { "leaderId", leader },
                { "supporterId", caller }, { "status", "PENDING" },
                { "supportLevel", body.value("supportLevel", std::string("REGULAR")) },
                { "subcategory", body.contains("subcategory") ? body["subcategory"] : Json(nullptr) },
                { "message", body.contains("message") ? body["message"] : Json(nullptr) },
                { "skills", body.contains("skills") ? body["skills"] : Json(nullptr) },
                { "availability", body.contains("availability") ? body["availability"] : Json(nullptr) },
                { "confirmedAt", nullptr }, { "createdAt", now }, { "updatedAt", now },
                { "supporter",
                    { { "id", caller }, { "name", "Sam Supporter" }, { "email", "supporter@vesk.local" } } },
                { "tags", Json::array() } };
            store->relations.push_back(relation);
            return ok(relationOnly(relation));
        });

    // The supporter's own relation, addressed by the leader's id.
    on("PUT", QStringLiteral("/supporters/:id/relationship"),
        [store](const StandInRequest& request, const std::string& caller) {
            const std::string leader = request.params.value(QStringLiteral("id")).toStdString();
            const Json body = request.json();
            for (Json& r : store->relations) {
                if (r["leaderId"] != leader || r["supporterId"] != caller)
                    continue;
                if (body.contains("supportLevel") && body["supportLevel"].is_string())
                    r["supportLevel"] = body["supportLevel"];
                if (body.contains("subcategory"))
                    r["subcategory"] = body["subcategory"];
                r["updatedAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
                return ok(relationOnly(r));
            }
            return fail(404, "Relationship not found");
        });
    on("DELETE", QStringLiteral("/supporters/:id/relationship"),
        [store](const StandInRequest& request, const std::string& caller) {
            const std::string leader = request.params.value(QStringLiteral("id")).toStdString();
            for (auto it = store->relations.begin(); it != store->relations.end(); ++it) {
                if ((*it)["leaderId"] == leader && (*it)["supporterId"] == caller) {
                    const Json gone = relationOnly(*it);
                    store->relations.erase(it);
                    return ok(gone);
                }
            }
            return fail(404, "Relationship not found");
        });

    on("PUT", QStringLiteral("/supporters/:id/status"),
        [store](const StandInRequest& request, const std::string& caller) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            const Json body = request.json();
            for (Json& r : store->relations) {
                if (r["id"] == id && r["leaderId"] == caller) {
                    r["status"] = body.value("status", std::string("TERMINATED"));
                    return ok(relationOnly(r));
                }
            }
            return fail(404, "Supporter not found");
        });

    on("GET", QStringLiteral("/supporters/my-leaders"),
        [store](const StandInRequest&, const std::string& caller) {
            Json leaders = Json::array();
            for (const Json& r : store->relations) {
                if (r["supporterId"] != caller)
                    continue;
                const Leader* leader = leaderById(*store, r.value("leaderId", std::string()));
                if (!leader)
                    continue;
                Json who { { "id", leader->id }, { "name", leader->name }, { "email", leader->email } };
                if (!leader->avatar.empty())
                    who["avatar"] = avatarOf(*store, *leader);
                if (!leader->introduction.empty())
                    who["introduction"] = leader->introduction;
                const std::string level = r.value("supportLevel", std::string("REGULAR"));
                leaders.push_back(Json { { "leader", who }, { "relationshipId", r["id"] },
                    { "category", level == "FULL" ? "I" : (level == "SENSITIVE" ? "SENSITIVE" : "II") },
                    { "createdAt", r["createdAt"] } });
            }
            return ok(Json { { "leaders", leaders } });
        });
}
