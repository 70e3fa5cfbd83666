#include "data/artifacts/brand_kit.h"

#include <type_traits>

namespace {

void putText(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::toStd(*value);
}

void putFlag(Json& out, const char* key, const std::optional<bool>& value)
{
    if (value)
        out[key] = *value;
}

void putTexts(Json& out, const char* key, const std::optional<QStringList>& value)
{
    if (!value)
        return;
    Json list = Json::array();
    for (const QString& item : *value)
        list.push_back(json::toStd(item));
    out[key] = std::move(list);
}

// The optional fields a kit and a create or update share, written in the
// kit's key order; unset ones are left out.
template<typename Kit> void putOptionalKitFields(Json& out, const Kit& kit)
{
    putText(out, "logoFileId", kit.logoFileId);
    putText(out, "monogramFileId", kit.monogramFileId);
    putText(out, "letterheadTemplateFileId", kit.letterheadTemplateFileId);
    putText(out, "deckTemplateFileId", kit.deckTemplateFileId);
    putText(out, "watermarkFileId", kit.watermarkFileId);
    putTexts(out, "fontFileIds", kit.fontFileIds);
    if (kit.brandColors)
        out["brandColors"] = *kit.brandColors;
    putText(out, "bodyFont", kit.bodyFont);
    putText(out, "headingFont", kit.headingFont);
    putText(out, "legalFooter", kit.legalFooter);
    putText(out, "houseTone", kit.houseTone);
    putFlag(out, "fontLicenseAttested", kit.fontLicenseAttested);
    putText(out, "designLanguage", kit.designLanguage);
}

} // namespace

BrandKit BrandKit::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "brand kit"));
    BrandKit kit;
    kit.id = r.string("id");
    kit.userId = r.string("userId");
    kit.name = r.string("name");
    kit.isDefault = r.boolean("isDefault");
    kit.logoFileId = r.optString("logoFileId");
    kit.monogramFileId = r.optString("monogramFileId");
    kit.letterheadTemplateFileId = r.optString("letterheadTemplateFileId");
    kit.deckTemplateFileId = r.optString("deckTemplateFileId");
    kit.watermarkFileId = r.optString("watermarkFileId");
    if (r.raw("fontFileIds"))
        kit.fontFileIds = r.stringList("fontFileIds");
    kit.brandColors = r.optObject("brandColors");
    kit.bodyFont = r.optString("bodyFont");
    kit.headingFont = r.optString("headingFont");
    kit.legalFooter = r.optString("legalFooter");
    kit.houseTone = r.optString("houseTone");
    kit.fontLicenseAttested = r.optBoolean("fontLicenseAttested");
    kit.designLanguage = r.optString("designLanguage");
    kit.status = r.string("status", QStringLiteral("ACTIVE"));
    kit.createdAt = r.lenientDateTime("createdAt").value_or(QDateTime::currentDateTime());
    kit.updatedAt = r.lenientDateTime("updatedAt").value_or(kit.createdAt);
    return kit;
}

Json BrandKit::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["userId"] = json::toStd(userId);
    out["name"] = json::toStd(name);
    out["isDefault"] = isDefault;
    putOptionalKitFields(out, *this);
    out["status"] = json::toStd(status);
    out["createdAt"] = json::toStd(json::dateTimeText(createdAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    return out;
}

Json BrandKitFields::toJson() const
{
    Json out = Json::object();
    putText(out, "name", name);
    putFlag(out, "isDefault", isDefault);
    putOptionalKitFields(out, *this);
    return out;
}

namespace {

template<typename T> Json brandKitEditValue(const T& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return json::toStd(value);
    else if constexpr (std::is_same_v<T, QStringList>) {
        Json list = Json::array();
        for (const QString& item : value)
            list.push_back(json::toStd(item));
        return list;
    } else
        return Json(value);
}

template<typename T> void putBrandKitEdit(Json& out, const char* key, const FieldEdit<T>& edit)
{
    if (edit.clears())
        out[key] = nullptr;
    else if (edit.sets())
        out[key] = brandKitEditValue(*edit.applyTo(std::nullopt));
}

} // namespace

Json BrandKitEdit::toJson() const
{
    Json out = Json::object();
    putBrandKitEdit(out, "name", name);
    putBrandKitEdit(out, "isDefault", isDefault);
    putBrandKitEdit(out, "logoFileId", logoFileId);
    putBrandKitEdit(out, "monogramFileId", monogramFileId);
    putBrandKitEdit(out, "letterheadTemplateFileId", letterheadTemplateFileId);
    putBrandKitEdit(out, "deckTemplateFileId", deckTemplateFileId);
    putBrandKitEdit(out, "watermarkFileId", watermarkFileId);
    putBrandKitEdit(out, "fontFileIds", fontFileIds);
    putBrandKitEdit(out, "brandColors", brandColors);
    putBrandKitEdit(out, "bodyFont", bodyFont);
    putBrandKitEdit(out, "headingFont", headingFont);
    putBrandKitEdit(out, "legalFooter", legalFooter);
    putBrandKitEdit(out, "houseTone", houseTone);
    putBrandKitEdit(out, "fontLicenseAttested", fontLicenseAttested);
    putBrandKitEdit(out, "designLanguage", designLanguage);
    return out;
}
