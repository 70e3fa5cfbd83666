#include "ui/content/playbook_book_view.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "data/planning/note_repository.h"
#include "ui/content/document_sheet.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCursor>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr QRgb kAccent = AppTheme::accent; // 0xFFD97548: the active chapter's marks

constexpr TextSpec kTitle = TextSpec { 26, 700, 0, 1.22 }.withSerif();
constexpr TextSpec kChapterLabel { 12, 700, 1.1, 1.3 };
constexpr TextSpec kChapterTitle = TextSpec { 20, 700, -0.1, 1.22 }.withSerif();
constexpr TextSpec kTocHeading { 12, 600, 0.6, 1.3 };
constexpr TextSpec kTocNumber { 11, 400, 0, 1.4, false, true };
constexpr TextSpec kTocTitle { 14, 400, 0.2, 1.4 };
constexpr TextSpec kSheetTitle { 16, 400, 0.2, 1.55 };
constexpr TextSpec kEditorText { 16, 400, 0.2, 1.55 };

constexpr ElegantIconButtonStyle kHeaderButton { 44, 18 };

// Paper margins of the pane over the sheet, and the rail's place in it.
constexpr qreal kLayerSide = 24;
constexpr qreal kLayerTop = 72;
constexpr qreal kLayerBottom = 32;
constexpr qreal kRailLeft = 32;

constexpr int kTooltipDelayMs = 500;
constexpr int kTocHoverMs = 120;
constexpr int kMinEditorLines = 6;

const QString kSaveFailed = QStringLiteral("Could not save the playbook. Try again.");

UnifiedMarkdownWidget* paperMarkdown(const QString& text)
{
    auto* md = new UnifiedMarkdownWidget(text, MarkdownWidgetVariant::standard);
    md->setPadding(QMargins());
    md->setPaperStyle(true);
    md->setSuppressedLinkCardUrls({});
    return md;
}

QVBoxLayout* bareColumn(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// One tappable row of the "Chapters" sheet.
class ChapterSheetRow : public KitWidget {
public:
    ChapterSheetRow(int index, const QString& title, bool active, std::function<void(int)> onChosen)
        : _index(index)
        , _onChosen(std::move(onChosen))
    {
        setClickable(true);
        setObjectName(QStringLiteral("chapterSheetRow"));
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 0, 8, 0, 8);
        Zoom::setSpacing(this, row, 12);
        auto* number = new KitLabel(playbook_book::chapterNumber(index), kTocNumber,
            active ? fixedInk(kAccent) : ink(&AppTheme::txtSecondary));
        number->setObjectName(QStringLiteral("number"));
        row->addWidget(number, 0, Qt::AlignTop);
        auto* label
            = new KitLabel(title, kSheetTitle.withWeight(active ? 600 : 400), ink(&AppTheme::txtPrimary));
        label->setObjectName(QStringLiteral("title"));
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isPressed() && !isHovered())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(KitPaint::interactionOverlay(this, isHovered(), isPressed()));
        p.drawRoundedRect(QRectF(rect()), pxf(4), pxf(4));
    }
    void clicked() override
    {
        if (_onChosen)
            _onChosen(_index);
    }

private:
    int _index;
    std::function<void(int)> _onChosen;
};

// The frame of the edit box: secondary fill, a faint neutral border, corners of 6.
class EditorFrame : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = pxf(0.5);
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.3), w));
        p.setBrush(AppTheme::bgSecondary(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), pxf(6), pxf(6));
    }
};

} // namespace

namespace playbook_book {
QString chapterNumber(int index)
{
    return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}
} // namespace playbook_book

// ---- TocRow -----------------------------------------------------------------

TocRow::TocRow(const QString& title, int index, QWidget* parent)
    : KitWidget(parent)
    , _title(title)
    , _index(index)
    , _hover(new KitAnimation(this))
    , _tooltip(new QTimer(this))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _tooltip->setSingleShot(true);
    _tooltip->setInterval(kTooltipDelayMs);
    connect(_tooltip, &QTimer::timeout, this, [this] {
        if (isHovered())
            QToolTip::showText(QCursor::pos(), _title, this);
    });
}

void TocRow::setState(bool active, bool read)
{
    if (_active == active && _read == read)
        return;
    _active = active;
    _read = read;
    update();
}

