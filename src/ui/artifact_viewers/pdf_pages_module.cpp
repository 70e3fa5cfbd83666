// The PDF module: the only code of the artifact viewers that links QtPdf.
// Loaded by PdfPagesLoader when the first PDF is shown.

#include "ui/artifact_viewers/pdf_pages.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>

namespace {

class QtPdfPages : public QPdfView, public PdfPages {
public:
    explicit QtPdfPages(QWidget* parent)
        : QPdfView(parent)
        , _document(new QPdfDocument(this))
    {
        setDocument(_document);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        connect(_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
            if (_statusChanged && !_loading)
                _statusChanged(toStatus(status));
        });
    }

    ~QtPdfPages() override
    {
        // The document goes with the view's QObject part, after this one, and
        // says so: nothing of this part may hear it.
        disconnect(_document, nullptr, this, nullptr);
        setDocument(nullptr);
    }

    QWidget* widget() override { return this; }

    void setStatusChanged(StatusChanged statusChanged) override { _statusChanged = std::move(statusChanged); }

    Status load(const QByteArray& bytes) override
    {
        // The document reads from the buffer for as long as it is open.
        _loading = true;
        _document->close();
        delete _buffer;
        _buffer = new QBuffer(this);
        _buffer->setData(bytes);
        _buffer->open(QIODevice::ReadOnly);
        _document->load(_buffer);
        _loading = false;
        return toStatus(_document->status());
    }

    int pageCount() const override { return _document->pageCount(); }

private:
    static Status toStatus(QPdfDocument::Status status)
    {
        switch (status) {
        case QPdfDocument::Status::Ready:
            return Status::ready;
        case QPdfDocument::Status::Error:
            return Status::failed;
        default:
            return Status::loading;
        }
    }

    QPdfDocument* _document;
    QBuffer* _buffer = nullptr;
    StatusChanged _statusChanged;
    bool _loading = false;
};

} // namespace

extern "C" Q_DECL_EXPORT PdfPages* vesk_create_pdf_pages(QWidget* parent)
{
    return new QtPdfPages(parent);
}
