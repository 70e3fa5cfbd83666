#pragma once

// The pieces the conversation sidebar is built of (its own; tests reach them
// through AppSidebar's accessors).

#include "data/chat/conversation.h"
#include "shell/app_sidebar.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/overlay_surface.h"

#include <functional>
#include <optional>

class KitAnimation;
class QLineEdit;

namespace app_sidebar {

// Sizes and faces of the sidebar (logical pixels).
struct SidebarStyle {
    KitInsets headerPadding { 16, 10, 8, 6 };
    TextSpec caption { 11, 600, 0.8, 1.4 }; // "Recents"
    qreal button = 28;
    qreal buttonGlyph = 16;
    qreal buttonGap = 2;
    qreal buttonRadius = 6;
    qreal badge = 14;
    TextSpec badgeText { 9, 600, 0, 1.0 };
    qreal spinner = 14;
    qreal spinnerStroke = 1.5;
    double highlightOverlay = 0.08; // the search toggle while the field is shown
    double hoverOverlay = 0.05;

    KitInsets searchPadding { 12, 12, 12, 2 };
    qreal searchHeight = 32;
    qreal searchRadius = 8;
    qreal searchIcon = 14;
    qreal searchIconGap = 8;
    TextSpec searchText { 13, 400, 0.2, 1.3 };

    KitInsets listPadding { 8, 2, 8, 12 };
    KitInsets rowPadding { 10, 8, 10, 8 };
    qreal rowGap = 2;
    qreal rowRadius = 8;
    qreal lineGap = 2;
    qreal timeGap = 8;
    TextSpec title { 14, 500, 0.1, 1.35 };
    TextSpec time { 11, 400, 0.2, 1.35 };
    TextSpec preview { 13, 400, 0.1, 1.35 };
    double rowHighlight = 0.10; // indigo behind the row on screen
    double rowHover = 0.04;

    qreal placeholderTitle = 12;
    qreal placeholderPreview = 10;
    qreal placeholderTimeWidth = 22;
    qreal placeholderTimeHeight = 10;
    qreal placeholderGap = 8;
    qreal moreRow = 40;
    qreal moreSpinner = 18;
    qreal emptyTop = 32;
    TextSpec empty { 13, 400, 0.2, 1.4 };

    // The filter popup.
    qreal popupRadius = 10;
    qreal popupPadding = 6;
    qreal filterRow = 40;
    qreal filterIcon = 16;
    qreal filterInset = 14;
    qreal filterGap = 10;
    int filterHoverMs = 80;
    double filterHover = 0.05;
    TextSpec filterLabel { 14, 400, 0.2, 1.3 };
    TextSpec filterHeader { 12, 600, 0.4, 1.3 };
    qreal filterHeaderHeight = 36;
    double dividerAlpha = 0.2; // of the neutral border colour
};
inline constexpr SidebarStyle sidebarStyle {};
// The sidebar's style, as the sidebar's files read it.
inline const SidebarStyle& st()
{
    return sidebarStyle;
}

// The popup's accent: the warm accent in the dark theme, indigo in the light.
QColor popupAccent(const QWidget* context);

// A small square icon button of the header, with a tooltip, an optional
// light highlight and an optional round count badge at its top right.
class HeaderButton : public KitWidget {
    Q_OBJECT
public:
    HeaderButton(KitIcon icon, const QString& tooltip, QWidget* parent = nullptr);

    KitIcon icon() const { return _icon; }
    // Invalid: the tertiary text colour.
    void setGlyphColour(const QColor& colour);
    QColor glyphColour() const;
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setBadge(int count);
    int badge() const { return _badge; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    KitIcon _icon;
    QColor _colour;
    bool _highlighted = false;
    int _badge = 0;
};

// The 32-pixel search field: a search icon, a one-line editor with the hint
// and a clear icon. Enter submits the typed text; Escape with text typed asks
// to clear, as the clear icon does.
class SearchField : public KitWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

    QLineEdit* editor() const { return _editor; }
    QWidget* clearButton() const { return _clear; }
    QString text() const;
    void clear();
    void focusEditor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void submitted(const QString& text);
    void clearRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void themeChanged() override;
    void zoomChanged() override;

private:
    void applyLook();

    QLineEdit* _editor;
    HeaderButton* _clear;
};

// One row of the list: the title on one line (semi-bold when highlighted),
// the relative time at the right and, when the conversation carries
// messages, the last message as a preview line. A click opens it; a right
// click asks for the context menu at the pointer.
class ConversationItem : public KitWidget {
    Q_OBJECT
public:
    ConversationItem(Conversation conversation, std::function<QString(const QDateTime&)> relativeTime,
        QWidget* parent = nullptr);

    const Conversation& conversation() const { return _conversation; }
    // The same conversation as it is now (a newer preview line, title or time).
    void setConversation(Conversation conversation);
    QString title() const { return _conversation.title; }
    // The last message's content on one line; none without messages.
    std::optional<QString> preview() const;
    QString timeText() const;
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);
    QColor backgroundColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();
    void contextMenuRequested(const QPoint& windowPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    Conversation _conversation;
    std::function<QString(const QDateTime&)> _relativeTime;
    bool _highlighted = false;
};

// One placeholder row while the first page loads: a title bar, a short time
// bar and a preview bar, the bars taking the given fractions of the width.
class PlaceholderRow : public QWidget {
    Q_OBJECT
public:
    PlaceholderRow(double titleFraction, double previewFraction, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double _titleFraction;
    double _previewFraction;
    QWidget* _title;
    QWidget* _time;
    QWidget* _preview;
};

// One source of the filter popup: its icon, its label and a tick while it
// is selected; 40 pixels high with a faint hover. A click toggles it.
class FilterItem : public KitWidget {
    Q_OBJECT
public:
    FilterItem(SourceOption option, QWidget* parent = nullptr);

    const SourceOption& option() const { return _option; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QColor iconColour() const;
    QColor labelColour() const;
    qreal hoverValue() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void toggled(ConversationSource source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void interactionChanged() override;
    void clicked() override { Q_EMIT toggled(_option.source); }

private:
    SourceOption _option;
    bool _selected = false;
    KitAnimation* _hover;
};

// The filter popup's card: 240 wide, "Active Filters" with "Clear All" while
// any source is selected, then one FilterItem per source.
class FilterDropdown : public OverlaySurface {
    Q_OBJECT
public:
    explicit FilterDropdown(QWidget* parent = nullptr);

    // Follows the selection: the header, the ticks, and the card's height.
    void setSelected(const QList<ConversationSource>& selected);
    QList<FilterItem*> items() const { return _items; }
    FilterItem* itemFor(ConversationSource source) const;
    QWidget* header() const { return _header; }
    QWidget* clearAllLink() const { return _clearAll; }
    int naturalCardHeight() const;

Q_SIGNALS:
    void sourceToggled(ConversationSource source);
    void clearAllRequested();

private:
    QWidget* _header;
    QWidget* _divider;
    KitWidget* _clearAll;
    QList<FilterItem*> _items;
};

} // namespace app_sidebar
