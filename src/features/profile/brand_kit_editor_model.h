#pragma once

#include "base/loadable.h"
#include "data/artifacts/brand_kit.h"
#include "ui/kit/kit_icons.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One upload slot of a kit's visual assets.
struct BrandKitSlot {
    QString key; // "logo", ...
    QString label;
    QString hint;
    QStringList extensions;
    KitIcon icon = KitIcon::image;
};
const QList<BrandKitSlot>& brandKitSlots();
// The media type of an asset or a font file, from the lower-cased text
// after the last "." of its name (never from its bytes).
QString brandKitAssetMime(const QString& fileName);
QString brandKitFontMime(const QString& fileName);

// The deck styles in the order shown; none counts as "soft-clay".
struct BrandKitDeckStyle {
    QString key;
    QString label;
};
const QList<BrandKitDeckStyle>& brandKitDeckStyles();

// The edits of one open kit card. Dirty is the 17-value signature of what a
// save would send against the one taken when it was filled or last saved;
// the saving and uploading marks do not count.
class BrandKitEditorModel {
public:
    BrandKitEditorModel();
    static BrandKitEditorModel fromKit(const BrandKit& kit);

    QString name, bodyFont, headingFont, legalFooter, houseTone;
    QString primary, secondary, accent;
    bool isDefault = false;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool fontLicenseAttested = false;
    std::optional<QString> logoFileId, monogramFileId, letterheadTemplateFileId, deckTemplateFileId,
        watermarkFileId;
    QStringList fontFileIds;
    std::optional<QString> designLanguage;
    QMap<QString, bool> uploading;

    QString signature() const;
    bool isDirty() const { return signature() != _savedSignature; }
    // Takes the current values as saved (also the baseline of what a later
    // update clears).
    void markSaved();

    // The slot's file id field.
    std::optional<QString>* slotField(const QString& slot);
    // "primary", "secondary" and "accent", each only when its trimmed text
    // is not empty.
    Json buildBrandColors() const;
    // The body of a new kit: only values present and not blank.
    BrandKitFields createFields() const;
    // The update of an existing kit: every value present, and null for one
    // emptied since it was saved ([] for the font list).
    BrandKitEdit updateEdit() const;

private:
    QString _savedSignature;
    struct Saved {
        std::optional<QString> logo, monogram, letterhead, deck, watermark;
        bool hadFonts = false;
        bool hadColours = false;
        QString bodyFont, headingFont, legalFooter, houseTone;
        std::optional<QString> designLanguage;
    } _saved;
};
