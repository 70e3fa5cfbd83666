#pragma once

#include <QWidget>

class ElegantCard;
class KitIconView;

// A choosable surface of a set-up walkthrough: a tappable card (padding 14
// by 12) with a selection mark (accent when selected), the title, the
// subtitle and the meta line; 8 pixels below it. Emits activated().
class TrackingSurfaceTile : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString subtitle;
        QStringList meta;
        QString extraMeta;
    };

    TrackingSurfaceTile(const Content& content, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    ElegantCard* card() const { return _card; }
    KitIconView* mark() const { return _mark; }

Q_SIGNALS:
    void activated();

private:
    bool _selected;
    ElegantCard* _card;
    KitIconView* _mark;
};
