#include "base/debug_print.h"
#include "platform/audio/media_module_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace {

QStringList mediaModuleCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates
            << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvesk_media.so"));
#ifdef VESK_MEDIA_MODULE
    candidates << QStringLiteral(VESK_MEDIA_MODULE);
#endif
    return candidates;
}

const media_module::Api* loadMediaModule()
{
    QStringList errors;
    for (const QString& path : mediaModuleCandidates()) {
        QLibrary library(path);
        if (auto fn = reinterpret_cast<media_module::ApiFunction>(library.resolve(media_module::apiSymbol)))
            return fn();
        errors << library.errorString();
    }
    debugPrint(QStringLiteral("[Audio] The multimedia module could not be loaded: ")
        + errors.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace

namespace media_module {

const Api* api()
{
    static const Api* const table = loadMediaModule();
    return table;
}

} // namespace media_module
