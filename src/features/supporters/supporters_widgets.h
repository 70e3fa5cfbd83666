#pragma once

#include "data/supporters/supporter_records.h"
#include "ui/kit/kit_label.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantCard;
class QHBoxLayout;
class QLayout;
class QScrollArea;
class QVBoxLayout;

// A round picture: the image when one arrived, else letters on a tint.
class SupportersAvatar : public QWidget {
    Q_OBJECT
public:
    SupportersAvatar(int logicalSize, QWidget* parent = nullptr);
    void setLetters(const QString& letters, const QColor& ring = QColor());
    // Fetched through the feature's outside-picture rule; none: letters only.
    void setImageUrl(const std::optional<QString>& url);
    bool showsImage() const { return !_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _size;
    QString _letters;
    QColor _ring;
    QImage _image;
    QString _url;
};

// The card's QR picture at 200 by 200, or the placeholder.
class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(QWidget* parent = nullptr);
    void setCard(const std::optional<supporters::TarvenixCard>& card);
    bool showsPlaceholder() const { return _image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _image;
    QString _source;
};

// The pieces the supporter network's pages are built from.
namespace supporters_widgets {

int px(const QWidget* w, qreal v);
// A column on `owner` with the spacing and the same margin on every side.
QVBoxLayout* column(QWidget* owner, int spacing = 0, int margin = 0);
// A row without margins, to be put in a layout.
QHBoxLayout* row(int spacing = 8);
// Makes `child` the whole of `page`.
void fill(QWidget* page, QWidget* child);
// A frameless vertical scroll area over `content`, showing what lies under it.
QScrollArea* scrolling(QWidget* content);

// A label of any number of lines.
KitLabel* label(const QString& text, const TextSpec& spec = KitText::body,
    const KitInk& colour = ink(&AppTheme::txtPrimary));
KitLabel* secondary(const QString& text);
ElegantCard* card(QWidget* child);

// Shimmering placeholder rows, the pages' loading face.
QWidget* skeletonRows(int count, qreal height);

QColor statusColour(const QWidget* w, SupporterStatus status);

// A rounded pill painted with `colour` text on its tint.
class Pill : public QWidget {
public:
    Pill(const QString& text, QColor colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _text;
    QColor _colour;
};

// A page outside the shell: a top bar with back and the title over the body,
// centred in the page-width band.
QWidget* rootFrame(QWidget* page, const QString& title, QWidget* body);

} // namespace supporters_widgets
