#pragma once

#include "ui/markdown/markdown_pre_pass.h"
#include "ui/markdown/markdown_widget_variant.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>
#include <vector>

class MarkdownBlocksView;
class MarkdownLinkHandler;
class MarkdownTocController;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// The application's one markdown component: chat replies, proposals,
// reasoning steps, digests, documents and playbook chapters.
//
// - Blank text shows nothing (zero size).
// - With a contents controller the whole text is one document that scrolls
//   by itself, inside `padding`, and feeds its first- to third-level
//   headings to the controller. A long document is parsed a slice at a
//   time (its first screens at once); the headings grow with it.
// - Otherwise a line-based pre-pass lifts rating and source lines, "Why This
//   Matters" blocks, standalone links to records or files and bare web
//   address lines out of the markdown into boxes and cards. Without any, the
//   unchanged text is one renderer inside `padding`; with some, the sections
//   are shown top to bottom and `padding` is not applied.
// - Every link goes to one MarkdownLinkHandler (the application's by
//   default); linkActivated() reports it too.
//
// setData() may be called for every streamed token: changes are applied at
// most once per frame (the first at once), and a text that continues the
// previous one re-parses and lays out only its last block.
class UnifiedMarkdownWidget : public QWidget {
    Q_OBJECT
public:
    enum class Path { empty, single, sections, document };
    Q_ENUM(Path)

    explicit UnifiedMarkdownWidget(QWidget* parent = nullptr);
    UnifiedMarkdownWidget(const QString& data, MarkdownWidgetVariant variant, QWidget* parent = nullptr);
    ~UnifiedMarkdownWidget() override;

    void setData(const QString& data);
    QString data() const { return _pendingData ? *_pendingData : _data; }
    void setPadding(const QMargins& padding);
    QMargins padding() const { return _padding; }
    void setVariant(MarkdownWidgetVariant variant);
    MarkdownWidgetVariant variant() const { return _variant; }
    void setPaperStyle(bool paper);
    bool paperStyle() const { return _paper; }
    // None: the theme's primary text colour.
    void setTextColor(std::optional<QColor> colour);
    std::optional<QColor> textColor() const { return _textColor; }
    // Its text views fill what they repaint with the theme's background (for
    // a widget on that plain background): a change repaints from the view
    // down. Off by default.
    void setOpaqueBackground(bool opaque);
    bool opaqueBackground() const { return _opaqueBackground; }
    void setSuppressedLinkCardUrls(const QSet<QString>& urls);
    QSet<QString> suppressedLinkCardUrls() const { return _suppressed; }
    void setTocController(MarkdownTocController* controller);
    MarkdownTocController* tocController() const;
    // Null: MarkdownLinkHandler::instance().
    void setLinkHandler(MarkdownLinkHandler* handler);
    MarkdownLinkHandler* linkHandler() const;

    // Applies a change held back for the next frame now.
    void flushPendingUpdate();
    bool hasPendingUpdate() const { return _pendingData.has_value(); }
    // Changes applied so far (each one a pre-pass and a parse of what changed).
    int appliedUpdates() const { return _applied; }

    Path path() const { return _path; }
    // The sections of the pre-pass as shown (sections path).
    std::vector<MarkdownSection> sections() const;
    // The widget of each section, top to bottom (sections path).
    QList<QWidget*> sectionWidgets() const;
    // The renderers, top to bottom (one on the single and document paths).
    QList<MarkdownBlocksView*> views() const;
    // The document path's scroll area.
    QScrollArea* scrollArea() const { return _scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QString& href);
    // After every applied change.
    void contentChanged();

private:
    struct Shown;

    void scheduleApply();
    void apply(bool rebuild);
    void clearShown();
    void dispose(QWidget* widget);
    void showDocument();
    void showSingle();
    void showSections(const std::vector<MarkdownSection>& sections, size_t firstChanged);
    // A markdown section takes `carried` as its renderer when given (the
    // single path's, with its text laid out), else a new one.
    QWidget* buildSection(
        const MarkdownSection& section, MarkdownBlocksView** view, MarkdownBlocksView* carried = nullptr);
    MarkdownBlocksView* newView(QWidget* parent, std::optional<QColor> textColor);
    void updateContents();
    void syncCurrentHeading();
    void jumpToHeading(int index);

    QString _data;
    std::optional<QString> _pendingData;
    MarkdownWidgetVariant _variant = MarkdownWidgetVariant::standard;
    bool _paper = false;
    bool _opaqueBackground = false;
    std::optional<QColor> _textColor;
    QMargins _padding;
    QSet<QString> _suppressed;
    MarkdownPrePassRun _prePass;
    QPointer<MarkdownTocController> _toc;
    QPointer<MarkdownLinkHandler> _handler;

    Path _path = Path::empty;
    QVBoxLayout* _layout;
    QScrollArea* _scroll = nullptr;
    MarkdownBlocksView* _single = nullptr;
    std::vector<Shown> _shown;
    QTimer* _coalesce;
    QElapsedTimer _lastApply;
    int _applied = 0;
    bool _everApplied = false;
};
