#include "data/artifacts/document_format_detector.h"

#include "base/link_classification.h"
#include "data/artifacts/zip_module_api.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

constexpr qsizetype kSniffBytes = 1024;

QString cutAtQueryOrFragment(const QString& text)
{
    qsizetype cut = text.size();
    for (const QChar mark : { QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0 && at < cut)
            cut = at;
    }
    return text.left(cut);
}

// Where a query or a fragment starts in `text`; its size when neither does.
qsizetype queryOrFragmentAt(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'?' || text[i] == u'#')
            return i;
    }
    return text.size();
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool startsWith(const QByteArray& bytes, qsizetype offset, const char* magic)
{
    const QByteArrayView needle(magic);
    return bytes.size() >= offset + needle.size()
        && QByteArrayView(bytes).sliced(offset, needle.size()) == needle;
}

// ISO media files (mp4, mov, m4a, heic) name their brand after "ftyp".
std::optional<DocumentFormat> isoMediaFormat(const QByteArray& bytes)
{
    if (!startsWith(bytes, 4, "ftyp") || bytes.size() < 12)
        return std::nullopt;
    const QByteArray brand = bytes.mid(8, 4);
    if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1" || brand == "avif")
        return DocumentFormat::image;
    if (brand == "M4A " || brand == "M4B ")
        return DocumentFormat::audio;
    return DocumentFormat::video;
}

// The extensions files of a media format are saved under.
const QStringList& kindExtensions(DocumentFormat format)
{
    static const QStringList image { "png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "avif", "bmp",
        "tiff", "tif", "svg" };
    static const QStringList video { "mp4", "m4v", "mov", "webm", "mkv", "avi" };
    static const QStringList audio { "mp3", "wav", "m4a", "mp4", "aac", "ogg", "oga", "opus", "flac",
        "webm" };
    static const QStringList none;
    switch (format) {
    case DocumentFormat::image:
        return image;
    case DocumentFormat::video:
        return video;
    case DocumentFormat::audio:
        return audio;
    default:
        return none;
    }
}

// The extensions the leading bytes allow for a file of `format`, the one
// they show first; empty when they show nothing of that kind.
QStringList extensionsOfBytes(DocumentFormat format, const QByteArray& bytes)
{
    const auto ebml = [&bytes](const char* docType) {
        return startsWith(bytes, 0, "\x1A\x45\xDF\xA3") && bytes.left(64).contains(docType);
    };
    if (format == DocumentFormat::image) {
        if (startsWith(bytes, 0, "\x89PNG"))
            return { "png" };
        if (startsWith(bytes, 0, "\xFF\xD8\xFF"))
            return { "jpg", "jpeg" };
        if (startsWith(bytes, 0, "GIF8"))
            return { "gif" };
        if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP"))
            return { "webp" };
        if (startsWith(bytes, 0, "BM"))
            return { "bmp" };
        if (startsWith(bytes, 0, "II*") || startsWith(bytes, 0, "MM\0*"))
            return { "tiff", "tif" };
        if (startsWith(bytes, 4, "ftyp")) {
            const QByteArray brand = bytes.mid(8, 4);
            if (brand == "avif")
                return { "avif" };
            if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1")
                return { "heic", "heif" };
        }
        return {};
    }
    if (format == DocumentFormat::video) {
        if (ebml("webm"))
            return { "webm" };
        if (ebml("matroska"))
            return { "mkv" };
        if (startsWith(bytes, 4, "ftyp"))
            return bytes.mid(8, 4) == "qt  " ? QStringList { "mov" } : QStringList { "mp4", "m4v", "mov" };
        if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "AVI "))
            return { "avi" };
        return {};
    }
    if (format == DocumentFormat::audio) {
        if (startsWith(bytes, 0, "ID3"))
            return { "mp3" };
        if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE"))
            return { "wav" };
        if (startsWith(bytes, 0, "OggS"))
            return { "ogg", "oga", "opus" };
        if (startsWith(bytes, 0, "fLaC"))
            return { "flac" };
        if (startsWith(bytes, 4, "ftyp"))
            return { "m4a", "mp4", "aac" };
        if (ebml("webm"))
            return { "webm" };
        if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && (uchar(bytes[1]) & 0xF6) == 0xF0)
            return { "aac" }; // ADTS
        if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && (uchar(bytes[1]) & 0xE0) == 0xE0)
            return { "mp3" };
        return {};
    }
    return {};
}

