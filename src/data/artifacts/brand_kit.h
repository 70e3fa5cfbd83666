#pragma once

#include "base/field_edit.h"
#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One of the leader's brand kits: the assets and house rules the assistant
// and the editors apply to what they produce. The file ids name files
// uploaded to the document library.
struct BrandKit {
    QString id;
    QString userId;
    QString name;
    bool isDefault = false;
    std::optional<QString> logoFileId;
    std::optional<QString> monogramFileId;
    std::optional<QString> letterheadTemplateFileId;
    std::optional<QString> deckTemplateFileId;
    std::optional<QString> watermarkFileId;
    std::optional<QStringList> fontFileIds; // absent is not the same as empty
    std::optional<Json> brandColors; // the object as the server sends it
    std::optional<QString> bodyFont;
    std::optional<QString> headingFont;
    std::optional<QString> legalFooter;
    std::optional<QString> houseTone;
    std::optional<bool> fontLicenseAttested;
    std::optional<QString> designLanguage;
    QString status = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;

    // A value of the wrong JSON type throws json::TypeError (so does a
    // `json` that is no object). A missing or unreadable `createdAt` is the
    // time of reading; a missing or unreadable `updatedAt` is `createdAt`.
    static BrandKit fromJson(const Json& json);
    // id, userId, name and isDefault always, each optional field only when
    // present, then status, createdAt and updatedAt as ISO-8601 texts.
    Json toJson() const;
};

// The fields a create or an update sends; only the ones set go out, under
// their own names.
struct BrandKitFields {
    std::optional<QString> name;
    std::optional<bool> isDefault;
    std::optional<QString> logoFileId;
    std::optional<QString> monogramFileId;
    std::optional<QString> letterheadTemplateFileId;
    std::optional<QString> deckTemplateFileId;
    std::optional<QString> watermarkFileId;
    std::optional<QStringList> fontFileIds;
    std::optional<Json> brandColors;
    std::optional<QString> bodyFont;
    std::optional<QString> headingFont;
    std::optional<QString> legalFooter;
    std::optional<QString> houseTone;
    std::optional<bool> fontLicenseAttested;
    std::optional<QString> designLanguage;

    Json toJson() const; // an empty object when nothing is set
};

// An update of an existing kit that can also clear what the leader emptied:
// each member keeps, clears or sets its field. A cleared field goes out as
// null; an emptied font list is set to [] (not cleared).
struct BrandKitEdit {
    FieldEdit<QString> name;
    FieldEdit<bool> isDefault;
    FieldEdit<QString> logoFileId;
    FieldEdit<QString> monogramFileId;
    FieldEdit<QString> letterheadTemplateFileId;
    FieldEdit<QString> deckTemplateFileId;
    FieldEdit<QString> watermarkFileId;
    FieldEdit<QStringList> fontFileIds;
    FieldEdit<Json> brandColors;
    FieldEdit<QString> bodyFont;
    FieldEdit<QString> headingFont;
    FieldEdit<QString> legalFooter;
    FieldEdit<QString> houseTone;
    FieldEdit<bool> fontLicenseAttested;
    FieldEdit<QString> designLanguage;

    Json toJson() const; // kept fields are left out
};
