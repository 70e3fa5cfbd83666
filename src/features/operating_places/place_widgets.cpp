#include "features/operating_places/place_widgets.h"

#include "features/operating_places/operates_subjects_view_model.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

KitLabel* tertiary(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtTertiary));
}

} // namespace

PlaceAccountRow::PlaceAccountRow(const LocationScopedStream& stream, const QString& note, QWidget* parent)
    : ElegantCard(CardStyle { KitInsets::symmetric(4, 8), 0, ElegantElevation::flat, fixedInk(0, 0) }, parent)
{
    setTappable(true);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    Zoom::setMargins(row, line, 0, 0, 0, 0);
    Zoom::setSpacing(row, line, 8);
    auto* column = new QVBoxLayout;
    Zoom::setSpacing(row, column, 2);
    column->addWidget(new KitLabel(stream.label, KitText::subtitle, ink(&AppTheme::txtPrimary)));
    if (const std::optional<QString> account = stream.accountSubtitle())
        column->addWidget(tertiary(*account));
    if (const QString reach = OperatesSubjectsViewModel::reachabilityLine(stream); !reach.isEmpty())
        column->addWidget(tertiary(reach));
    if (!note.isEmpty())
        column->addWidget(tertiary(note));
    line->addLayout(column, 1);
    line->addWidget(
        new KitLabel(QStringLiteral("›"), KitText::title, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    setChild(row);
}

PlaceSubjectRow::PlaceSubjectRow(const Subject& subject, bool canonical, QWidget* parent)
    : ElegantCard(parent)
    , _subject(subject)
    , _canonical(canonical)
{
    _faces = new QStackedWidget;
    auto* reading = new QWidget;
    auto* readLine = new QHBoxLayout(reading);
    Zoom::setMargins(reading, readLine, 0, 0, 0, 0);
    _name = new KitLabel(subject.name, KitText::subtitle, ink(&AppTheme::txtPrimary));
    _name->setMaxLines(1);
    readLine->addWidget(_name, 1, Qt::AlignVCenter);
    auto* edit = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Edit"));
    auto* remove = new ElegantIconButton(KitIcon::trash, QStringLiteral("Remove"));
    readLine->addWidget(edit);
    readLine->addWidget(remove);

    auto* editing = new QWidget;
    auto* editLine = new QHBoxLayout(editing);
    Zoom::setMargins(editing, editLine, 0, 0, 0, 0);
    _field = new ElegantTextField;
    _field->setText(subject.name);
    editLine->addWidget(_field, 1);
    auto* save = new ElegantIconButton(KitIcon::check, QStringLiteral("Save"));
    auto* cancel = new ElegantIconButton(KitIcon::close, QStringLiteral("Cancel"));
    editLine->addWidget(save);
    editLine->addWidget(cancel);

    _faces->addWidget(reading);
    _faces->addWidget(editing);
    setChild(_faces);

    connect(edit, &ElegantIconButton::activated, this, [this] {
        if (_canonical)
            setEditing(true);
        else
            Q_EMIT editRequested();
    });
    connect(remove, &ElegantIconButton::activated, this, &PlaceSubjectRow::removeRequested);
    connect(save, &ElegantIconButton::activated, this, &PlaceSubjectRow::commit);
    connect(_field, &ElegantTextField::submitted, this, &PlaceSubjectRow::commit);
    connect(cancel, &ElegantIconButton::activated, this, [this] {
        setEditing(false);
        _field->setText(_subject.name);
    });
}

void PlaceSubjectRow::setSubject(const Subject& subject)
{
    const bool renamed = subject.name != _subject.name;
    _subject = subject;
    _name->setText(subject.name);
    if (renamed && !_editing)
        _field->setText(subject.name);
}

void PlaceSubjectRow::setEditing(bool editing)
{
    _editing = editing;
    _faces->setCurrentIndex(editing ? 1 : 0);
    if (editing)
        _field->setFocus();
}

void PlaceSubjectRow::commit()
{
    const QString text = _field->text();
    setEditing(false);
    Q_EMIT renameRequested(text);
}

PlaceCoverageStrip::PlaceCoverageStrip(const QList<LocationScopedStream>& covering, QWidget* parent)
    : ElegantCard(
        CardStyle { KitInsets::all(12), 6, ElegantElevation::flat, ink(&AppTheme::bgSecondary) }, parent)
    , _covering(covering)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 0, 0, 0, 0);
    Zoom::setSpacing(body, column, 4);
    if (covering.isEmpty()) {
        column->addWidget(tertiary(QStringLiteral("No connected accounts point here yet.")));
        setChild(body);
        return;
    }
    auto* header
        = new ElegantCard(CardStyle { KitInsets::all(0), 0, ElegantElevation::flat, fixedInk(0, 0) });
    header->setTappable(true);
    auto* headerRow = new QWidget;
    auto* headerLine = new QHBoxLayout(headerRow);
    Zoom::setMargins(headerRow, headerLine, 0, 0, 0, 0);
    headerLine->addWidget(new KitLabel(OperatesSubjectsViewModel::accountsHereLabel(int(covering.size())),
                              KitText::captionSemiBold, ink(&AppTheme::txtSecondary)),
        1);
    _indicator = new KitLabel(QStringLiteral("▾"), KitText::small, ink(&AppTheme::txtSecondary));
    headerLine->addWidget(_indicator);
    header->setChild(headerRow);
    column->addWidget(header);
    // The rows are built when the strip first folds out.
    _column = column;
    connect(header, &ElegantCard::activated, this, [this] { setExpanded(!_expanded); });
    setChild(body);
}

void PlaceCoverageStrip::setExpanded(bool expanded)
{
    _expanded = expanded;
    if (expanded && !_rows && _column) {
        _rows = new QWidget;
        auto* rows = new QVBoxLayout(_rows);
        Zoom::setMargins(_rows, rows, 0, 0, 0, 0);
        for (const LocationScopedStream& stream : _covering) {
            rows->addWidget(new ElegantDivider);
            auto* row = new PlaceAccountRow(stream, QString());
            connect(row, &ElegantCard::activated, this, [this, stream] { Q_EMIT streamOpened(stream); });
            rows->addWidget(row);
        }
        _column->addWidget(_rows);
    }
    if (_rows)
        _rows->setVisible(expanded);
    if (_indicator)
        _indicator->setText(expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
}
