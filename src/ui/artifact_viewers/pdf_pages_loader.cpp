#include "ui/artifact_viewers/pdf_pages.h"

#include "base/debug_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace {

QStringList pdfModuleCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("libvesk_artifact_viewers_pdf.so"));
#ifdef VESK_ARTIFACT_PDF_MODULE
    candidates << QStringLiteral(VESK_ARTIFACT_PDF_MODULE);
#endif
    return candidates;
}

CreatePdfPagesFunction loadPdfModule()
{
    static CreatePdfPagesFunction create = nullptr;
    static bool reported = false;
    if (create)
        return create;
    QStringList errors;
    for (const QString& path : pdfModuleCandidates()) {
        QLibrary library(path);
        if (auto fn = reinterpret_cast<CreatePdfPagesFunction>(library.resolve(createPdfPagesSymbol))) {
            create = fn;
            return create;
        }
        errors << library.errorString();
    }
    if (!reported) {
        reported = true;
        debugPrint(QStringLiteral("[ArtifactPanel] The PDF module could not be loaded: ")
            + errors.join(QStringLiteral("; ")));
    }
    return nullptr;
}

} // namespace

namespace PdfPagesLoader {

PdfPages* create(QWidget* parent)
{
    const CreatePdfPagesFunction fn = loadPdfModule();
    return fn ? fn(parent) : nullptr;
}

} // namespace PdfPagesLoader