QColor TocRow::numberColour() const
{
    if (_active)
        return AppTheme::accentText(this, QColor::fromRgba(kAccent));
    return _read ? AppTheme::txtPrimary(this) : AppTheme::txtSecondary(this);
}

QColor TocRow::titleColour() const
{
    if (_active)
        return AppTheme::accentText(this, QColor::fromRgba(kAccent));
    return AppTheme::txtSecondary(this);
}

QSize TocRow::sizeHint() const
{
    return { px(160), qRound(KitPaint::lineHeight(this, kTocTitle)) + px(16) };
}

QSize TocRow::minimumSizeHint() const
{
    return { px(40), sizeHint().height() };
}

void TocRow::interactionChanged()
{
    _hover->animateTo(isHovered() ? 1.0 : 0.0, kTocHoverMs);
    if (isHovered())
        _tooltip->start();
    else
        _tooltip->stop();
    update();
}

void TocRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_hover->value() > 0) {
        QColor shade = AppTheme::subtleOverlay(this, 0.05);
        shade.setAlphaF(shade.alphaF() * _hover->value());
        p.fillRect(rect(), shade);
    }
    if (_active)
        p.fillRect(QRectF(0, 0, pxf(2), height()), QColor::fromRgba(kAccent));
    const qreal lh = KitPaint::lineHeight(this, kTocTitle);
    const qreal top = pxf(8);
    qreal x = pxf(2 + 8);
    const QString number = playbook_book::chapterNumber(_index);
    const qreal numberWidth = KitPaint::textWidth(this, kTocNumber, number);
    const qreal numberTop = top + (lh - KitPaint::lineHeight(this, kTocNumber)) / 2;
    KitPaint::drawText(p, this, kTocNumber, number, { x, numberTop }, numberWidth + 1, numberColour(), 1);
    x += numberWidth + pxf(8);
    const qreal available = width() - x - pxf(8);
    if (available > 0) {
        KitPaint::drawText(p, this, kTocTitle.withWeight(_active ? 600 : 400), _title, { x, top }, available,
            titleColour(), 1);
    }
}

// ---- MarginToc --------------------------------------------------------------

MarginToc::MarginToc(const QList<PlaybookChapterContent>& chapters, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("marginToc"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = bareColumn(content);
    Zoom::setMargins(this, column, 0, 0, 16, 0);
    column->addWidget(new KitLabel(QStringLiteral("Chapters"), kTocHeading, ink(&AppTheme::txtTertiary)));
    Zoom::addSpacing(this, column, 16);
    for (int i = 0; i < chapters.size(); ++i) {
        if (i > 0)
            Zoom::addSpacing(this, column, 4);
        auto* row = new TocRow(chapters.at(i).title, i);
        connect(row, &TocRow::chosen, this, &MarginToc::chosen);
        _rows << row;
        column->addWidget(row);
    }
    column->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget() turns it on
}

void MarginToc::setActive(std::optional<int> active)
{
    for (TocRow* row : std::as_const(_rows))
        row->setState(active && row->index() == *active, active && row->index() < *active);
}

void MarginToc::paintEvent(QPaintEvent*)
{
    // Called for the viewport's paint events; the frame has no shape to draw.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = ZoomScope::factorAt(this) * 0.5;
    p.fillRect(QRectF(viewport()->width() - w, 0, w, viewport()->height()), AppTheme::bdrHairline(this));
}

// ---- ChaptersSheetBody ------------------------------------------------------

ChaptersSheetBody::ChaptersSheetBody(
    const QList<PlaybookChapterContent>& chapters, std::optional<int> active, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chaptersSheetBody"));
    auto* column = bareColumn(this);
    for (int i = 0; i < chapters.size(); ++i) {
        auto* row = new ChapterSheetRow(
            i, chapters.at(i).title, active && *active == i, [this](int index) { Q_EMIT chosen(index); });
        _rows << row;
        column->addWidget(row);
    }
}

// ---- ChapterSection ---------------------------------------------------------

ChapterSection::ChapterSection(int index, const PlaybookChapterContent& chapter, QWidget* parent)
    : QWidget(parent)
    , _index(index)
{
    setObjectName(QStringLiteral("chapterSection"));
    auto* column = bareColumn(this);
    auto* label = new KitLabel(QStringLiteral("CHAPTER ") + playbook_book::chapterNumber(index),
        kChapterLabel, ink(&AppTheme::txtTertiary));
    label->setObjectName(QStringLiteral("chapterLabel"));
    column->addWidget(label);
    Zoom::addSpacing(this, column, 8);
    auto* title = new KitLabel(chapter.title, kChapterTitle, ink(&AppTheme::txtPrimary));
    title->setObjectName(QStringLiteral("chapterTitle"));
    column->addWidget(title);
    Zoom::addSpacing(this, column, 16);
    column->addWidget(paperMarkdown(chapter.body));
}

// ---- The pane over the sheet ------------------------------------------------

// Holds the sheet, measures the width it is given on every layout and keeps
// the margin contents in place over the sheet. A wheel over the margin that
// the contents do not take scrolls the text.
class PlaybookPaneLayer : public QWidget {
public:
    explicit PlaybookPaneLayer(PlaybookBookView* view)
        : QWidget(view)
        , _view(view)
    { }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        _view->_sheet->setGeometry(rect());
        _view->placeRail();
        if (_view->hasChapters())
            _view->reportPaneWidth(event->size().width());
    }
    void wheelEvent(QWheelEvent* event) override
    {
        QScrollBar* bar = _view->_sheet->verticalScrollBar();
        bar->setValue(bar->value() - event->angleDelta().y() / 120 * bar->singleStep() * 3);
        event->accept();
    }

private:
    PlaybookBookView* _view;
};

