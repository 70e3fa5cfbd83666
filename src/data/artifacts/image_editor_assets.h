#pragma once

#include "base/json.h"
#include "data/artifacts/brand_kit.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class DioClient;

// What the image editor's page is told about pictures and fonts: format
// tokens, brand font names, and the font and canvas-assist calls of the
// general API.
namespace image_assets {

// "png", "jpeg", "gif", "bmp", "webp" or "svg": by the leading bytes, then
// SVG text, then the MIME type, then the file extension; none when nothing
// tells.
std::optional<QString> sniffImageFormat(
    const QByteArray& bytes, const QString& fileName, const std::optional<QString>& mimeType);
// Whether the first 512 bytes, as UTF-8 without leading white space, start
// with "<svg" or "<?xml" or hold "<svg".
bool looksLikeSvgText(const QByteArray& bytes);
// The text after the last ".", lower-cased; none without a dot or after a
// trailing one.
std::optional<QString> fileExtensionLower(const QString& name);
// The bytes as UTF-8, malformed sequences replaced.
QString decodeSvgSource(const QByteArray& bytes);
// The MIME type of a picture's bytes ("image/png"...); none for bytes that
// are no picture the tests know.
std::optional<QString> mimeTypeForPicture(const QByteArray& bytes, const QString& fileName);
// A library tile's badge: by the MIME type, else by the file extension.
std::optional<QString> libraryFormatLabel(const std::optional<QString>& mimeType, const QString& fileName);

// "ttf", "otf", "woff" or "woff2" by the file extension; none otherwise.
std::optional<QString> fontFormatFromFileName(const QString& name);
// The weight a brand font file's name tells ("Bold", "Extra Light",
// "Regular Italic"...): the first weight word found anywhere in the name.
QString fontWeightLabel(const QString& fileName);
// The family of a brand font file: the kit's body or heading font when the
// file's name holds it, else the name without its weight and style words.
QString resolveFontFamily(const QString& fileName, const std::optional<BrandKit>& kit);

// One font file of the catalogue.
struct FontFile {
    QString base64;
    QString format;
};

// The longest canvas assist is waited for, however quiet the connection.
inline constexpr std::chrono::seconds canvasAssistWait { 300 };

// The font and canvas-assist calls; every failure throws (the client's
// own failure notice is suppressed). No state.
class EditorAssetsIO {
public:
    explicit EditorAssetsIO(DioClient* client);

    // GET "/fonts/catalog": the families of "data", else of the reply; an
    // empty list when neither has them.
    QCoro::Task<Json> fontCatalog() const;
    // GET "/fonts/font?family&weight". Throws ArtifactIOError when the reply
    // lacks the file or its format.
    QCoro::Task<FontFile> font(QString family, QString weight) const;
    // POST "/media/canvas-assist"; the suggestions, an empty list when the
    // reply has none. Throws json::TypeError when "data" is no object or
    // "options" no list.
    QCoro::Task<Json> canvasAssist(
        QString ask, QString mode, QString imageBase64, QString recipeSummary) const;

private:
    DioClient* _client;
};

} // namespace image_assets
