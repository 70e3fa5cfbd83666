#include "features/dashboard/reorder_widgets_sheet.h"

#include "base/async.h"
#include "features/dashboard/handle_reorder_column.h"
#include "features/dashboard/widget_catalog.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The Save button: 36 px high, the accent fill, corners of 8 px.
constexpr PrimaryButtonStyle reorderSaveStyle { KitInsets::symmetric(18, 8), 8, 36 };

QFont reorderFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// One row: a rounded card with the drag handle and the title.
class ReorderRowCard : public QWidget {
public:
    ReorderRowCard(const QString& title, QWidget** handleOut)
    {
        auto* line = new QHBoxLayout(this);
        Zoom::setMargins(this, line, 10, 10, 14, 10);
        auto* handle = new KitIconView(KitIcon::menu, 16, ink(&AppTheme::txtTertiary));
        Zoom::setFixedSize(handle, 24, 24);
        line->addWidget(handle);
        auto* label = new QLabel(title);
        label->setTextFormat(Qt::PlainText);
        label->setFont(reorderFont(14));
        line->addWidget(label, 1);
        *handleOut = handle;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::bdrHairline(this), 1));
        painter.setBrush(AppTheme::bgCard(this));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

QString ReorderWidgetsSheet::emptyText()
{
    return QStringLiteral("Your dashboard is empty. Turn on the widgets you want to see.");
}

QString ReorderWidgetsSheet::loadFailedText()
{
    return QStringLiteral("I couldn't load your dashboard just now. Please try again.");
}

namespace {

// The faintly tinted, rounded box the rows sit in.
class ReorderRowsBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(this, 0.035));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

} // namespace