// ---- PlaybookBookView -------------------------------------------------------

PlaybookBookView::PlaybookBookView(const QString& title, const QString& content, QList<QWidget*> metaChips,
    std::function<void()> onEdit, QWidget* footer, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _content(content)
    , _onEdit(std::move(onEdit))
    , _footer(footer)
    , _pane(nullptr)
    , _sheet(nullptr)
    , _page(new QWidget)
    , _pageLayout(bareColumn(_page))
{
    for (QWidget* chip : metaChips)
        _chips << chip;
    auto* column = bareColumn(this);
    _pane = new PlaybookPaneLayer(this);
    _sheet = new DocumentSheet(_page, playbook_book::sheetMaxWidth, _pane);
    column->addWidget(_pane, 1);
    if (footer)
        column->addWidget(footer);
    connect(_sheet->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateActiveChapter(); });
    buildPage();
}

PlaybookBookView::~PlaybookBookView()
{
    if (_scrollAnimation)
        _scrollAnimation->stop();
}

const ParsedPlaybookContent& PlaybookBookView::parsed() const
{
    if (!_parsed)
        _parsed = parsePlaybookChapters(_content);
    return *_parsed;
}

bool PlaybookBookView::isRailShown() const
{
    return hasChapters() && _wide.value_or(false);
}

bool PlaybookBookView::isChaptersButtonShown() const
{
    return hasChapters() && !isRailShown();
}

QList<ChapterSection*> PlaybookBookView::chapterSections() const
{
    QList<ChapterSection*> list;
    for (const auto& s : _sections) {
        if (s)
            list << s.data();
    }
    return list;
}

void PlaybookBookView::setContent(const QString& content)
{
    if (content == _content)
        return;
    _content = content;
    _parsed.reset();
    _active.reset();
    buildPage();
    QPointer<PlaybookBookView> self(this);
    afterFrame(this, [self] {
        if (self)
            self->updateActiveChapter();
    });
}

