#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// How the server laid a magazine issue out, as the "paginationMap" of an
// edit or re-theme reply tells it. Read-only values, replaced whole by each
// reply. Reading rules for every class: numbers may be reals (truncated
// toward zero), a missing key or null takes the default, list entries that
// are not objects are skipped, and a value of another JSON kind than the
// field's throws json::TypeError for the whole map.

struct MagazinePaginationPage {
    int index = 0;
    QString side = QStringLiteral("recto"); // "recto": a right-hand page
    QString master; // "cover", "contents", "editors-letter", "back-cover", "blank", ...
    QString ownerKind; // "story", "slot", or the issue's own furniture
    std::optional<QString> ownerId;

    bool isBlank() const { return master == u"blank"; }
    bool isRecto() const { return side == u"recto"; }
    static MagazinePaginationPage fromJson(const Json& json);
    bool operator==(const MagazinePaginationPage&) const = default;
};

struct MagazinePaginationStory {
    QString id;
    int startPage = 0;
    int endPage = 0;
    static MagazinePaginationStory fromJson(const Json& json);
    bool operator==(const MagazinePaginationStory&) const = default;
};

struct MagazinePaginationSlot {
    QString id;
    int page = 0;
    static MagazinePaginationSlot fromJson(const Json& json);
    bool operator==(const MagazinePaginationSlot&) const = default;
};

struct MagazinePaginationInventory {
    int slotsTotal = 0;
    int slotsFilled = 0;
    int slotsUnfilled = 0;
    static MagazinePaginationInventory fromJson(const Json& json);
    bool operator==(const MagazinePaginationInventory&) const = default;
};

struct MagazinePaginationWarning {
    // "slot_artwork_not_available" with a space's id as owner: that space's
    // artwork is missing.
    QString code;
    QString message; // the sentence shown
    std::optional<QString> ownerId;
    static MagazinePaginationWarning fromJson(const Json& json);
    bool operator==(const MagazinePaginationWarning&) const = default;
};

inline constexpr const char* slotArtworkMissingCode = "slot_artwork_not_available";

struct MagazinePaginationMap {
    int totalPages = 0;
    QList<MagazinePaginationPage> pages;
    QList<MagazinePaginationStory> stories;
    QList<MagazinePaginationSlot> spaces; // "slots"
    MagazinePaginationInventory inventory;
    QList<MagazinePaginationWarning> warnings;

    // The first range of the story, none when the map lacks it.
    std::optional<MagazinePaginationStory> storyRange(const QString& storyId) const;
    std::optional<MagazinePaginationSlot> slotById(const QString& slotId) const;
    // The message of the first missing-artwork warning of the space.
    std::optional<QString> missingArtwork(const QString& slotId) const;
    static MagazinePaginationMap fromJson(const Json& json);
};

// A view over one story object of the editable document (the object
// itself, not a copy: it lives as long as the document is not changed).
class MagazineStoryDraft {
public:
    explicit MagazineStoryDraft(const Json& story)
        : _story(&story)
    { }
    const Json& json() const { return *_story; }
    QString id() const;
    QString headline() const;
    std::optional<QString> kicker() const;
    std::optional<QString> standfirst() const;
    std::optional<QString> byline() const;
    QString body() const;
    QString templateName() const; // "template"
    QList<Json> pullQuotes() const;

    // A new story object: every member of the wrapped one in order, the
    // given texts set (an empty kicker, standfirst or byline as null), the
    // body as given and the pull quotes, then every null member removed.
    Json mergedWith(const QString& headline, const QString& kicker, const QString& standfirst,
        const QString& byline, const QString& body, const Json& pullQuotes) const;

private:
    const Json* _story;
};

// A view over one ad or branding space object of the document.
class MagazineSlotDraft {
public:
    explicit MagazineSlotDraft(const Json& slot)
        : _slot(&slot)
    { }
    const Json& json() const { return *_slot; }
    QString id() const;
    QString kind() const; // "ad" when missing
    QString size() const; // "full" when missing
    Json fill() const; // {"kind": "unfilled"} when missing
    QString fillKind() const; // "unfilled" when missing
    Json placement() const; // the empty object when missing
    bool isFilled() const { return fillKind() != u"unfilled"; }

private:
    const Json* _slot;
};

// The spec's story and space objects, in order (other entries skipped; a
// missing spec or list gives none). The views point into `spec`.
QList<MagazineStoryDraft> magazineStories(const Json& spec);
QList<MagazineSlotDraft> magazineSlots(const Json& spec);
