#include "features/planning/person_picker_sheet.h"

#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace person_picker {

QList<int> matching(const QList<SequenceEnrollment>& people, const QString& text)
{
    const QString needle = text.trimmed().toLower();
    QList<int> found;
    for (int i = 0; i < people.size(); ++i) {
        if (needle.isEmpty() || people.at(i).displayContact().toLower().contains(needle))
            found.append(i);
    }
    return found;
}

} // namespace person_picker

PersonPickerSheet::PersonPickerSheet(QList<SequenceEnrollment> people, QWidget* parent)
    : QWidget(parent)
    , _people(std::move(people))
    , _search(new KitTextController(this))
{
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    _field = new PageSearchField(_search, QStringLiteral("Search people on this plan"));
    column->addWidget(_field);

    _list = new QWidget;
    _rows = new QVBoxLayout(_list);
    Zoom::setMargins(_list, _rows, 0, 0, 0, 0);
    Zoom::setSpacing(_list, _rows, 0);
    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setWidget(_list);
    // setWidget() turns the widget's background on; the card shows through.
    _list->setAutoFillBackground(false);
    scroll->setMaximumHeight(ZoomScope::px(this, 360));
    column->addWidget(scroll);

    connect(_search, &KitTextController::textChanged, this, &PersonPickerSheet::rebuild);
    rebuild();
}

QStringList PersonPickerSheet::shownRows() const
{
    return _shown;
}

bool PersonPickerSheet::showsNoMatch() const
{
    return _shown.isEmpty();
}

void PersonPickerSheet::rebuild()
{
    while (QLayoutItem* item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _shown.clear();
    const QList<int> found = person_picker::matching(_people, _search->text());
    if (found.isEmpty()) {
        _rows->addWidget(new KitLabel(
            QStringLiteral("Nobody matches your search."), KitText::small, ink(&AppTheme::txtTertiary)));
        return;
    }
    bool first = true;
    for (const int index : found) {
        if (!first)
            _rows->addWidget(new ElegantDivider);
        first = false;
        const SequenceEnrollment& person = _people.at(index);
        _shown.append(person.displayContact());
        auto* row = new TextActionButton(person.displayContact());
        const QString id = person.id;
        connect(row, &TextActionButton::activated, this, [this, id] { Q_EMIT picked(id); });
        _rows->addWidget(row);
    }
    _rows->addStretch();
}

QCoro::Task<std::optional<QString>> PersonPickerSheet::pick(
    QPointer<QWidget> context, QList<SequenceEnrollment> people)
{
    if (!context)
        co_return std::nullopt;
    const OverlayContent<QString> content = [people](const OverlayCloser<QString>& closer) -> QWidget* {
        auto* sheet = new PersonPickerSheet(people);
        QObject::connect(
            sheet, &PersonPickerSheet::picked, sheet, [closer](const QString& id) { closer.close(id); });
        return sheet;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("View someone…");
    options.scrollable = true;
    co_return co_await showElegantSheet<QString>(context.data(), content, options);
}
