#pragma once

#include "base/loadable.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_icons.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantCard;
class KitTextController;
class SetupListPage;

// What the hosting page tells a template library about itself.
struct TemplateLibrarySettings {
    QString title; // page title and title of the intro card
    QString subtitle; // description of the intro card
    QString introId; // "routines.library"
    QString searchHint; // "Search check-ins"
    KitIcon icon = KitIcon::fileText; // in every card's badge and in the empty card
};

// The cards of a template library laid out in equal columns, 16 pixels
// apart both ways; each card as tall as its content, each row as tall as its
// tallest card.
class TemplateLibraryGrid : public QWidget {
    Q_OBJECT
public:
    TemplateLibraryGrid(int columns, QList<QWidget*> cards, QWidget* parent = nullptr);

    // The most columns, from the window's width class.
    int columns() const { return _columns; }
    // The columns shown in a grid `width` device pixels wide.
    int columnsFor(int width) const;
    QList<QWidget*> cards() const { return _cards; }
    // Width of one card in a grid `width` device pixels wide.
    int cardWidth(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;

    int _columns;
    QList<QWidget*> _cards;
};

// The type-independent part of TemplateLibraryScaffold: the page frame
// (SetupListPage with its intro, skeleton rows, error panel and bar), the
// search text and the category choice, the filtering and the cards. It
// never loads anything: the page hands it entries and the load state, and
// refreshes (F5 or Ctrl+R, "Try again") run the page's refresh operation.
class TemplateLibraryCore : public QWidget {
    Q_OBJECT
public:
    // The texts the scaffold reads from one entry.
    struct EntryText {
        QString title;
        QString description;
        QString category; // key, possibly empty
    };
    enum class Body { emptyCard, grid, noMatch };
    Q_ENUM(Body)

    using Refresh = std::function<QCoro::Task<>()>;

    explicit TemplateLibraryCore(TemplateLibrarySettings settings, QWidget* parent = nullptr);
    ~TemplateLibraryCore() override;

    const TemplateLibrarySettings& settings() const { return _settings; }
    // Shows the entries' load state: the skeleton rows until it settles,
    // the error panel after a failure, else the body.
    void show(const LoadState& state);
    using QWidget::show;
    void setRefresh(Refresh refresh) { _refresh = std::move(refresh); }
    // Runs the page's refresh operation (no-op without one).
    void refresh();

    KitTextController* searchController() const { return _search; }
    std::optional<QString> selectedCategory() const { return _selected; }
    void selectCategory(const std::optional<QString>& key);

    // "Other" for an empty key; otherwise the key's pieces between "-" and
    // "_", each capitalised, joined by blanks (lead_follow-up: Lead Follow Up).
    static QString categoryLabel(const QString& key);
    // The category keys in the order they first occur, the empty key (when
    // any entry has it) last.
    static QStringList categoryOrder(const QList<EntryText>& entries);
    // Whether the entry's title, category key or description, in lower case,
    // contains the trimmed lower-case query (an empty query matches all).
    static bool matchesSearch(const EntryText& entry, const QString& query);

    // Indexes of the entries shown now, in order.
    QList<int> filteredIndexes() const;
    QString categoryFilterLabel() const;
    // The category pill: its label, icon and options (the choice is applied
    // by the pill the bar shows).
    ListControlsDropdown categoryFilter() const;
    Body body() const;

    SetupListPage* page() const { return _page; }
    ElegantListControls* controls() const { return _controls; }
    // The entry cards built for the current body (grid only), in order.
    QList<ElegantCard*> cards() const;
    QWidget* bodyWidget() const { return _bodyWidget; }

Q_SIGNALS:
    // After every redraw of the body.
    void bodyChanged();

protected:
    // Called by the typed scaffold whenever its entries change.
    void setEntryTexts(QList<EntryText> texts);
    virtual QWidget* buildMeta(int index) = 0;
    virtual QWidget* buildTrailing(int index) = 0;
    virtual bool canOpen() const = 0;
    virtual void open(int index) = 0;

private:
    ListControlsDropdown boundCategoryFilter();
    void rebuild();
    QWidget* buildBody();
    QWidget* buildGrid(const QList<int>& shown);
    ElegantCard* buildEntryCard(int index);
    QWidget* buildNoMatch();
    QWidget* buildDefaultEmpty();
    QWidget* buildErrorPanel(const QString& message);

    TemplateLibrarySettings _settings;
    QList<EntryText> _texts;
    Refresh _refresh;
    KitTextController* _search;
    std::optional<QString> _selected;
    SetupListPage* _page;
    ElegantListControls* _controls;
    QPointer<QWidget> _bodyWidget;
    QList<QPointer<ElegantCard>> _cards;
};

// The page frame of a library of ready-made templates of type T that the
// user browses, searches, filters by category and opens. The page loads the
// entries (setEntries, show) and says how to read an
// entry and draw its two extras; without onOpen the cards take no taps.
template<typename T> class TemplateLibraryScaffold : public TemplateLibraryCore {
public:
    struct Accessors {
        std::function<QString(const T&)> titleOf;
        std::function<QString(const T&)> descriptionOf;
        std::function<QString(const T&)> categoryOf;
        // A meta line under the description.
        std::function<QWidget*(const T&)> metaBuilder;
        // The right end of the card's bottom row.
        std::function<QWidget*(const T&)> trailingBuilder;
        std::function<void(const T&)> onOpen; // optional
    };

    TemplateLibraryScaffold(TemplateLibrarySettings settings, Accessors accessors, QWidget* parent = nullptr)
        : TemplateLibraryCore(std::move(settings), parent)
        , _accessors(std::move(accessors))
    {
        setEntries({});
    }

    void setEntries(QList<T> entries)
    {
        _entries = std::move(entries);
        QList<EntryText> texts;
        texts.reserve(_entries.size());
        for (const T& e : std::as_const(_entries)) {
            texts.append({ _accessors.titleOf ? _accessors.titleOf(e) : QString(),
                _accessors.descriptionOf ? _accessors.descriptionOf(e) : QString(),
                _accessors.categoryOf ? _accessors.categoryOf(e) : QString() });
        }
        setEntryTexts(std::move(texts));
    }
    const QList<T>& entries() const { return _entries; }
    QList<T> filteredEntries() const
    {
        QList<T> shown;
        for (int i : filteredIndexes())
            shown.append(_entries.at(i));
        return shown;
    }

protected:
    QWidget* buildMeta(int index) override
    {
        return _accessors.metaBuilder ? _accessors.metaBuilder(_entries.at(index)) : nullptr;
    }
    QWidget* buildTrailing(int index) override
    {
        return _accessors.trailingBuilder ? _accessors.trailingBuilder(_entries.at(index)) : nullptr;
    }
    bool canOpen() const override { return bool(_accessors.onOpen); }
    void open(int index) override
    {
        if (_accessors.onOpen && index >= 0 && index < _entries.size())
            _accessors.onOpen(_entries.at(index));
    }

private:
    Accessors _accessors;
    QList<T> _entries;
};
