#include "base/loadable_module.h"

#include "base/debug_print.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QSet>

namespace loadable_module {

QStringList candidates(const QString& fileName, const char* builtPath)
{
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    if (builtPath && *builtPath)
        paths << QString::fromUtf8(builtPath);
    return paths;
}

QFunctionPointer resolve(const QStringList& candidates, const char* symbol, QStringList* errors)
{
    for (const QString& path : candidates) {
        QLibrary library(path);
        if (QFunctionPointer fn = library.resolve(symbol))
            return fn;
        if (errors)
            *errors << library.errorString();
    }
    return nullptr;
}

QFunctionPointer load(
    const QString& fileName, const char* builtPath, const char* symbol, const QString& failure)
{
    QStringList errors;
    if (QFunctionPointer fn = resolve(candidates(fileName, builtPath), symbol, &errors))
        return fn;
    static QMutex mutex;
    static QSet<QByteArray> reported;
    {
        const QMutexLocker lock(&mutex);
        if (reported.contains(symbol))
            return nullptr;
        reported.insert(symbol);
    }
    debugPrint(failure + QStringLiteral(": ") + errors.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace loadable_module
