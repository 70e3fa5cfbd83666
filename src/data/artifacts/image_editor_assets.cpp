#include "data/artifacts/image_editor_assets.h"

#include "data/artifacts/artifact_io.h"
#include "net/dio_client.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace image_assets {

namespace {

struct Keyword {
    const char* word;
    const char* label;
};

// In the order they are tried: earlier words win ("extrabold" before "bold").
constexpr Keyword weightKeywords[] = {
    { "thin", "Thin" },
    { "extralight", "Extra Light" },
    { "extra-light", "Extra Light" },
    { "ultralight", "Ultra Light" },
    { "light", "Light" },
    { "regular", "Regular" },
    { "book", "Regular" },
    { "medium", "Medium" },
    { "semibold", "SemiBold" },
    { "semi-bold", "SemiBold" },
    { "demibold", "SemiBold" },
    { "extrabold", "Extra Bold" },
    { "extra-bold", "Extra Bold" },
    { "bold", "Bold" },
    { "heavy", "Heavy" },
    { "black", "Black" },
};

struct Token {
    const char* match;
    const char* token;
};

constexpr Token mimeTokens[] = { { "svg", "svg" }, { "png", "png" }, { "jpeg", "jpeg" }, { "jpg", "jpeg" },
    { "webp", "webp" }, { "gif", "gif" }, { "bmp", "bmp" } };
constexpr Token extensionTokens[] = { { "svg", "svg" }, { "png", "png" }, { "jpg", "jpeg" },
    { "jpeg", "jpeg" }, { "webp", "webp" }, { "gif", "gif" }, { "bmp", "bmp" } };

bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype at = 0)
{
    return bytes.mid(at, qsizetype(qstrlen(prefix))) == QByteArray(prefix);
}

std::optional<QString> byteFormat(const QByteArray& bytes)
{
    if (bytes.size() >= 4) {
        if (startsWith(bytes, "\x89PNG"))
            return QStringLiteral("png");
        if (startsWith(bytes, "\xFF\xD8\xFF"))
            return QStringLiteral("jpeg");
        if (startsWith(bytes, "GIF"))
            return QStringLiteral("gif");
        if (startsWith(bytes, "BM"))
            return QStringLiteral("bmp");
    }
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8))
        return QStringLiteral("webp");
    return std::nullopt;
}

// The reduced form names are compared in: lower case, a to z and 0 to 9.
QString reduced(const QString& text)
{
    QString out;
    for (const QChar c : text.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
    return out;
}

QString baseName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString collapseBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}

} // namespace

bool looksLikeSvgText(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    const QString text = decodeSvgSource(bytes.left(512));
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QStringView head = QStringView(text).mid(start);
    return head.startsWith(u"<svg") || head.startsWith(u"<?xml") || head.contains(u"<svg");
}

std::optional<QString> fileExtensionLower(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot == name.size() - 1)
        return std::nullopt;
    return name.mid(dot + 1).toLower();
}

