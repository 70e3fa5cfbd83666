#pragma once

#include "data/planning/connection_stream_settings.h"
#include "ui/kit/kit_widget.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class KitAnimation;
class KitLabel;

// One tile of the place picker (a place chip or the whole-business row):
// rounded and bordered, accent-tinted when selected, its change animated.
class PlaceChoiceTile : public KitWidget {
    Q_OBJECT
public:
    PlaceChoiceTile(const QString& title, const QString& detail, bool wide, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QString title() const;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    void restyle();

    bool _selected = false;
    bool _wide;
    KitLabel* _mark;
    KitLabel* _title;
    KitLabel* _detail;
    KitAnimation* _change;
};

// Which of the leader's places a connected account covers: one place,
// several, or the whole business. Holds no selection of its own: the page
// rebuilds it with each new one.
//   selection none: nothing chosen; empty: the whole business; else the
//   places picked, in the order they were picked.
class PlacePicker : public QWidget {
    Q_OBJECT
public:
    PlacePicker(const QList<OperatorPlace>& places, const std::optional<QStringList>& selectedPlaceIds,
        std::function<void(const QStringList&)> onChanged, bool showPlaceMissing, QWidget* parent = nullptr);

    // At least two places: only then is the leader asked.
    static bool shouldAsk(const QList<OperatorPlace>& places);
    // What a tap on a place's chip makes of the selection.
    static QStringList toggled(const std::optional<QStringList>& selection, const QString& subjectId);

    PlaceChoiceTile* chipFor(const QString& subjectId) const;
    PlaceChoiceTile* wholeBusinessRow() const { return _whole; }
    bool showsSeveralPlacesNote() const { return _several != nullptr; }
    bool showsMissingNote() const { return _missing != nullptr; }
    QString subtitle() const;

private:
    QList<PlaceChoiceTile*> _chips;
    PlaceChoiceTile* _whole;
    QWidget* _several = nullptr;
    QWidget* _missing = nullptr;
    KitLabel* _subtitle;
};
