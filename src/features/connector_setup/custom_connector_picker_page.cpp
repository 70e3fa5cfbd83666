#include "features/connector_setup/custom_connector_picker_page.h"

#include "base/async.h"
#include "features/connector_setup/custom_streams_page.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/clean_container.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A plain area that reports a click, Enter or Space.
class CustomPickerTapArea : public QWidget {
public:
    explicit CustomPickerTapArea(std::function<void()> onTap)
        : _onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            && _onTap) {
            _onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> _onTap;
};

const KitIcon customPickerStyleIcons[]
    = { KitIcon::keyRound, KitIcon::shieldCheck, KitIcon::globe, KitIcon::sparkles };

} // namespace

CustomConnectorPickerPage::CustomConnectorPickerPage(ConnectorSetupServices services, QWidget* parent)
    : QWidget(parent)
    , _styles(CustomConnectorPickerViewModel::styles())
{
    _model = new CustomConnectorPickerViewModel(services.forPage(this), this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 0);
    column->addWidget(SetupWizardFrame::heading(QStringLiteral("Connect your own")));
    Zoom::addSpacing(content, column, 8);
    column->addWidget(SetupWizardFrame::lead(
        QStringLiteral("How does your system let you in? Pick the way your admin gave you access.")));
    Zoom::addSpacing(content, column, 24);
    _cardBox = new QWidget(content);
    _grid = new QGridLayout(_cardBox);
    Zoom::setMargins(_cardBox, _grid, 0, 0, 0, 0);
    _grid->setHorizontalSpacing(ZoomScope::px(_cardBox, 12));
    _grid->setVerticalSpacing(ZoomScope::px(_cardBox, 12));
    column->addWidget(_cardBox);

    _saved = new QWidget(content);
    auto* savedColumn = new QVBoxLayout(_saved);
    Zoom::setMargins(_saved, savedColumn, 0, 24, 0, 0);
    Zoom::setSpacing(_saved, savedColumn, 8);
    savedColumn->addWidget(SetupWizardFrame::fieldLabel(QStringLiteral("Saved systems")));
    auto* loader = new CircularLoader(_saved);
    loader->setColour(QColor::fromRgba(AppTheme::accent));
    _spinner = loader;
    savedColumn->addWidget(_spinner, 0, Qt::AlignLeft);
    auto* rows = new QWidget(_saved);
    _savedRowsLayout = new QVBoxLayout(rows);
    Zoom::setMargins(rows, _savedRowsLayout, 0, 0, 0, 0);
    Zoom::setSpacing(rows, _savedRowsLayout, 8);
    savedColumn->addWidget(rows);
    column->addWidget(_saved);
    column->addStretch(1);

    AppScaffold::fill(this, QStringLiteral("Connect your own"), SetupWizardFrame::scrollingStep(content));

    connect(_model, &ViewModel::changed, this, &CustomConnectorPickerPage::render);
    // One column or two by the width class, by a resize or a change of zoom.
    layout_breakpoint::followWidthClass(this, [this] { layoutCards(); });
    layoutCards();
    render();
}

void CustomConnectorPickerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _model->load();
    layoutCards();
}

void CustomConnectorPickerPage::tapStyle(int index)
{
    if (index < 0 || index >= _styles.size() || !_styles[index].available)
        return;
    _model->openSetup(this, _styles[index].makeWizard);
}

QWidget* CustomConnectorPickerPage::buildStyleCard(
    const CustomAuthStyle& style, KitIcon icon, int index, bool dense)
{
    const qreal faded = style.available ? 1.0 : 0.5;
    auto* inside = style.available
        ? static_cast<QWidget*>(new CustomPickerTapArea([this, index] { tapStyle(index); }))
        : new QWidget;
    auto* row = new QHBoxLayout(inside);
    Zoom::setMargins(inside, row, 0, 0, 0, 0);
    Zoom::setSpacing(inside, row, dense ? 10 : 14);

    CleanContainerOptions boxOptions;
    boxOptions.padding = dense ? QMarginsF(8, 8, 8, 8) : QMarginsF(10, 10, 10, 10);
    boxOptions.borderRadius = 10;
    boxOptions.backgroundColor = AppTheme::bg(this);
    boxOptions.borderColor = AppTheme::bdrLight(this);
    auto* glyph
        = new KitIconView(icon, dense ? 18 : 22, ink(&AppTheme::txtPrimary, style.available ? -1.0 : 0.5));
    row->addWidget(new CleanContainer(glyph, boxOptions), 0, Qt::AlignVCenter);

    auto* texts = new QWidget;
    auto* textColumn = new QVBoxLayout(texts);
    Zoom::setMargins(texts, textColumn, 0, 0, 0, 0);
    Zoom::setSpacing(texts, textColumn, 2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(ZoomScope::px(texts, 8));
    auto* title = new KitLabel(style.title, TextSpec { dense ? 15.0 : 16.0, 600, 0, 1.3 },
        ink(&AppTheme::txtPrimary, style.available ? -1.0 : faded));
    title->setMaxLines(1);
    titleRow->addWidget(title, 1);
    if (!style.available) {
        CleanContainerOptions tagOptions;
        tagOptions.padding = QMarginsF(8, 2, 8, 2);
        tagOptions.borderRadius = 6;
        tagOptions.backgroundColor = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.12);
        tagOptions.borderColor = QColor(Qt::transparent);
        auto* tag = new CleanContainer(new KitLabel(QStringLiteral("Coming soon"),
                                           TextSpec { 11, 700, 0.3, 1.3 }, ink(&AppTheme::txtSecondary)),
            tagOptions);
        tag->setObjectName(QStringLiteral("comingSoonTag"));
        titleRow->addWidget(tag, 0, Qt::AlignVCenter);
    }
    textColumn->addLayout(titleRow);
    auto* subtitle = new KitLabel(style.subtitle, TextSpec { dense ? 13.0 : 14.0, 400, 0, 1.4 },
        ink(&AppTheme::txtSecondary, style.available ? -1.0 : faded));
    subtitle->setMaxLines(2);
    subtitle->setToolTip(style.subtitle);
    textColumn->addWidget(subtitle);
    row->addWidget(texts, 1);
    if (style.available)
        row->addWidget(new KitIconView(KitIcon::chevronRight, dense ? 16 : 20, ink(&AppTheme::txtSecondary)),
            0, Qt::AlignVCenter);

    CleanContainerOptions cardOptions;
    cardOptions.padding = dense ? QMarginsF(14, 12, 14, 12) : QMarginsF(16, 16, 16, 16);
    if (!style.available)
        cardOptions.backgroundColor = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.04);
    auto* card = new CleanContainer(inside, cardOptions);
    card->setObjectName(
        style.available ? QStringLiteral("styleCard") : QStringLiteral("styleCardUnavailable"));
    return card;
}