void PlaybookBookView::buildPage()
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    // The chips belong to the view, not to the page being replaced.
    for (const auto& chip : std::as_const(_chips)) {
        if (chip)
            chip->setParent(this);
    }
    KitLayouts::clear(_pageLayout, KitLayouts::Removal::later);
    _sections.clear();
    _chaptersButton = nullptr;
    _editButton = nullptr;
    delete _rail;
    _rail = nullptr;

    const ParsedPlaybookContent& content = parsed();

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* title = new KitLabel(_title, kTitle, ink(&AppTheme::txtPrimary));
    title->setObjectName(QStringLiteral("playbookTitle"));
    row->addWidget(title, 1);
    if (hasChapters()) {
        _chaptersButton = new ElegantIconButton(
            KitIcon::tableOfContents, QStringLiteral("Chapters"), nullptr, kHeaderButton);
        _chaptersButton->setObjectName(QStringLiteral("chaptersButton"));
        connect(_chaptersButton, &ElegantIconButton::activated, this, &PlaybookBookView::openChaptersSheet);
        row->addWidget(_chaptersButton, 0, Qt::AlignTop);
    }
    if (_onEdit) {
        _editButton = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Edit"), nullptr, kHeaderButton);
        _editButton->setObjectName(QStringLiteral("editButton"));
        connect(_editButton, &ElegantIconButton::activated, this, [this] {
            // A copy: the action may replace this view.
            const auto edit = _onEdit;
            if (edit)
                edit();
        });
        row->addWidget(_editButton, 0, Qt::AlignTop);
    }
    _pageLayout->addWidget(header);

    QList<QWidget*> chips;
    for (const auto& chip : std::as_const(_chips)) {
        if (chip)
            chips << chip.data();
    }
    if (!chips.isEmpty()) {
        Zoom::addSpacing(this, _pageLayout, 12);
        auto* wrap = new QWidget;
        wrap->setObjectName(QStringLiteral("metaChips"));
        auto* flow = new KitFlowLayout(wrap, px(6), px(6));
        flow->setContentsMargins(0, 0, 0, 0);
        for (QWidget* chip : chips)
            flow->addWidget(chip);
        _pageLayout->addWidget(wrap);
    }
    Zoom::addSpacing(this, _pageLayout, 24);

    if (hasChapters()) {
        if (!content.intro.isEmpty()) {
            auto* intro = paperMarkdown(content.intro);
            intro->setObjectName(QStringLiteral("playbookIntro"));
            _pageLayout->addWidget(intro);
            Zoom::addSpacing(this, _pageLayout, 32);
        }
        for (int i = 0; i < content.chapters.size(); ++i) {
            if (i > 0)
                Zoom::addSpacing(this, _pageLayout, 32);
            auto* section = new ChapterSection(i, content.chapters.at(i));
            _sections << section;
            _pageLayout->addWidget(section);
        }
        _rail = new MarginToc(content.chapters, _pane);
        connect(_rail, &MarginToc::chosen, this, &PlaybookBookView::navigate);
        _rail->setActive(_active);
    } else {
        auto* intro = paperMarkdown(content.intro.isEmpty() ? _content.trimmed() : content.intro);
        intro->setObjectName(QStringLiteral("playbookIntro"));
        _pageLayout->addWidget(intro);
    }
    applyRail();
}

void PlaybookBookView::applyRail()
{
    const bool shown = isRailShown();
    if (_rail) {
        _rail->setVisible(shown);
        _rail->raise();
    }
    if (_chaptersButton)
        _chaptersButton->setVisible(!shown);
    _sheet->setLeftInset(shown ? playbook_book::railInset : 0);
    placeRail();
}

void PlaybookBookView::placeRail()
{
    if (!_rail)
        return;
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    const QRect area
        = _pane->rect().adjusted(px(kLayerSide), px(kLayerTop), -px(kLayerSide), -px(kLayerBottom));
    const int columnWidth = qMin(area.width(), px(playbook_book::sheetMaxWidth));
    const int left = area.left() + (area.width() - columnWidth) / 2;
    _rail->setGeometry(
        left + px(kRailLeft), area.top(), px(playbook_book::railWidth), qMax(0, area.height()));
}

void PlaybookBookView::reportPaneWidth(int width)
{
    _measuredWide = width >= ZoomScope::px(this, playbook_book::railBreakpoint);
    if (_wide && *_wide == _measuredWide)
        return;
    QPointer<PlaybookBookView> self(this);
    afterFrame(this, [self] {
        if (!self || !self->isVisible())
            return;
        if (self->_wide && *self->_wide == self->_measuredWide)
            return;
        self->_wide = self->_measuredWide;
        self->applyRail();
        Q_EMIT self->railChanged(self->isRailShown());
    });
}

void PlaybookBookView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_firstShown)
        return;
    _firstShown = true;
    QPointer<PlaybookBookView> self(this);
    afterFrame(this, [self] {
        if (self)
            self->updateActiveChapter();
    });
}

