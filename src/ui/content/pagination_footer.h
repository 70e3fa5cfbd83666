#pragma once

#include <QList>
#include <QWidget>

// The numbered footer of pages with explicit page numbers: "Prev", the
// windowed page numbers with "…" gaps, "Next". Nothing at all with one page.
class PaginationFooter : public QWidget {
    Q_OBJECT
public:
    // A gap marker among the windowed pages.
    static constexpr int kGap = 0;

    PaginationFooter(int currentPage, int totalPages, QWidget* parent = nullptr);
    void setPages(int currentPage, int totalPages);

    // Every page up to 7 pages; beyond, 1, the pages current ± 2 strictly
    // between 1 and total, and total, with kGap where numbers jump.
    static QList<int> windowedPages(int currentPage, int totalPages);

Q_SIGNALS:
    void pageSelected(int page);

private:
    void rebuild();
    int _current;
    int _total;
};