ReorderWidgetsSheet::ReorderWidgetsSheet(
    DashboardConfigViewModel& config, QHash<QString, QString> titles, QWidget* parent)
    : QWidget(parent)
    , _config(config)
    , _titles(std::move(titles))
    , _draft(config.visibleCustomizations())
    , _vmLoadFailed(!config.loaded() && config.error().has_value())
    , _faces(new LoadFaces)
    , _rowsBox(new ReorderRowsBox)
    , _edit(new PrimaryButton(QStringLiteral("Edit widgets")))
    , _cancel(new TextActionButton(QStringLiteral("Cancel")))
    , _save(new PrimaryButton(QStringLiteral("Save"), nullptr, reorderSaveStyle))
    , _spinner(new CircularLoader(_save))
{
    _presenter = FeaturePresenter::kitOver(this);
    setObjectName(QStringLiteral("reorderWidgetsSheet"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 20, 8, 20, 20);
    Zoom::setSpacing(this, column, 12);
    auto* grabber = new QWidget;
    Zoom::setFixedSize(grabber, 36, 4);
    grabber->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.35); border-radius: 2px;"));
    column->addWidget(grabber, 0, Qt::AlignHCenter);

    auto* header = new QHBoxLayout;
    auto* headings = new QVBoxLayout;
    Zoom::setSpacing(this, headings, 2);
    auto* title = new QLabel(QStringLiteral("Reorder widgets"));
    title->setFont(reorderFont(18, QFont::DemiBold));
    auto* hint = new QLabel(QStringLiteral("Drag the handle to reorder"));
    hint->setFont(reorderFont(13));
    hint->setForegroundRole(QPalette::PlaceholderText);
    headings->addWidget(title);
    headings->addWidget(hint);
    header->addLayout(headings, 1);
    header->addWidget(_cancel, 0, Qt::AlignVCenter);
    header->addWidget(_save, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(_rowsBox);
    new QVBoxLayout(_rowsBox);
    Zoom::setMargins(_rowsBox, _rowsBox->layout(), 8, 8, 8, 8);
    _faces->setContent(scroll);
    // Without a configuration there is nothing to reorder and no way again
    // from here; the empty sheet offers the catalog instead.
    _faces->setRetryLabel({});
    _faces->setEmptyAction(_edit);
    column->addWidget(_faces, 1);

    Zoom::setFixedSize(_spinner, 14, 14);
    _spinner->setColour(QColor(AppTheme::inkOnFill));
    connect(_cancel, &TextActionButton::activated, this, &ReorderWidgetsSheet::cancel);
    connect(_save, &PrimaryButton::activated, this, &ReorderWidgetsSheet::save);
    connect(_edit, &PrimaryButton::activated, this, &ReorderWidgetsSheet::editWidgets);
    render();
}

QStringList ReorderWidgetsSheet::draftOrder() const
{
    QStringList ids;
    for (const WidgetCustomization& c : _draft)
        ids << c.shapeId;
    return ids;
}

QString ReorderWidgetsSheet::titleFor(const QString& shapeId) const
{
    return _titles.value(shapeId, shapeId);
}

void ReorderWidgetsSheet::moveRow(int oldPosition, int newPosition)
{
    if (_submission.isLoading() || oldPosition < 0 || oldPosition >= _draft.size())
        return;
    const WidgetCustomization row = _draft.takeAt(oldPosition);
    _draft.insert(
        std::clamp(widget_catalog::dropIndex(oldPosition, newPosition), 0, int(_draft.size())), row);
    render();
}

void ReorderWidgetsSheet::save()
{
    if (_submission.isLoading())
        return;
    _submission.begin();
    render();
    runDetached(doSave(draftOrder()));
}

QCoro::Task<> ReorderWidgetsSheet::doSave(QStringList order)
{
    QPointer<ReorderWidgetsSheet> self(this);
    DashboardConfigViewModel* config = &_config;
    const bool ok = co_await config->reorderVisible(order);
    if (!self)
        co_return;
    const QString failure = config->error().value_or(QStringLiteral("Couldn't save order"));
    if (ok)
        _submission.set({});
    else
        _submission.fail(failure);
    render();
    if (!ok)
        _presenter.error(failure);
    Q_EMIT closeRequested(ok);
}

void ReorderWidgetsSheet::setPresenter(FeaturePresenter presenter)
{
    _presenter = presenter.orKitOver(this);
}

void ReorderWidgetsSheet::cancel()
{
    if (!_submission.isLoading())
        Q_EMIT closeRequested(false);
}

void ReorderWidgetsSheet::editWidgets()
{
    Q_EMIT closeRequested(false);
    Q_EMIT openCatalogRequested();
}

void ReorderWidgetsSheet::render()
{
    _cancel->setEnabled(!_submission.isLoading());
    _save->setEnabled(!_submission.isLoading());
    _save->setText(_submission.isLoading() ? QString() : QStringLiteral("Save"));
    _spinner->setVisible(_submission.isLoading());
    if (_submission.isLoading()) {
        const QSize s(14, 14);
        _spinner->setGeometry(
            QRect(QPoint((_save->width() - s.width()) / 2, (_save->height() - s.height()) / 2), s));
    }
    if (_draft.isEmpty()) {
        if (_vmLoadFailed)
            _faces->setFailed(loadFailedText());
        else
            _faces->setEmpty({ emptyText(), {} });
        _edit->setVisible(!_vmLoadFailed);
        return;
    }
    if (_rows)
        _rows->deleteLater();
    _rows = new HandleReorderColumn;
    for (const WidgetCustomization& c : _draft) {
        QWidget* handle = nullptr;
        auto* card = new ReorderRowCard(titleFor(c.shapeId), &handle);
        card->setObjectName(c.shapeId);
        _rows->addRow(card, handle);
    }
    connect(_rows, &HandleReorderColumn::moved, this, &ReorderWidgetsSheet::moveRow);
    auto* layout = static_cast<QVBoxLayout*>(_rowsBox->layout());
    layout->insertWidget(0, _rows);
    if (layout->count() == 1)
        layout->addStretch(1);
    _faces->showContent();
}

KitLabel* ReorderWidgetsSheet::message() const
{
    return _faces->faceText();
}

QCoro::Task<bool> showReorderWidgetsSheet(const QWidget* context, DashboardConfigViewModel& config,
    QHash<QString, QString> titles, std::function<void()> openCatalog, FeaturePresenter presenter)
{
    OverlayHost* host = OverlayHost::of(context);
    const int height = host ? int(host->height() * 0.75) : 480;
    auto openWanted = std::make_shared<bool>(false);
    ElegantRawSheetOptions options;
    options.backgroundColor = AppTheme::bg(context);
    options.topCornerRadius = 18;
    DashboardConfigViewModel* vm = &config;
    const OverlayContent<bool> content
        = [vm, titles, height, openWanted, presenter](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* sheet = new ReorderWidgetsSheet(*vm, titles);
        sheet->setPresenter(presenter.orKitOver(sheet));
        sheet->setFixedHeight(height);
        QObject::connect(sheet, &ReorderWidgetsSheet::closeRequested, sheet,
            [closer](bool saved) { closer.close(saved); });
        QObject::connect(
            sheet, &ReorderWidgetsSheet::openCatalogRequested, sheet, [openWanted] { *openWanted = true; });
        return sheet;
    };
    const std::optional<bool> result = co_await showElegantRawSheet<bool>(context, content, options);
    if (*openWanted && openCatalog)
        openCatalog();
    co_return result.value_or(false);
}
