#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// Finding a function in one of the project's loadable modules (the libraries
// that alone link something heavy the start-up does not need). A module is
// looked for beside the executable first, then where the build put it.
namespace loadable_module {

// Where to look for the module `fileName` ("libvesk_media.so"); `builtPath`
// is the build tree's copy (may be null).
QStringList candidates(const QString& fileName, const char* builtPath);

// `symbol` from the first of `candidates` that has it, the module staying
// loaded; null when none does, each candidate's reason then in `errors`.
QFunctionPointer resolve(const QStringList& candidates, const char* symbol, QStringList* errors = nullptr);

// resolve() over candidates(fileName, builtPath); when it fails, logs
// `failure` followed by the reasons, once per symbol for the whole run.
QFunctionPointer load(
    const QString& fileName, const char* builtPath, const char* symbol, const QString& failure);

} // namespace loadable_module
