#include "ui/artifact_viewers/pdf_pages.h"

#include "base/loadable_module.h"

namespace {

CreatePdfPagesFunction loadPdfModule()
{
    static CreatePdfPagesFunction create = nullptr;
    if (!create)
        create = reinterpret_cast<CreatePdfPagesFunction>(
            loadable_module::load(QStringLiteral("libvesk_artifact_viewers_pdf.so"), VESK_ARTIFACT_PDF_MODULE,
                createPdfPagesSymbol, QStringLiteral("[ArtifactPanel] The PDF module could not be loaded")));
    return create;
}

} // namespace

namespace PdfPagesLoader {

PdfPages* create(QWidget* parent)
{
    const CreatePdfPagesFunction fn = loadPdfModule();
    return fn ? fn(parent) : nullptr;
}

} // namespace PdfPagesLoader