void PlaybookBookView::setActive(std::optional<int> index)
{
    if (_active == index)
        return;
    _active = index;
    if (_rail)
        _rail->setActive(_active);
    Q_EMIT activeChapterChanged(_active);
}

void PlaybookBookView::updateActiveChapter()
{
    if (!isVisible() || _sections.isEmpty())
        return;
    QWidget* top = window();
    const int line = ZoomScope::px(this, playbook_book::activeLine);
    std::optional<int> last;
    for (const auto& section : std::as_const(_sections)) {
        if (!section || !section->isVisible() || section->height() <= 0)
            continue;
        const int y = section->mapTo(top, QPoint(0, 0)).y();
        if (y > line)
            break;
        last = section->index();
    }
    setActive(last.value_or(0));
}

void PlaybookBookView::navigate(int index)
{
    if (index < 0 || index >= _sections.size())
        return;
    ChapterSection* section = _sections.at(index);
    if (!section || !section->isVisible() || section->height() <= 0)
        return;
    setActive(index);
    QScrollBar* bar = _sheet->verticalScrollBar();
    const int offset = section->mapTo(_sheet->viewport(), QPoint(0, 0)).y();
    const int target = qBound(bar->minimum(), bar->value() + offset, bar->maximum());
    if (_scrollAnimation)
        _scrollAnimation->stop();
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(playbook_book::navigateDurationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    _scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PlaybookBookView::openChaptersSheet()
{
    runDetached(doOpenChaptersSheet());
}

QCoro::Task<> PlaybookBookView::doOpenChaptersSheet()
{
    QPointer<PlaybookBookView> self(this);
    const QList<PlaybookChapterContent> chapters = parsed().chapters;
    const std::optional<int> active = _active;
    OverlayContent<int> content = [chapters, active](const OverlayCloser<int>& closer) -> QWidget* {
        auto* body = new ChaptersSheetBody(chapters, active);
        QObject::connect(
            body, &ChaptersSheetBody::chosen, body, [closer](int index) { closer.close(index); });
        return body;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Chapters");
    options.scrollable = true;
    const std::optional<int> chosen = co_await showElegantSheet<int>(this, content, options);
    if (!self || !chosen)
        co_return;
    self->navigate(*chosen);
}

// ---- PlaybookEditForm -------------------------------------------------------

PlaybookEditForm::PlaybookEditForm(Note note, NoteRepository* repository, QWidget* parent)
    : QWidget(parent)
    , _note(std::move(note))
    , _repository(repository)
    , _editor(new QPlainTextEdit)
    , _cancel(new TextActionButton(QStringLiteral("Cancel")))
    , _save(new PrimaryButton(QStringLiteral("Save")))
    , _spinner(new CircularLoader(_save, CircularLoaderStyle { 14, 2, AppTheme::inkOnFill }))
{
    setObjectName(QStringLiteral("playbookEditForm"));
    auto* column = bareColumn(this);

    auto* frame = new EditorFrame;
    auto* frameLayout = bareColumn(frame);
    Zoom::setMargins(this, frameLayout, 12, 12, 12, 12);
    _editor->setObjectName(QStringLiteral("playbookEditor"));
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setTabChangesFocus(true);
    _editor->setPlaceholderText(QStringLiteral("Keep it short and durable."));
    _editor->setFont(KitPaint::font(this, kEditorText));
    _editor->viewport()->setAutoFillBackground(false);
    _editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    _editor->document()->setDocumentMargin(0);
    applyEditorColours();
    connect(
        &ThemeController::instance(), &ThemeController::changed, this, &PlaybookEditForm::applyEditorColours);
    _editor->setPlainText(_note.content);
    frameLayout->addWidget(_editor);
    column->addWidget(frame);
    connect(_editor, &QPlainTextEdit::textChanged, this, &PlaybookEditForm::fitEditor);
    _editor->installEventFilter(this);

    Zoom::addSpacing(this, column, 16);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, buttons, 8);
    buttons->addStretch(1);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    column->addLayout(buttons);
    connect(_cancel, &TextActionButton::activated, this, [this] {
        if (!_submission.isLoading())
            Q_EMIT closeRequested(std::nullopt);
    });
    connect(_save, &PrimaryButton::activated, this, &PlaybookEditForm::save);
    refresh();
    fitEditor();
}

void PlaybookEditForm::applyEditorColours()
{
    QPalette pal = _editor->palette();
    pal.setColor(QPalette::Text, AppTheme::txtPrimary(this));
    pal.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(this));
    _editor->setPalette(pal);
}

QString PlaybookEditForm::text() const
{
    return _editor->toPlainText();
}

void PlaybookEditForm::setText(const QString& text)
{
    _editor->setPlainText(text);
}

void PlaybookEditForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitEditor();
    QPointer<QPlainTextEdit> editor(_editor);
    afterFrame(this, [editor] {
        if (editor && editor->isEnabled())
            editor->setFocus(Qt::OtherFocusReason);
    });
}

