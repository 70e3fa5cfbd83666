#pragma once

#include "data/chat_records/document.h"
#include "features/documents/documents_services.h"
#include "ui/content/paginated_list_view.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class DocumentsLibraryViewModel;
class ElegantCommandDeck;
class KitTextController;
class ContextualListView;
struct ContextualListContent;
class QVBoxLayout;

// "/documents": the library with its command deck (counts, search, origin
// and format filters, the access cluster) and the paged list of rows; a
// row opens the document in the artifact panel, its "Manage" area opens
// the row menu (open, who can see this, try again, delete).
class DocumentsPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentsPage(
        bool recentOnly = false, DocumentsServices services = {}, QWidget* parent = nullptr);
    ~DocumentsPage() override;

    DocumentsLibraryViewModel* viewModel() const { return _model; }
    PaginatedListView<Document>* list() const { return _list; }
    ElegantCommandDeck* deck() const { return _deck; }
    // The "Who can see this" sheet's lines, as it would open now.
    QStringList whoCanSeeLines() const;
    void showWhoCanSee();
    void showRowMenu(const Document& document, QWidget* anchor, QPoint at);
    // The band a row is painted in under `pos` (viewport coordinates), and
    // its index; empty when there is no row.
    QRect rowRectAt(const QPoint& pos, int* row) const;
    // What the row's painted control under `pos` is called, or empty.
    QString rowTooltipAt(const QPoint& pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void rebuildDeck();
    void rebuildList();
    QWidget* buildAccessCluster();
    ContextualListContent screenContent() const;

    DocumentsServices _services;
    DocumentsLibraryViewModel* _model = nullptr;
    KitTextController* _search = nullptr;
    QVBoxLayout* _column = nullptr;
    ElegantCommandDeck* _deck = nullptr;
    PaginatedListView<Document>* _list = nullptr;
    QPointer<QWidget> _rowAnchor;
    QString _listKey;
    QString _deckKey;
    ContextualListView* _context = nullptr;
    qsizetype _offered = -1;
};