QString decodeSvgSource(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

std::optional<QString> sniffImageFormat(
    const QByteArray& bytes, const QString& fileName, const std::optional<QString>& mimeType)
{
    if (std::optional<QString> token = byteFormat(bytes))
        return token;
    if (looksLikeSvgText(bytes))
        return QStringLiteral("svg");
    if (mimeType) {
        const QString mime = mimeType->toLower();
        for (const Token& t : mimeTokens)
            if (mime.contains(QLatin1String(t.match)))
                return QString::fromLatin1(t.token);
    }
    if (const std::optional<QString> extension = fileExtensionLower(fileName))
        for (const Token& t : extensionTokens)
            if (*extension == QLatin1String(t.match))
                return QString::fromLatin1(t.token);
    return std::nullopt;
}

std::optional<QString> mimeTypeForPicture(const QByteArray& bytes, const QString& fileName)
{
    if (const std::optional<QString> token = byteFormat(bytes))
        return QStringLiteral("image/") + *token;
    if (bytes.size() >= 12 && startsWith(bytes, "ftyp", 4)) {
        const QByteArray brand = bytes.mid(8, 4);
        if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1")
            return QStringLiteral("image/heic");
        if (brand == "avif")
            return QStringLiteral("image/avif");
    }
    if (startsWith(bytes, "II*\0") || startsWith(bytes, "MM\0*"))
        return QStringLiteral("image/tiff");
    if (looksLikeSvgText(bytes))
        return QStringLiteral("image/svg+xml");
    Q_UNUSED(fileName);
    return std::nullopt;
}

std::optional<QString> libraryFormatLabel(const std::optional<QString>& mimeType, const QString& fileName)
{
    static constexpr Token mimeLabels[] = { { "svg", "SVG" }, { "png", "PNG" }, { "jpeg", "JPG" },
        { "jpg", "JPG" }, { "webp", "WEBP" }, { "gif", "GIF" } };
    static constexpr Token extensionLabels[] = { { "svg", "SVG" }, { "png", "PNG" }, { "jpg", "JPG" },
        { "jpeg", "JPG" }, { "webp", "WEBP" }, { "gif", "GIF" }, { "bmp", "BMP" } };
    if (mimeType) {
        const QString mime = mimeType->toLower();
        for (const Token& t : mimeLabels)
            if (mime.contains(QLatin1String(t.match)))
                return QString::fromLatin1(t.token);
    }
    if (const std::optional<QString> extension = fileExtensionLower(fileName))
        for (const Token& t : extensionLabels)
            if (*extension == QLatin1String(t.match))
                return QString::fromLatin1(t.token);
    return std::nullopt;
}

std::optional<QString> fontFormatFromFileName(const QString& name)
{
    const std::optional<QString> extension = fileExtensionLower(name);
    if (extension
        && (*extension == u"ttf" || *extension == u"otf" || *extension == u"woff" || *extension == u"woff2"))
        return extension;
    return std::nullopt;
}

QString fontWeightLabel(const QString& fileName)
{
    const QString name = fileName.toLower();
    const bool italic = name.contains(u"italic") || name.contains(u"oblique");
    for (const Keyword& keyword : weightKeywords) {
        if (name.contains(QLatin1String(keyword.word))) {
            const QString label = QString::fromLatin1(keyword.label);
            return italic ? label + QStringLiteral(" Italic") : label;
        }
    }
    return italic ? QStringLiteral("Regular Italic") : QStringLiteral("Regular");
}

QString resolveFontFamily(const QString& fileName, const std::optional<BrandKit>& kit)
{
    const QString base = baseName(fileName);
    const QString key = reduced(base);
    if (kit) {
        for (const std::optional<QString>& font : { kit->bodyFont, kit->headingFont }) {
            const QString name = font.value_or(QString()).trimmed();
            if (name.isEmpty())
                continue;
            const QString wanted = reduced(name);
            if (!wanted.isEmpty() && key.contains(wanted))
                return name;
        }
    }
    static const QRegularExpression separators(QStringLiteral("[-_]+"));
    QString family = QString(base).replace(separators, QStringLiteral(" ")).trimmed();
    QStringList words;
    for (const Keyword& keyword : weightKeywords)
        words << QString::fromLatin1(keyword.word);
    words << QStringLiteral("italic") << QStringLiteral("oblique");
    for (const QString& word : words) {
        const QRegularExpression whole(
            QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption);
        family = family.replace(whole, QString()).trimmed();
    }
    family = collapseBlanks(family);
    return family.isEmpty() ? base : family;
}

EditorAssetsIO::EditorAssetsIO(DioClient* client)
    : _client(client)
{ }

namespace {

RequestOptions quiet()
{
    RequestOptions options;
    options.suppressErrorToast = true;
    return options;
}

} // namespace

QCoro::Task<Json> EditorAssetsIO::fontCatalog() const
{
    const QString path = QStringLiteral("/fonts/catalog");
    const RequestOptions options = quiet();
    const HttpResponse response = co_await _client->get(path, options);
    const Json& body = response.body();
    const Json* data = json::find(body, "data");
    const Json* families = data ? json::find(*data, "families") : nullptr;
    if (!families)
        families = json::find(body, "families");
    co_return families ? *families : Json::array();
}

QCoro::Task<FontFile> EditorAssetsIO::font(QString family, QString weight) const
{
    const QString path = QStringLiteral("/fonts/font");
    RequestOptions options = quiet();
    options.query = { { QStringLiteral("family"), family }, { QStringLiteral("weight"), weight } };
    const HttpResponse response = co_await _client->get(path, options);
    const Json* data = json::find(response.body(), "data");
    const std::optional<QString> base64 = data ? json::lenientString(*data, "base64") : std::nullopt;
    const std::optional<QString> format = data ? json::printedAt(*data, "format") : std::nullopt;
    if (!base64 || base64->isEmpty() || !format)
        throw ArtifactIOError(QStringLiteral("That font isn't available right now."));
    co_return FontFile { *base64, *format };
}

QCoro::Task<Json> EditorAssetsIO::canvasAssist(
    QString ask, QString mode, QString imageBase64, QString recipeSummary) const
{
    Json body { { "ask", json::toStd(ask) }, { "mode", json::toStd(mode) } };
    if (!imageBase64.isEmpty())
        body["imageBase64"] = json::toStd(imageBase64);
    if (!recipeSummary.isEmpty())
        body["recipeSummary"] = json::toStd(recipeSummary);
    RequestOptions options = quiet();
    // The service may think for minutes: both the silence allowed and the
    // whole answer's deadline are the assist's own.
    options.receiveTimeout = canvasAssistWait;
    options.deadline = canvasAssistWait;
    const QString path = QStringLiteral("/media/canvas-assist");
    const HttpResponse response = co_await _client->post(path, std::move(body), options);
    const Json& reply = response.body();
    if (reply.is_null() || !reply.is_object())
        co_return Json::array();
    const Json* data = json::find(reply, "data");
    if (!data)
        co_return Json::array();
    const Json& object = json::requireObject(*data, "data");
    const Json* suggestions = json::find(object, "options");
    if (!suggestions)
        co_return Json::array();
    if (!suggestions->is_array())
        throw json::TypeError("options", "list", *suggestions);
    co_return *suggestions;
}

} // namespace image_assets
