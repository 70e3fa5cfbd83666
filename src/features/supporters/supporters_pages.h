#pragma once

#include "features/supporters/supporters_services.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QWidget>

class AssociatesViewModel;
class CardController;
class EditSupportViewModel;
class KitLabel;
class KitTextController;
class MyLeadersViewModel;
class MySupportersViewModel;
class MyVeskCardViewModel;
class PrimaryButton;
class QStackedWidget;
class QVBoxLayout;
class SupportEntryViewModel;
class SupportJoinViewModel;
class SupportersTabViewModel;
class TextActionButton;
class ElegantIconButton;
class ElegantSegmentedControl;
struct EnrichedSupporter;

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

// The Bot tab of "/associates".
class BotTab : public QWidget {
    Q_OBJECT
public:
    explicit BotTab(SupportersServices services, QWidget* parent = nullptr);
    CardController* controller() const { return _vm; }

private:
    void render();

    CardController* _vm;
    QStackedWidget* _faces;
    KitLabel* _errorText;
    KitLabel* _cardId;
    QrView* _qr;
};

// One status filter of the Supporters tab: a rounded pill filled with the
// accent and white semi-bold text while selected; otherwise the secondary
// background with a light border and secondary text.
class StatusFilterChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit StatusFilterChip(const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QColor fillColour() const;
    QColor textColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateFont();

    bool _selected = false;
};

// The face of the supporter detail sheet: a panel in the page background
// with rounded top corners, a drag handle and the content scrolling below
// it. It opens at half the available height; dragging it (anywhere the
// content lets the press through) resizes it between 30 and 80 per cent.
class SupporterSheetPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double minSize = 0.3;
    static constexpr double initialSize = 0.5;
    static constexpr double maxSize = 0.8;

    explicit SupporterSheetPanel(QWidget* content, QWidget* parent = nullptr);
    double sizeFraction() const { return _fraction; }
    // Moves the top edge by `dy` pixels (down is positive), within the bounds.
    void dragBy(qreal dy);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int availableHeight() const;

    double _fraction = initialSize;
    bool _dragging = false;
    qreal _lastY = 0;
};

// The Supporters tab of "/associates".
class SupportersTab : public QWidget {
    Q_OBJECT
public:
    explicit SupportersTab(SupportersServices services, QWidget* parent = nullptr);
    SupportersTabViewModel* viewModel() const { return _vm; }

private:
    void render();

    SupportersTabViewModel* _vm;
    KitTextController* _search;
    QList<StatusFilterChip*> _chips;
    QStackedWidget* _faces;
    KitLabel* _errorText;
    QVBoxLayout* _rows;
    QWidget* _empty;
    KitLabel* _emptyTitle;
    KitLabel* _emptyBody;
};

// "/associates".
class AssociatesPage : public QWidget {
    Q_OBJECT
public:
    explicit AssociatesPage(SupportersServices services = {}, QWidget* parent = nullptr);
    AssociatesViewModel* viewModel() const { return _vm; }
    QWidget* currentTab() const { return _tab; }

private:
    void render();

    SupportersServices _services;
    AssociatesViewModel* _vm;
    QStackedWidget* _faces;
    QVBoxLayout* _tabHolder;
    ElegantSegmentedControl* _tabs;
    QPointer<QWidget> _tab;
    int _builtGeneration = -1;
};

// The painted rows of "/my-supporters": only the rows in view are painted,
// however many are loaded.
class SupporterListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 104; // logical pixels, gap included

    explicit SupporterListView(QWidget* parent = nullptr);
    void setRows(const QList<EnrichedSupporter>* rows, bool loadingMore);
    int rowAt(const QPoint& viewportPos) const;

Q_SIGNALS:
    void rowActivated(int row);
    void scrolledTo(int offset, int maximum);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    int rowHeight() const;

    const QList<EnrichedSupporter>* _rows = nullptr;
    bool _loadingMore = false;
};

// "/my-supporters".
class MySupportersPage : public QWidget {
    Q_OBJECT
public:
    explicit MySupportersPage(SupportersServices services = {}, QWidget* parent = nullptr);
    ~MySupportersPage() override;
    MySupportersViewModel* viewModel() const { return _vm; }
    SupporterListView* list() const { return _list; }
    void openSupporter(int row);

private:
    void render();
    void rebuildFilters();

    SupportersServices _services;
    MySupportersViewModel* _vm;
    KitTextController* _search;
    QStackedWidget* _faces;
    QVBoxLayout* _tiles;
    QWidget* _filtersHolder;
    QVBoxLayout* _filtersBox;
    SupporterListView* _list;
    QWidget* _empty;
    KitLabel* _emptyTitle;
    KitLabel* _emptyBody;
    KitLabel* _errorText;
    ElegantIconButton* _hideKeyboard;
    QString _filtersKey;
    QString _tilesKey;
};

// "/my-vesk-card".
class MyVeskCardPage : public QWidget {
    Q_OBJECT
public:
    explicit MyVeskCardPage(SupportersServices services = {}, QWidget* parent = nullptr);
    MyVeskCardViewModel* viewModel() const { return _vm; }

private:
    void render();

    MyVeskCardViewModel* _vm;
    ElegantIconButton* _regenerate;
    QStackedWidget* _faces;
    KitLabel* _errorText;
    PrimaryButton* _generate;
    SupportersAvatar* _avatar;
    KitLabel* _leaderName;
    KitLabel* _introduction;
    QrView* _qr;
    KitLabel* _link;
};

// "/my-leaders".
class MyLeadersPage : public QWidget {
    Q_OBJECT
public:
    explicit MyLeadersPage(SupportersServices services = {}, QWidget* parent = nullptr);
    MyLeadersViewModel* viewModel() const { return _vm; }

private:
    void render();

    MyLeadersViewModel* _vm;
    QStackedWidget* _faces;
    KitLabel* _errorText;
    QVBoxLayout* _cards;
};

// The edit page of one relation, pushed by "/my-leaders".
class EditSupportPage : public QWidget {
    Q_OBJECT
public:
    EditSupportPage(EditSupportTarget target, SupportersServices services = {}, QWidget* parent = nullptr);
    EditSupportViewModel* viewModel() const { return _vm; }

private:
    void render();

    EditSupportViewModel* _vm;
    QList<QWidget*> _levelRows;
    PrimaryButton* _save;
    PrimaryButton* _withdraw;
};

// "/support/enter".
class SupportUrlEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit SupportUrlEntryPage(SupportersServices services = {}, QWidget* parent = nullptr);
    SupportEntryViewModel* viewModel() const { return _vm; }

private:
    void render();

    SupportEntryViewModel* _vm;
    KitLabel* _error;
    PrimaryButton* _continue;
};

// "/support-join/:cardId" and "/support/join/:cardId".
class SupportJoinPage : public QWidget {
    Q_OBJECT
public:
    SupportJoinPage(QString cardId, SupportersServices services = {}, QWidget* parent = nullptr);
    SupportJoinViewModel* viewModel() const { return _vm; }

private:
    void render();

    SupportJoinViewModel* _vm;
    QStackedWidget* _faces;
    KitLabel* _errorText;
    SupportersAvatar* _avatar;
    KitLabel* _name;
    KitLabel* _introduction;
    KitLabel* _successText;
    PrimaryButton* _pledge;
    PrimaryButton* _upgrade;
};