void PlaybookEditForm::fitEditor()
{
    // At least six lines, growing with the text (the sheet scrolls). The
    // plain-text layout measures the document in lines.
    const qreal lineSpacing = QFontMetricsF(_editor->font()).lineSpacing();
    const qreal lines = qMax<qreal>(kMinEditorLines, _editor->document()->size().height());
    _editor->setFixedHeight(qCeil(lines * lineSpacing) + 2 * _editor->frameWidth() + ZoomScope::px(this, 4));
}

bool PlaybookEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _editor && event->type() == QEvent::Resize)
        afterFrame(this, [this] { fitEditor(); });
    return QWidget::eventFilter(watched, event);
}

void PlaybookEditForm::save()
{
    if (_submission.isLoading())
        return;
    const QString content = text().trimmed();
    if (content.isEmpty())
        return;
    if (content == _note.content.trimmed()) {
        Q_EMIT closeRequested(std::nullopt);
        return;
    }
    _submission.begin();
    refresh();
    runDetached(doSave(content));
}

QCoro::Task<> PlaybookEditForm::doSave(QString content)
{
    QPointer<PlaybookEditForm> self(this);
    const Note note = _note;
    NoteRepository* repository = _repository;
    std::optional<Note> saved;
    try {
        if (repository) {
            QCoro::Task<std::optional<Note>> update
                = repository->updateNote(note.id, note.title, content, note.tags, note.isPrivate);
            saved = co_await std::move(update);
        }
    } catch (...) {
        saved.reset();
    }
    if (!self)
        co_return;
    if (!saved) {
        _submission.set({});
        refresh();
        showError(this, kSaveFailed);
        co_return;
    }
    Q_EMIT closeRequested(saved);
}

void PlaybookEditForm::refresh()
{
    _editor->setEnabled(!_submission.isLoading());
    _cancel->setEnabled(!_submission.isLoading());
    _save->setEnabled(!_submission.isLoading());
    _save->setText(_submission.isLoading() ? QString() : QStringLiteral("Save"));
    _spinner->setVisible(_submission.isLoading());
    if (_submission.isLoading()) {
        const QSize s = _spinner->sizeHint();
        _spinner->setGeometry(
            QRect(QPoint((_save->width() - s.width()) / 2, (_save->height() - s.height()) / 2), s));
    }
}

QCoro::Task<std::optional<Note>> showPlaybookEditSheet(
    const QWidget* context, Note note, NoteRepository* repository)
{
    OverlayContent<Note> content = [note, repository](const OverlayCloser<Note>& closer) -> QWidget* {
        auto* form = new PlaybookEditForm(note, repository);
        QObject::connect(form, &PlaybookEditForm::closeRequested, form, [closer](std::optional<Note> saved) {
            if (saved)
                closer.close(*saved);
            else
                closer.dismiss();
        });
        return form;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Edit playbook");
    options.scrollable = true;
    co_return co_await showElegantSheet<Note>(context, content, options);
}

QCoro::Task<std::optional<Note>> editOwnPlaybook(
    QPointer<const QWidget> context, Note note, NoteRepository* repository)
{
    if (!context)
        co_return std::nullopt;
    const QWidget* target = context.data();
    std::optional<Note> saved = co_await showPlaybookEditSheet(target, std::move(note), repository);
    if (saved && context)
        showSuccess(context, QStringLiteral("Playbook updated."));
    co_return saved;
}
