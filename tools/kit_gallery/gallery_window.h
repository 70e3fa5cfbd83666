#pragma once

#include <QWidget>

class QScrollArea;
class ZoomScope;

// The gallery: a bar with the light/dark and zoom switches over a scrolling
// page of every kit component inside a zoom scope.
class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget* parent = nullptr);

    void setZoom(qreal factor);
    void setDark(bool dark);
    // The whole page, laid out at `width`, as one image.
    QImage renderPage(int width);

private:
    void buildPage();

    ZoomScope* _scope;
    QScrollArea* _scroll;
    QWidget* _page = nullptr;
};
