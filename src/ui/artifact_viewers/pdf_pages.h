#pragma once

#include <QByteArray>

#include <functional>

class QWidget;

// The boundary between the PDF viewer and the PDF module
// (libvesk_artifact_viewers_pdf), which alone links QtPdf and is loaded the
// first time a PDF is shown. Only Qt types and virtual calls cross it.
//
// The pages of one document, rendered one under the other and fitted to
// the width, with scrolling.
class PdfPages {
public:
    enum class Status { loading, ready, failed };
    using StatusChanged = std::function<void(Status status)>;

    virtual ~PdfPages() = default;
    // The pages' widget; deleting it deletes the pages.
    virtual QWidget* widget() = 0;
    // Called on the UI thread when the document's status changes after
    // `load` returned, never after the pages are destroyed.
    virtual void setStatusChanged(StatusChanged statusChanged) = 0;
    // Replaces the document with the one in `bytes`; its status right after.
    virtual Status load(const QByteArray& bytes) = 0;
    virtual int pageCount() const = 0;
};

using CreatePdfPagesFunction = PdfPages* (*)(QWidget* parent);
inline constexpr const char* createPdfPagesSymbol = "vesk_create_pdf_pages";

// Loads the module once per process, on first use, and makes pages from it.
namespace PdfPagesLoader {
// New pages, a child of `parent`; null when the module cannot be loaded.
PdfPages* create(QWidget* parent);
} // namespace PdfPagesLoader
