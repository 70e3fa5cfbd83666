#include "features/image_editor/image_library_picker.h"

#include "base/async.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/image_editor_assets.h"
#include "data/chat_payloads/document_service.h"
#include "platform/image_decode.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_result.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int pickerColumns = 4;

// The grid's body: loading, failed, empty or the tiles.
class LibraryGrid : public QWidget {
public:
    LibraryGrid(DioClient* client, OverlayCloser<Document> closer, QWidget* parent)
        : QWidget(parent)
        , _client(client)
        , _closer(std::move(closer))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        _faces = new LoadFaces;
        column->addWidget(_faces, 1);
        connect(_faces, &LoadFaces::retryRequested, this, [this] { load(); });
        ElegantEmptyState::Content empty;
        empty.title = QStringLiteral("No images in your library yet.");
        _faces->setEmptyContent(empty);

        _grid = new QListWidget;
        _grid->setViewMode(QListView::IconMode);
        _grid->setResizeMode(QListView::Adjust);
        _grid->setMovement(QListView::Static);
        _grid->setFrameShape(QFrame::NoFrame);
        _grid->setUniformItemSizes(true);
        _grid->setSelectionMode(QAbstractItemView::NoSelection);
        connect(_grid, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            const int at = item->data(Qt::UserRole).toInt();
            if (at >= 0 && at < _documents.size())
                _closer.close(_documents.at(at));
        });
        connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadVisible(); });
        _faces->setContent(_grid);
        load();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int cell = std::max(40, (_grid->viewport()->width() - 8) / pickerColumns - 4);
        _grid->setIconSize(QSize(cell - 8, cell - 8));
        _grid->setGridSize(QSize(cell, cell));
        loadVisible();
    }

private:
    void load()
    {
        _faces->setLoading();
        QPointer<LibraryGrid> self(this);
        DioClient* client = _client;
        runDetached([](QPointer<LibraryGrid> self, DioClient* client) -> QCoro::Task<> {
            const DocumentService service { DocumentRepository(client) };
            const QStringList kinds { QStringLiteral("images") };
            std::optional<QList<Document>> documents;
            try {
                documents = co_await service.getAvailableDocuments(kinds);
            } catch (...) { }
            if (!self)
                co_return;
            if (!documents) {
                self->_faces->setFailed(QStringLiteral("Couldn't load your images."));
                co_return;
            }
            self->show(*documents);
        }(self, client));
    }

    void show(const QList<Document>& documents)
    {
        _documents = documents;
        _grid->clear();
        _requested.clear();
        if (documents.isEmpty()) {
            _faces->setPhase(LoadFaces::Phase::empty);
            return;
        }
        for (int i = 0; i < documents.size(); ++i) {
            auto* item = new QListWidgetItem(_grid);
            item->setData(Qt::UserRole, i);
            item->setToolTip(documents.at(i).fileName);
            item->setIcon(placeholder(documents.at(i)));
        }
        _faces->showContent();
        loadVisible();
    }

    QIcon placeholder(const Document& document) const
    {
        const QSize size = _grid->iconSize().isValid() ? _grid->iconSize() : QSize(96, 96);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(AppTheme::bgSecondary(this));
        paintBadge(image, document);
        return QIcon(QPixmap::fromImage(image));
    }

    static void paintBadge(QImage& image, const Document& document)
    {
        const std::optional<QString> label
            = image_assets::libraryFormatLabel(document.mimeType, document.fileName);
        if (!label)
            return;
        QPainter p(&image);
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        const QRect text = p.fontMetrics().boundingRect(*label).adjusted(-4, -2, 4, 2);
        const QRect badge(image.width() - text.width() - 4, image.height() - text.height() - 4, text.width(),
            text.height());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::shade(140));
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(QColor(AppTheme::inkOnFill));
        p.drawText(badge, Qt::AlignCenter, *label);
    }

    // The pictures of the cells in view, each fetched once.
    void loadVisible()
    {
        if (_faces->phase() != LoadFaces::Phase::content)
            return;
        const QRect view = _grid->viewport()->rect();
        for (int row = 0; row < _grid->count(); ++row) {
            QListWidgetItem* item = _grid->item(row);
            if (_requested.contains(row) || !_grid->visualItemRect(item).intersects(view))
                continue;
            const Document& document = _documents.at(row);
            if (!document.documentUrl || document.documentUrl->isEmpty())
                continue;
            _requested.insert(row);
            fetch(row, *document.documentUrl);
        }
    }

    void fetch(int row, QString url)
    {
        QPointer<LibraryGrid> self(this);
        DioClient* client = _client;
        runDetached([](QPointer<LibraryGrid> self, DioClient* client, int row, QString url) -> QCoro::Task<> {
            const ArtifactIO io(client);
            QByteArray bytes;
            try {
                bytes = co_await io.fetchUrl(url, false, true);
            } catch (...) {
                co_return;
            }
            if (!self || row >= self->_grid->count())
                co_return;
            const QSize size = self->_grid->iconSize();
            const QImage picture = image_decode::fromData(bytes, size, Qt::KeepAspectRatioByExpanding).image;
            if (picture.isNull())
                co_return;
            QImage cell(size, QImage::Format_ARGB32_Premultiplied);
            cell.fill(AppTheme::bgSecondary(self));
            {
                QPainter p(&cell);
                const QImage cover
                    = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                p.drawImage(
                    QPoint((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2), cover);
            }
            paintBadge(cell, self->_documents.at(row));
            self->_grid->item(row)->setIcon(QIcon(QPixmap::fromImage(cell)));
        }(self, client, row, std::move(url)));
    }

    DioClient* _client;
    OverlayCloser<Document> _closer;
    LoadFaces* _faces = nullptr;
    QListWidget* _grid = nullptr;
    QList<Document> _documents;
    QSet<int> _requested;
};

} // namespace

QCoro::Task<std::optional<Document>> pickLibraryImage(QPointer<QWidget> over, DioClient* client)
{
    OverlayHost* host = over ? OverlayHost::of(over) : nullptr;
    if (!host)
        co_return std::nullopt;
    const auto dialog
        = createElegantCardDialog<Document>(host, DialogFrame { .maxWidth = 560, .maxHeight = 560 });
    const OverlayCloser<Document> closer = dialog.closer();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(
        new KitLabel(QStringLiteral("Insert an image"), KitText::title, ink(&AppTheme::txtPrimary), body), 1);
    auto* close = new QToolButton(body);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::clicked, body, [closer] { closer.dismiss(); });
    header->addWidget(close);
    column->addLayout(header);
    auto* grid = new LibraryGrid(client, closer, body);
    grid->setMinimumHeight(ZoomScope::px(over, 360));
    column->addWidget(grid, 1);
    dialog.card->setChild(body);
    dialog.entry->open();
    co_return co_await dialog.result();
}
