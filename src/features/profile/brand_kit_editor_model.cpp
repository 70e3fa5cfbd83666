#include "features/profile/brand_kit_editor_model.h"

using namespace Qt::StringLiterals;

namespace {

QString kitExtension(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString kitColour(const BrandKit& kit, const char* key)
{
    if (!kit.brandColors || !kit.brandColors->is_object())
        return {};
    const Json* value = json::find(*kit.brandColors, key);
    return value && value->is_string() ? json::printed(*value) : QString();
}

QString kitIdText(const std::optional<QString>& id)
{
    // One fixed text for none that no id can equal.
    return id ? *id : u"\u0001none"_s;
}

FieldEdit<QString> kitTextEdit(const QString& now, const QString& saved)
{
    const QString trimmed = now.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    if (!saved.trimmed().isEmpty())
        return clearField;
    return keepField;
}

FieldEdit<QString> kitIdEdit(const std::optional<QString>& now, const std::optional<QString>& saved)
{
    if (now)
        return *now;
    if (saved)
        return clearField;
    return keepField;
}

} // namespace

const QList<BrandKitSlot>& brandKitSlots()
{
    static const QList<BrandKitSlot> kitSlots {
        { u"logo"_s, u"Logo"_s, u"PNG or SVG"_s, { u"png"_s, u"svg"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s },
            KitIcon::image },
        { u"monogram"_s, u"Monogram"_s, u"PNG or SVG"_s, { u"png"_s, u"svg"_s, u"jpg"_s, u"jpeg"_s },
            KitIcon::sparkles },
        { u"letterhead"_s, u"Letterhead"_s, u".docx master"_s, { u"docx"_s }, KitIcon::fileText },
        { u"deck"_s, u"Deck template"_s, u".pptx master"_s, { u"pptx"_s }, KitIcon::barChart },
        { u"watermark"_s, u"Watermark"_s, u"PNG with transparency"_s, { u"png"_s, u"svg"_s },
            KitIcon::image },
    };
    return kitSlots;
}

QString brandKitAssetMime(const QString& fileName)
{
    const QString ext = kitExtension(fileName);
    if (ext == u"docx")
        return u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s;
    if (ext == u"pptx")
        return u"application/vnd.openxmlformats-officedocument.presentationml.presentation"_s;
    if (ext == u"svg")
        return u"image/svg+xml"_s;
    if (ext == u"png")
        return u"image/png"_s;
    if (ext == u"jpg" || ext == u"jpeg")
        return u"image/jpeg"_s;
    if (ext == u"webp")
        return u"image/webp"_s;
    return u"application/octet-stream"_s;
}

QString brandKitFontMime(const QString& fileName)
{
    const QString ext = kitExtension(fileName);
    if (ext == u"otf")
        return u"font/otf"_s;
    if (ext == u"woff")
        return u"font/woff"_s;
    if (ext == u"woff2")
        return u"font/woff2"_s;
    return u"font/ttf"_s;
}

const QList<BrandKitDeckStyle>& brandKitDeckStyles()
{
    static const QList<BrandKitDeckStyle> styles { { u"soft-clay"_s, u"Soft"_s },
        { u"sharp-minimal"_s, u"Sharp"_s }, { u"flat-editorial"_s, u"Editorial"_s } };
    return styles;
}

BrandKitEditorModel::BrandKitEditorModel()
{
    markSaved();
}

BrandKitEditorModel BrandKitEditorModel::fromKit(const BrandKit& kit)
{
    BrandKitEditorModel m;
    m.name = kit.name;
    m.bodyFont = kit.bodyFont.value_or(QString());
    m.headingFont = kit.headingFont.value_or(QString());
    m.legalFooter = kit.legalFooter.value_or(QString());
    m.houseTone = kit.houseTone.value_or(QString());
    m.primary = kitColour(kit, "primary");
    m.secondary = kitColour(kit, "secondary");
    m.accent = kitColour(kit, "accent");
    m.isDefault = kit.isDefault;
    m.fontLicenseAttested = kit.fontLicenseAttested.value_or(false);
    m.logoFileId = kit.logoFileId;
    m.monogramFileId = kit.monogramFileId;
    m.letterheadTemplateFileId = kit.letterheadTemplateFileId;
    m.deckTemplateFileId = kit.deckTemplateFileId;
    m.watermarkFileId = kit.watermarkFileId;
    m.fontFileIds = kit.fontFileIds.value_or(QStringList());
    m.designLanguage = kit.designLanguage;
    m.markSaved();
    return m;
}

QString BrandKitEditorModel::signature() const
{
    const QStringList values { name.trimmed(), isDefault ? u"true"_s : u"false"_s, kitIdText(logoFileId),
        kitIdText(monogramFileId), kitIdText(letterheadTemplateFileId), kitIdText(deckTemplateFileId),
        kitIdText(watermarkFileId), fontFileIds.join(u','), primary.trimmed(), secondary.trimmed(),
        accent.trimmed(), bodyFont.trimmed(), headingFont.trimmed(), legalFooter.trimmed(),
        houseTone.trimmed(), fontLicenseAttested ? u"true"_s : u"false"_s,
        designLanguage.value_or(u"soft-clay"_s) };
    return values.join(QChar(u'\0'));
}

void BrandKitEditorModel::markSaved()
{
    _savedSignature = signature();
    _saved.logo = logoFileId;
    _saved.monogram = monogramFileId;
    _saved.letterhead = letterheadTemplateFileId;
    _saved.deck = deckTemplateFileId;
    _saved.watermark = watermarkFileId;
    _saved.hadFonts = !fontFileIds.isEmpty();
    _saved.hadColours = !buildBrandColors().empty();
    _saved.bodyFont = bodyFont;
    _saved.headingFont = headingFont;
    _saved.legalFooter = legalFooter;
    _saved.houseTone = houseTone;
    _saved.designLanguage = designLanguage;
}

std::optional<QString>* BrandKitEditorModel::slotField(const QString& slot)
{
    if (slot == u"logo")
        return &logoFileId;
    if (slot == u"monogram")
        return &monogramFileId;
    if (slot == u"letterhead")
        return &letterheadTemplateFileId;
    if (slot == u"deck")
        return &deckTemplateFileId;
    if (slot == u"watermark")
        return &watermarkFileId;
    return nullptr;
}

Json BrandKitEditorModel::buildBrandColors() const
{
    Json colours = Json::object();
    const auto put = [&colours](const char* key, const QString& text) {
        if (!text.trimmed().isEmpty())
            colours[key] = json::toStd(text.trimmed());
    };
    put("primary", primary);
    put("secondary", secondary);
    put("accent", accent);
    return colours;
}

BrandKitFields BrandKitEditorModel::createFields() const
{
    BrandKitFields f;
    f.name = name.trimmed();
    f.isDefault = isDefault;
    f.logoFileId = logoFileId;
    f.monogramFileId = monogramFileId;
    f.letterheadTemplateFileId = letterheadTemplateFileId;
    f.deckTemplateFileId = deckTemplateFileId;
    f.watermarkFileId = watermarkFileId;
    if (!fontFileIds.isEmpty()) {
        f.fontFileIds = fontFileIds;
        f.fontLicenseAttested = fontLicenseAttested;
    }
    const Json colours = buildBrandColors();
    if (!colours.empty())
        f.brandColors = colours;
    const auto text = [](const QString& value) -> std::optional<QString> {
        const QString trimmed = value.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    f.bodyFont = text(bodyFont);
    f.headingFont = text(headingFont);
    f.legalFooter = text(legalFooter);
    f.houseTone = text(houseTone);
    f.designLanguage = designLanguage;
    return f;
}

BrandKitEdit BrandKitEditorModel::updateEdit() const
{
    BrandKitEdit e;
    e.name = name.trimmed();
    e.isDefault = isDefault;
    e.logoFileId = kitIdEdit(logoFileId, _saved.logo);
    e.monogramFileId = kitIdEdit(monogramFileId, _saved.monogram);
    e.letterheadTemplateFileId = kitIdEdit(letterheadTemplateFileId, _saved.letterhead);
    e.deckTemplateFileId = kitIdEdit(deckTemplateFileId, _saved.deck);
    e.watermarkFileId = kitIdEdit(watermarkFileId, _saved.watermark);
    if (!fontFileIds.isEmpty()) {
        e.fontFileIds = fontFileIds;
        e.fontLicenseAttested = fontLicenseAttested;
    } else if (_saved.hadFonts) {
        e.fontFileIds = QStringList();
    }
    const Json colours = buildBrandColors();
    if (!colours.empty())
        e.brandColors = colours;
    else if (_saved.hadColours)
        e.brandColors = clearField;
    e.bodyFont = kitTextEdit(bodyFont, _saved.bodyFont);
    e.headingFont = kitTextEdit(headingFont, _saved.headingFont);
    e.legalFooter = kitTextEdit(legalFooter, _saved.legalFooter);
    e.houseTone = kitTextEdit(houseTone, _saved.houseTone);
    if (designLanguage)
        e.designLanguage = *designLanguage;
    return e;
}
