#include "ui/artifact_panel/csv_grid_toolbar.h"

#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>

#include <functional>

namespace {

// In logical pixels (scaled by the zoom).
constexpr int kToolbarHeight = 40;
constexpr QMargins kToolbarMargins(8, 4, 8, 4);
constexpr int kToolbarSpacing = 2;
constexpr int kNameBoxWidth = 64;
// Narrower than this, the hint gives way.
constexpr int kHintRoomWidth = 720;

} // namespace

CsvGridToolbar::CsvGridToolbar(QWidget* parent)
    : QWidget(parent)
    , _nameBox(new QLabel(this))
{
    setObjectName(QStringLiteral("csvToolbar"));
    setAttribute(Qt::WA_StyledBackground);

    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, kToolbarMargins);
    Zoom::setSpacing(this, row, kToolbarSpacing);
    _nameBox->setTextFormat(Qt::PlainText);
    _nameBox->setAlignment(Qt::AlignCenter);
    _nameBox->setObjectName(QStringLiteral("csvNameBox"));
    row->addWidget(_nameBox);
    row->addWidget(new PanelChromeDivider(this));
    auto addButton = [&](KitIcon icon, const QString& label, std::function<void()> action) {
        auto* button = new PanelIconButton(icon, label, 20, this);
        button->setAction(std::move(action));
        row->addWidget(button);
    };
    addButton(
        PanelGlyphs::rowInsert, QStringLiteral("Insert row below"), [this] { emit insertRowRequested(); });
    addButton(
        PanelGlyphs::duplicate, QStringLiteral("Duplicate row"), [this] { emit duplicateRowRequested(); });
    addButton(
        KitIcon::trash, QStringLiteral("Delete selected row(s)"), [this] { emit deleteRowsRequested(); });
    row->addWidget(new PanelChromeDivider(this));
    addButton(
        PanelGlyphs::columnInsert, QStringLiteral("Insert column"), [this] { emit insertColumnRequested(); });
    addButton(PanelGlyphs::rename, QStringLiteral("Rename column"), [this] { emit renameColumnRequested(); });
    addButton(
        PanelGlyphs::moveLeft, QStringLiteral("Move column left"), [this] { emit moveColumnRequested(-1); });
    addButton(
        PanelGlyphs::moveRight, QStringLiteral("Move column right"), [this] { emit moveColumnRequested(1); });
    addButton(KitIcon::close, QStringLiteral("Delete column"), [this] { emit deleteColumnRequested(); });
    _hint = new QLabel(QStringLiteral("Click a column letter or right-click a row for actions"), this);
    _hint->setTextFormat(Qt::PlainText);
    _hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _hint->setMinimumWidth(0);
    _hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_hint, 100);
    row->addStretch(1); // keeps the buttons together when the hint is hidden
    followZoom(this, [this] {
        setFixedHeight(ZoomScope::px(this, kToolbarHeight));
        _nameBox->setFixedWidth(ZoomScope::px(this, kNameBoxWidth));
        _hint->setFont(AppTheme::text(this, TextRole::labelSmall).font);
    });
    followTheme(this, [this] {
        setStyleSheet(QStringLiteral("#csvToolbar { background: %1; border-bottom: 0.5px solid %2; }")
                          .arg(AppTheme::bgSecondary(this).name(), AppTheme::bdrMedium(this).name()));
        _nameBox->setStyleSheet(
            QStringLiteral("#csvNameBox { border: 1px solid %1; border-radius: 6px; padding: 3px; }")
                .arg(AppTheme::bdrMedium(this).name()));
        QPalette hintPalette = _hint->palette();
        hintPalette.setColor(QPalette::WindowText, AppTheme::txtTertiary(this));
        _hint->setPalette(hintPalette);
        showCellRef();
    });
}

void CsvGridToolbar::setCellRef(const QString& ref)
{
    _cellRef = ref;
    showCellRef();
}

QString CsvGridToolbar::nameBoxText() const
{
    return _nameBox->text();
}

void CsvGridToolbar::showCellRef()
{
    _nameBox->setText(_cellRef.isEmpty() ? QStringLiteral("—") : _cellRef);
    QPalette palette = _nameBox->palette();
    palette.setColor(
        QPalette::WindowText, _cellRef.isEmpty() ? AppTheme::txtTertiary(this) : AppTheme::txtPrimary(this));
    _nameBox->setPalette(palette);
}

void CsvGridToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _hint->setVisible(width() >= kHintRoomWidth);
}
