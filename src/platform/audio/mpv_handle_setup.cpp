#include "platform/audio/mpv_handle_setup.h"

#include "base/debug_print.h"
#include "platform/audio/mpv_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace {

QStringList mpvModuleCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvesk_mpv.so"));
#ifdef VESK_MPV_MODULE
    candidates << QStringLiteral(VESK_MPV_MODULE);
#endif
    return candidates;
}

const MpvApi* loadMpvModule()
{
    QStringList errors;
    for (const QString& path : mpvModuleCandidates()) {
        QLibrary library(path);
        if (auto fn = reinterpret_cast<MpvApiFunction>(library.resolve(mpvApiSymbol)))
            return fn();
        errors << library.errorString();
    }
    debugPrint(QStringLiteral("[Audio] The libmpv module could not be loaded: ")
        + errors.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace

namespace mpv_setup {

const MpvApi* api()
{
    static const MpvApi* const table = loadMpvModule();
    return table;
}

mpv_handle* create(Options options, const QString& audioOutput)
{
    const MpvApi* functions = api();
    if (!functions)
        return nullptr;
    mpv_handle* mpv = functions->create();
    if (!mpv) {
        debugPrint(QStringLiteral("[Audio] mpv could not be created"));
        return nullptr;
    }
    for (const auto& [name, value] : options) {
        if (functions->setOptionString(mpv, name, value) < 0) {
            debugPrint(QStringLiteral("[Audio] mpv refused the option ") + QLatin1String(name));
            functions->terminateDestroy(mpv);
            return nullptr;
        }
    }
    if (!audioOutput.isEmpty())
        functions->setOptionString(mpv, "ao", audioOutput.toUtf8().constData());
    if (functions->initialize(mpv) < 0) {
        debugPrint(QStringLiteral("[Audio] mpv could not be initialised"));
        functions->terminateDestroy(mpv);
        return nullptr;
    }
    return mpv;
}

void destroy(mpv_handle* mpv)
{
    if (!mpv)
        return;
    api()->setWakeupCallback(mpv, nullptr, nullptr);
    api()->terminateDestroy(mpv);
}

} // namespace mpv_setup