void CustomConnectorPickerPage::layoutCards()
{
    const bool expanded = layout_breakpoint::isExpanded(this);
    const int columns = expanded ? 2 : 1;
    if (columns == _columns && !_cards.isEmpty())
        return;
    _columns = columns;
    for (QWidget* card : std::as_const(_cards)) {
        _grid->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    for (qsizetype i = 0; i < _styles.size(); ++i) {
        QWidget* card = buildStyleCard(_styles[i], customPickerStyleIcons[i % 4], int(i), expanded);
        _grid->addWidget(card, int(i) / columns, int(i) % columns);
        _cards << card;
    }
    for (int c = 0; c < 2; ++c)
        _grid->setColumnStretch(c, c < columns ? 1 : 0);
}

QWidget* CustomConnectorPickerPage::buildSavedRow(const OAuthConnection& record)
{
    const QString label = CustomConnectorPickerViewModel::rowLabel(record);
    const QString id = record.id.value_or(QString());
    const QPointer<CustomConnectorPickerPage> guard(this);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    Zoom::setMargins(inside, row, 0, 0, 0, 0);
    Zoom::setSpacing(inside, row, 12);
    auto* open = new CustomPickerTapArea([guard, id, label] {
        if (!guard)
            return;
        runDetached(guard->_model->services().push(
            guard, new CustomSystemStreamsPage(id, label, guard->_model->services())));
    });
    auto* openRow = new QHBoxLayout(open);
    Zoom::setMargins(open, openRow, 0, 0, 0, 0);
    Zoom::setSpacing(open, openRow, 12);
    openRow->addWidget(
        new KitIconView(KitIcon::shieldCheck, 20, ink(&AppTheme::txtPrimary)), 0, Qt::AlignVCenter);
    auto* text = new KitLabel(label, TextSpec { 15, 500, 0, 1.3 }, ink(&AppTheme::txtPrimary));
    text->setMaxLines(1);
    text->setToolTip(label);
    openRow->addWidget(text, 1, Qt::AlignVCenter);
    row->addWidget(open, 1);
    if (_model->state().removing.contains(id)) {
        auto* spinner = new CircularLoader;
        spinner->setColour(QColor::fromRgba(AppTheme::accent));
        spinner->setObjectName(QStringLiteral("removingSpinner"));
        row->addWidget(spinner, 0, Qt::AlignVCenter);
    } else {
        auto* remove = new ElegantIconButton(KitIcon::trash, QStringLiteral("Remove"));
        remove->setObjectName(QStringLiteral("removeSavedSystem"));
        connect(remove, &ElegantIconButton::activated, this, [guard, record] {
            if (guard)
                guard->_model->confirmRemove(record);
        });
        row->addWidget(remove, 0, Qt::AlignVCenter);
    }
    CleanContainerOptions options;
    options.padding = QMarginsF(16, 12, 12, 12);
    return new CleanContainer(inside, options);
}

void CustomConnectorPickerPage::render()
{
    const CustomConnectorPickerState& state = _model->state();
    const bool reading = !state.saved.isSettled();
    const QList<OAuthConnection> saved = _model->saved();
    _saved->setVisible(reading || !saved.isEmpty());
    _spinner->setVisible(reading);
    for (QWidget* row : std::as_const(_rows)) {
        _savedRowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    _rows.clear();
    if (reading)
        return;
    for (const OAuthConnection& record : saved) {
        QWidget* row = buildSavedRow(record);
        _savedRowsLayout->addWidget(row);
        _rows << row;
    }
}