// The extension of a file name, title or address, lower case: "jpg" of
// "https://x.io/a/photo.JPG?sig=1".
QString extensionOfName(const QString& name)
{
    QString path = name;
    const QUrl url(name, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        path = url.path();
    path = cutAtQueryOrFragment(path);
    path = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == path.size() - 1)
        return {};
    return path.mid(dot + 1).toLower();
}

} // namespace

QString DocumentFormatDetector::mediaExtension(
    DocumentFormat format, const QStringList& names, const QByteArray& bytes)
{
    const QStringList& ofTheKind = kindExtensions(format);
    if (ofTheKind.isEmpty())
        return document_format::extension(format);
    const QStringList shown = extensionsOfBytes(format, bytes);
    for (const QString& name : names) {
        const QString extension = extensionOfName(name);
        if (extension.isEmpty())
            continue;
        if (ofTheKind.contains(extension) && (shown.isEmpty() || shown.contains(extension)))
            return extension;
    }
    return shown.isEmpty() ? document_format::extension(format) : shown.first();
}

bool DocumentFormatDetector::hasExtension(const QString& path, const QString& extension)
{
    if (path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        return true;
    const QString wanted = extension.toLower();
    const QString ending = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = ending.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString given = ending.mid(dot + 1).toLower();
    static const QList<QStringList> spellings { { "jpg", "jpeg" }, { "tif", "tiff" }, { "heic", "heif" } };
    return std::any_of(spellings.begin(), spellings.end(),
        [&](const QStringList& same) { return same.contains(given) && same.contains(wanted); });
}

std::optional<DocumentFormat> DocumentFormatDetector::formatForExtension(QStringView e)
{
    if (e == u"md" || e == u"markdown" || e == u"txt" || e == u"text")
        return DocumentFormat::markdown;
    if (e == u"csv")
        return DocumentFormat::csv;
    if (e == u"xlsx")
        return DocumentFormat::xlsx;
    if (e == u"pdf")
        return DocumentFormat::pdf;
    if (e == u"docx" || e == u"doc")
        return DocumentFormat::docx;
    if (e == u"pptx" || e == u"ppt")
        return DocumentFormat::pptx;
    if (e == u"jpg" || e == u"jpeg" || e == u"png" || e == u"webp" || e == u"gif" || e == u"heic")
        return DocumentFormat::image;
    if (e == u"mp4" || e == u"mov" || e == u"webm" || e == u"mkv")
        return DocumentFormat::video;
    if (e == u"mp3" || e == u"wav" || e == u"m4a" || e == u"aac" || e == u"ogg")
        return DocumentFormat::audio;
    return std::nullopt;
}

std::optional<DocumentFormat> DocumentFormatDetector::fromPath(const QString& path)
{
    // The common case, a name in plain ASCII, is read in place: no lower-case
    // copy, the extension lowered on the stack. Other text takes the copy
    // (its lower case may change length or give ASCII letters, as the Kelvin
    // sign does), with the same answers.
    const QStringView view(path);
    if (isAscii(view)) {
        const QStringView bare = view.first(queryOrFragmentAt(view));
        if (bare.endsWith(u".quiro.html", Qt::CaseInsensitive))
            return DocumentFormat::deck;
        if (bare.endsWith(u".magazine.html", Qt::CaseInsensitive))
            return DocumentFormat::magazine;
        const qsizetype dot = view.lastIndexOf(u'.');
        if (dot < 0 || dot == view.size() - 1)
            return std::nullopt;
        QStringView extension = view.sliced(dot + 1);
        extension = extension.first(queryOrFragmentAt(extension));
        constexpr qsizetype longest = 8; // "markdown"
        if (extension.size() > longest)
            return std::nullopt;
        char16_t lowered[longest];
        for (qsizetype i = 0; i < extension.size(); ++i) {
            const char16_t c = extension[i].unicode();
            lowered[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        }
        return formatForExtension(QStringView(lowered, extension.size()));
    }
    const QString lower = path.toLower();
    const QString bare = cutAtQueryOrFragment(lower);
    if (bare.endsWith(QLatin1String(".quiro.html")))
        return DocumentFormat::deck;
    if (bare.endsWith(QLatin1String(".magazine.html")))
        return DocumentFormat::magazine;
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == lower.size() - 1)
        return std::nullopt;
    return formatForExtension(cutAtQueryOrFragment(lower.mid(dot + 1)));
}

std::optional<DocumentFormat> DocumentFormatDetector::fromUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    if (auto format = fromPath(url.path()))
        return format;
    const QUrlQuery query(url);
    for (const char* key : { "format", "ext" }) {
        const QString value = query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).toLower();
        if (auto format = formatForExtension(value))
            return format;
    }
    if (isSignedExpiringUrl(text)) {
        const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!segments.isEmpty() && segments.last().toLower() == u"pdf")
            return DocumentFormat::pdf;
    }
    return std::nullopt;
}

