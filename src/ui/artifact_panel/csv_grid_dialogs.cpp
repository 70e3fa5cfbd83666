#include "ui/artifact_panel/csv_grid_dialogs.h"

#include "base/async.h"
#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Confirms the dialog that holds `inside`, as its confirm button does.
void confirmDialogOf(QWidget* inside)
{
    for (QWidget* up = inside->parentWidget(); up; up = up->parentWidget()) {
        if (auto* confirm
            = up->findChild<PrimaryButton*>(QStringLiteral("confirmButton"), Qt::FindDirectChildrenOnly)) {
            emit confirm->activated();
            return;
        }
    }
}

} // namespace

void askCsvColumnName(
    QWidget* context, const QString& current, std::function<void(std::optional<QString>)> done)
{
    auto* field = new ElegantTextField;
    field->setLabel(QStringLiteral("Column name"));
    field->setText(current);
    Zoom::setMinimumWidth(field, 320);
    QObject::connect(field, &ElegantTextField::submitted, field, [field] { confirmDialogOf(field); });
    ElegantConfirmOptions options;
    options.cancelLabel = QStringLiteral("Cancel");
    options.bodyWidget = field;
    QPointer<ElegantTextField> input(field);
    QTimer::singleShot(0, field, [input] {
        if (!input)
            return;
        input->editor()->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(input->editor()))
            line->selectAll();
    });
    runDetached([](QPointer<QWidget> grid, ElegantConfirmOptions opts, QPointer<ElegantTextField> input,
                    std::function<void(std::optional<QString>)> finish) -> QCoro::Task<> {
        const std::optional<bool> answer = co_await showElegantConfirm(
            grid, QStringLiteral("Rename column"), QStringLiteral("Rename"), opts);
        if (answer.value_or(false) && input)
            finish(input->text());
    }(QPointer<QWidget>(context), options, input, std::move(done)));
}

void askCsvFilter(QWidget* context, const QStringList& headers, const CsvColumnFilter& current,
    std::function<void(const CsvColumnFilter&)> chosen)
{
    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, form, 6);
    auto addLabel = [&](const QString& text) {
        auto* label = new QLabel(text, body);
        label->setFont(AppTheme::text(context, TextRole::labelSmall).font);
        followThemeInk(label, &AppTheme::txtSecondary);
        form->addWidget(label);
    };
    QList<TypedElegantSelect<int>::Option> columnOptions { { -1, QStringLiteral("All columns") } };
    for (int c = 0; c < headers.size(); ++c)
        columnOptions.append({ c, panel_text::columnLetter(c) + QStringLiteral(" · ") + headers.at(c) });
    QList<TypedElegantSelect<CsvColumnFilter::Type>::Option> typeOptions;
    for (const CsvColumnFilter::Type type : CsvColumnFilter::types())
        typeOptions.append({ type, CsvColumnFilter::label(type) });
    constexpr int fieldWidth = 320;
    auto* columns = new TypedElegantSelect<int>(columnOptions, current.column, {}, body);
    columns->setObjectName(QStringLiteral("filterColumn"));
    columns->setMenuWidth(fieldWidth);
    columns->setOnChanged([columns](const int& value) { columns->setValue(value); });
    auto* types = new TypedElegantSelect<CsvColumnFilter::Type>(typeOptions, current.type, {}, body);
    types->setObjectName(QStringLiteral("filterType"));
    types->setMenuWidth(fieldWidth);
    types->setOnChanged([types](const CsvColumnFilter::Type& value) { types->setValue(value); });
    auto* value = new ElegantTextField(body);
    value->setObjectName(QStringLiteral("filterValue"));
    value->setLabel(QStringLiteral("Value"));
    value->setText(current.value);
    value->setAutofocus(true);
    addLabel(QStringLiteral("Column"));
    form->addWidget(columns);
    Zoom::addSpacing(body, form, 6);
    addLabel(QStringLiteral("Type"));
    form->addWidget(types);
    Zoom::addSpacing(body, form, 6);
    form->addWidget(value);
    Zoom::setMinimumWidth(body, fieldWidth);
    QObject::connect(value, &ElegantTextField::submitted, value, [value] { confirmDialogOf(value); });
    QTimer::singleShot(0, value, [value] { value->editor()->setFocus(); });
    ElegantConfirmOptions options;
    options.bodyWidget = body;
    using ColumnSelect = QPointer<TypedElegantSelect<int>>;
    using TypeSelect = QPointer<TypedElegantSelect<CsvColumnFilter::Type>>;
    runDetached([](QPointer<QWidget> grid, ElegantConfirmOptions opts, ColumnSelect columns, TypeSelect types,
                    QPointer<ElegantTextField> value,
                    std::function<void(const CsvColumnFilter&)> finish) -> QCoro::Task<> {
        const std::optional<bool> answer = co_await showElegantConfirm(
            grid, QStringLiteral("Set filter"), QStringLiteral("Set filter"), opts);
        if (!answer.value_or(false) || !grid || !columns || !types || !value)
            co_return;
        CsvColumnFilter filter;
        filter.column = columns->value().value_or(-1);
        filter.type = types->value().value_or(CsvColumnFilter::Type::contains);
        filter.value = value->text();
        finish(filter);
    }(QPointer<QWidget>(context), options, ColumnSelect(columns), TypeSelect(types),
                                                                            QPointer<ElegantTextField>(value),
                                                                            std::move(chosen)));
}

void askCsvVisibleColumns(QWidget* context, const QStringList& headers, const QList<int>& shown,
    std::function<void(const QList<int>&)> chosen)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Column title"), body);
    heading->setFont(AppTheme::text(context, TextRole::labelSmall).font);
    column->addWidget(heading);
    auto* scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    Zoom::setMaximumHeight(scroll, 320);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    QList<QPointer<QCheckBox>> boxes;
    for (int c = 0; c < headers.size(); ++c) {
        auto* box = new QCheckBox(panel_text::columnLetter(c) + QStringLiteral(" · ") + headers.at(c), list);
        box->setChecked(shown.contains(c));
        rows->addWidget(box);
        boxes << box;
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    // The list shows the dialog's card through it. The viewport fills itself
    // by default and setWidget() turns the list's fill on: under the
    // dialog's entrance they would keep the page's old pixels.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll);
    ElegantConfirmOptions options;
    options.bodyWidget = body;
    runDetached([](QPointer<QWidget> grid, ElegantConfirmOptions opts, QList<QPointer<QCheckBox>> boxes,
                    std::function<void(const QList<int>&)> finish) -> QCoro::Task<> {
        const std::optional<bool> answer = co_await showElegantConfirm(
            grid, QStringLiteral("Set columns"), QStringLiteral("Set columns"), opts);
        if (!answer.value_or(false) || !grid)
            co_return;
        QList<int> picked;
        for (int c = 0; c < boxes.size(); ++c) {
            if (boxes.at(c) && boxes.at(c)->isChecked())
                picked << c;
        }
        finish(picked);
    }(QPointer<QWidget>(context), options, boxes, std::move(chosen)));
}