std::optional<DocumentFormat> DocumentFormatDetector::zipFormat(const QByteArray& bytes)
{
    // The central directory at the end of the archive names the entries; the
    // first of the three main parts found decides.
    const std::unique_ptr<zip_module::Archive> zip = zip_module::open(bytes);
    if (!zip)
        return std::nullopt;
    std::optional<DocumentFormat> format;
    for (const QString& entry : zip->entryNames()) {
        if (entry == u"xl/workbook.xml")
            format = DocumentFormat::xlsx;
        else if (entry == u"word/document.xml")
            format = DocumentFormat::docx;
        else if (entry == u"ppt/presentation.xml")
            format = DocumentFormat::pptx;
        if (format)
            break;
    }
    return format;
}

std::optional<DocumentFormat> DocumentFormatDetector::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (startsWith(bytes, 0, "%PDF"))
        return DocumentFormat::pdf;
    if (startsWith(bytes, 0, "PK\x03\x04"))
        return zipFormat(bytes);
    if (startsWith(bytes, 0, "\x89PNG") || startsWith(bytes, 0, "\xFF\xD8\xFF")
        || startsWith(bytes, 0, "GIF8") || (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")))
        return DocumentFormat::image;
    if (startsWith(bytes, 0, "\x1A\x45\xDF\xA3"))
        return DocumentFormat::video; // webm, mkv
    if (startsWith(bytes, 0, "ID3") || startsWith(bytes, 0, "OggS") || startsWith(bytes, 0, "fLaC")
        || (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE"))
        || (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && (uchar(bytes[1]) & 0xE0) == 0xE0))
        return DocumentFormat::audio;
    if (auto media = isoMediaFormat(bytes))
        return media;

    const QByteArrayView sample = QByteArrayView(bytes).first(std::min(bytes.size(), kSniffBytes));
    const qsizetype newlines = sample.count('\n');
    const qsizetype commas = sample.count(',');
    if (newlines >= 1 && double(commas) / double(newlines + 1) >= 2.0)
        return DocumentFormat::csv;
    return DocumentFormat::markdown;
}

std::optional<DocumentFormat> DocumentFormatDetector::detect(
    const QString& path, const std::optional<QByteArray>& bytes)
{
    if (auto format = fromPath(path))
        return format;
    if (bytes)
        return fromBytes(*bytes);
    return std::nullopt;
}

std::optional<DocumentFormat> DocumentFormatDetector::fromKind(const QString& kind)
{
    for (DocumentFormat format : allDocumentFormats) {
        if (kind == document_format::name(format))
            return format;
    }
    return std::nullopt;
}

char32_t DocumentFormatDetector::iconForKind(const QString& kind)
{
    const QString k = kind.toLower();
    if (k == u"csv")
        return 0xE326;
    if (k == u"xlsx")
        return 0xE157;
    if (k == u"image")
        return 0xE0F6;
    if (k == u"video")
        return 0xE1A5;
    if (k == u"audio")
        return 0xE122;
    if (k == u"docx" || k == u"pptx" || k == u"pdf" || k == u"markdown" || k == u"md" || k == u"txt")
        return 0xE0CC;
    if (k == u"deck")
        return 0xE4AE;
    if (k == u"magazine")
        return 0xE348;
    return 0xE0C0;
}
