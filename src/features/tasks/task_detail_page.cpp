#include "features/tasks/task_detail_page.h"

#include "base/async.h"
#include "data/core/format_utils.h"
#include "data/core/task_status.h"
#include "features/tasks/task_card_parts.h"
#include "features/tasks/task_card_wording.h"
#include "features/tasks/task_choice_popup.h"
#include "features/tasks/task_history_wording.h"
#include "features/tasks/task_voice_player.h"
#include "shell/app_scaffold.h"
#include "ui/content/media_tile.h"
#include "ui/content/task_status_pill.h"
#include "ui/content/task_tag_chip.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A text shown as it reads that turns into an editor when tapped: leaving
// the editor commits its text, Escape closes it and sends nothing. Enter
// adds a line break.
class InlineEdit : public QWidget {
public:
    InlineEdit(QString text, const TextSpec& spec, QString hint, int minLines, int maxLines,
        std::function<void(QString)> onCommit)
        : _text(std::move(text))
        , _spec(spec)
        , _hint(std::move(hint))
        , _minLines(minLines)
        , _maxLines(maxLines)
        , _onCommit(std::move(onCommit))
    {
        _layout = new QVBoxLayout(this);
        _layout->setContentsMargins(0, 0, 0, 0);
        showText();
    }

    bool isEditing() const { return _field != nullptr; }
    ElegantTextField* field() const { return _field; }

    void startEditing()
    {
        if (_field)
            return;
        clear();
        _field = new ElegantTextField;
        _field->setText(_text);
        _field->setHint(_hint);
        _field->setLines(_minLines, _maxLines);
        _layout->addWidget(_field);
        if (QWidget* editor = _field->editor())
            editor->installEventFilter(this);
        connect(_field, &ElegantTextField::editingFinished, this, [this] { finish(true); });
        QPointer<ElegantTextField> field = _field;
        QTimer::singleShot(0, this, [field] {
            if (field && field->editor())
                field->editor()->setFocus(Qt::OtherFocusReason);
        });
    }
    void cancel() { finish(false); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!_field && rect().contains(event->position().toPoint()))
            startEditing();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (_field && watched == _field->editor() && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void finish(bool commit)
    {
        if (!_field || _finishing)
            return;
        _finishing = true;
        const QString typed = _field->text();
        if (QWidget* editor = _field->editor())
            editor->removeEventFilter(this);
        _field->disconnect(this);
        _field->hide();
        _field->deleteLater();
        _field = nullptr;
        showText();
        _finishing = false;
        if (commit && _onCommit)
            _onCommit(typed);
    }
    void clear()
    {
        while (QLayoutItem* item = _layout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
    }
    void showText()
    {
        clear();
        auto* label = new KitLabel(_text.isEmpty() ? _hint : _text, _spec,
            _text.isEmpty() ? ink(&AppTheme::txtTertiary) : ink(&AppTheme::txtPrimary));
        label->setCursor(Qt::IBeamCursor);
        _layout->addWidget(label);
    }

    QString _text;
    TextSpec _spec;
    QString _hint;
    int _minLines;
    int _maxLines;
    std::function<void(QString)> _onCommit;
    QVBoxLayout* _layout = nullptr;
    ElegantTextField* _field = nullptr;
    bool _finishing = false;
};

// A meta field's caption: one line, whole however narrow the value below
// it, measured at the zoom in force whenever asked (the page is built
// before it joins the zoomed pane, and the zoom may change while it shows).
class MetaCaption : public KitLabel {
public:
    explicit MetaCaption(const QString& text)
        : KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtTertiary))
    {
        setMaxLines(1);
        setObjectName(QStringLiteral("taskMetaCaption"));
    }
    QSize minimumSizeHint() const override
    {
        return { int(std::ceil(KitPaint::textWidth(this, textSpec(), text()))) + ZoomScope::px(this, 1),
            KitLabel::minimumSizeHint().height() };
    }
};

QWidget* metaItem(
    QWidget* owner, const QString& caption, QWidget* value, std::function<void(QWidget* self)> onTap)
{
    auto* item = new TaskTapArea(std::move(onTap));
    auto* column = new QVBoxLayout(item);
    Zoom::setMargins(owner, column, 0, 0, 0, 0);
    Zoom::setSpacing(owner, column, 2);
    auto* heading = new MetaCaption(caption.toUpper());
    column->addWidget(heading);
    column->addWidget(value);
    return item;
}

ElegantTone kitTone(task_meta::Tone tone)
{
    switch (tone) {
    case task_meta::Tone::neutral:
        return ElegantTone::neutral;
    case task_meta::Tone::info:
        return ElegantTone::info;
    case task_meta::Tone::success:
        return ElegantTone::success;
    case task_meta::Tone::warning:
        return ElegantTone::warning;
    case task_meta::Tone::critical:
        return ElegantTone::critical;
    }
    return ElegantTone::info;
}

// The glyph of the spreadsheet tiles the kit's set does not name.
constexpr KitIcon spreadsheetGlyph = static_cast<KitIcon>(0xE326);

// The tinted box a file without a picture shows, with its glyph.
class GlyphBox : public TaskTapArea {
public:
    GlyphBox(KitIcon icon, std::function<void()> onTap)
        : TaskTapArea(std::move(onTap))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _icon = new KitIconView(icon, 28, ink(&AppTheme::txtSecondary));
        layout->addWidget(_icon, 0, Qt::AlignCenter);
    }
    void setIcon(KitIcon icon) { _icon->setIcon(icon); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgSecondary(this));
        painter.drawRoundedRect(rect(), 6, 6);
    }

private:
    KitIconView* _icon = nullptr;
};

// One attachment of the file strip: its preview (a picture or video tile, or
// a glyph), its name on one line, and while the pointer is over it the
// remove button on its top right corner. A voice note's glyph follows the
// shared player.
class FileTile : public QWidget {
public:
    FileTile(const Attachment& attachment, TaskVoicePlayer* voice, QPointer<TaskDetailViewModel> vm)
        : _attachment(attachment)
        , _voice(voice)
    {
        setFixedWidth(ZoomScope::px(this, 96));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(ZoomScope::px(this, 4));
        const Attachment copy = attachment;
        const auto open = [vm, copy] {
            if (vm)
                vm->openAttachment(copy);
        };
        const QSize preview(ZoomScope::px(this, 96), ZoomScope::px(this, 86));
        const bool media = attachment.fileType == AttachmentFileType::IMAGE
            || attachment.fileType == AttachmentFileType::VIDEO;
        if (media) {
            MediaAsset asset;
            asset.type = attachment.fileType == AttachmentFileType::VIDEO ? MediaAssetType::video
                                                                          : MediaAssetType::image;
            // Only a web address is shown: the kit's image source fetches it
            // without the session's token; any other address is not read.
            const QUrl address(attachment.url.value_or(QString()));
            const QString scheme = address.scheme().toLower();
            if (address.isValid() && !address.host().isEmpty()
                && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
                asset.url = address.toString();
            column->addWidget(new MediaTile(asset, preview, open));
        } else {
            _glyph = new GlyphBox(glyph(), open);
            _glyph->setFixedSize(preview);
            column->addWidget(_glyph);
            if (_voice && attachment.fileType == AttachmentFileType::AUDIO)
                connect(_voice, &TaskVoicePlayer::playingChanged, this, [this] { _glyph->setIcon(glyph()); });
        }
        auto* name = new KitLabel(attachment.fileName, KitText::captionLight, ink(&AppTheme::txtSecondary));
        name->setMaxLines(1);
        column->addWidget(name);
        _remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), this);
        _remove->hide();
        connect(_remove, &ElegantIconButton::activated, this, [vm, copy] {
            if (vm)
                vm->removeAttachment(copy);
        });
    }

protected:
    void enterEvent(QEnterEvent*) override
    {
        _remove->move(width() - _remove->sizeHint().width(), 0);
        _remove->show();
        _remove->raise();
    }
    void leaveEvent(QEvent*) override { _remove->hide(); }

private:
    KitIcon glyph() const
    {
        if (_attachment.fileType == AttachmentFileType::AUDIO)
            return _voice && _voice->isPlaying(_attachment.id) ? KitIcon::pause : KitIcon::play;
        const QString extension = _attachment.extension();
        if (extension == QLatin1String("csv") || extension == QLatin1String("xls")
            || extension == QLatin1String("xlsx"))
            return spreadsheetGlyph;
        return KitIcon::fileText;
    }

    Attachment _attachment;
    QPointer<TaskVoicePlayer> _voice;
    GlyphBox* _glyph = nullptr;
    ElegantIconButton* _remove = nullptr;
};

} // namespace

TaskDetailPage::TaskDetailPage(QString taskId, TasksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.presenter = _services.presenter.orKitOver(this);
    _services = _services.overPage(this);
    _viewModel = new TaskDetailViewModel(_services, std::move(taskId), this);
    _stage = new QWidget;
    _stageLayout = new QVBoxLayout(_stage);
    Zoom::setMargins(this, _stageLayout, 0, 0, 0, 0);
    _faces = new LoadFaces(_stage);
    _faces->setRetryLabel(QString());
    _done = new ElegantIconButton(KitIcon::checkCircle, QStringLiteral("Mark as done"));
    _more = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("More"));
    connect(_done, &ElegantIconButton::activated, _viewModel, &TaskDetailViewModel::toggleDone);
    connect(_more, &ElegantIconButton::activated, this, &TaskDetailPage::openMore);
    AppScaffoldOptions options;
    options.showBack = true;
    QPointer<TaskDetailViewModel> vm = _viewModel;
    options.onBack = [vm] {
        if (vm)
            vm->back();
    };
    options.actions << _done << _more;
    AppScaffold::fill(this, QStringLiteral("Tasks"), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &TaskDetailPage::scheduleRender);
    installScreenContext(this);
    render();
    _viewModel->load();
}

std::optional<ScreenSnapshot> TaskDetailPage::buildScreenSnapshot() const
{
    return _viewModel->buildScreenSnapshot();
}

void TaskDetailPage::scheduleRender()
{
    _render.request();
}

void TaskDetailPage::openMore()
{
    // The sheet is built from this table and the tapped row comes back as its
    // action; cancelling shows only while the task can still be cancelled.
    struct Row {
        MoreAction action;
        const char* label;
    };
    static constexpr Row rows[] {
        { MoreAction::viewHistory, "View history" },
        { MoreAction::cancelTask, "Cancel task" },
        { MoreAction::deleteTask, "Delete" },
    };
    QList<ElegantPickerItem<std::optional<MoreAction>>> items;
    for (const Row& row : rows) {
        if (row.action == MoreAction::cancelTask && !_viewModel->offersCancel())
            continue;
        items << ElegantPickerItem<std::optional<MoreAction>> { row.action, QString::fromUtf8(row.label) };
    }
    QPointer<TaskDetailPage> self(this);
    runDetached([](QPointer<TaskDetailPage> page,
                    QList<ElegantPickerItem<std::optional<MoreAction>>> entries) -> QCoro::Task<> {
        const QString title = QStringLiteral("More");
        // No row is marked as the current one.
        const std::optional<MoreAction> none;
        const std::optional<PickerResult<std::optional<MoreAction>>> chosen
            = co_await showElegantPicker<std::optional<MoreAction>>(page, none, entries, title);
        if (!page || !chosen || !chosen->value)
            co_return;
        switch (*chosen->value) {
        case MoreAction::viewHistory:
            page->openHistory();
            break;
        case MoreAction::cancelTask:
            page->viewModel()->cancelTask();
            break;
        case MoreAction::deleteTask:
            page->viewModel()->deleteTask();
            break;
        }
    }(self, items));
}

void TaskDetailPage::openHistory()
{
    QList<TaskHistoryEntry> entries;
    if (const Task* task = _viewModel->task(); task && task->history)
        entries = *task->history;
    const TaskClock clock = _services.now();
    const OverlayContent<bool> content = [entries, clock](const OverlayCloser<bool>&) -> QWidget* {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        Zoom::setSpacing(box, layout, 10);
        if (entries.isEmpty())
            layout->addWidget(new KitLabel(
                QStringLiteral("Nothing's happened yet."), KitText::body, ink(&AppTheme::txtSecondary)));
        for (const TaskHistoryEntry& entry : entries) {
            layout->addWidget(new KitLabel(task_history::sentence(entry, clock), KitText::body));
            layout->addWidget(new KitLabel(
                formatRelativeTime(entry.createdAt), KitText::captionLight, ink(&AppTheme::txtTertiary)));
        }
        return box;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("History");
    options.scrollable = true;
    runDetached([](QPointer<TaskDetailPage> page, OverlayContent<bool> face,
                    ElegantSheetOptions sheet) -> QCoro::Task<> {
        co_await showElegantSheet<bool>(page, face, sheet);
    }(QPointer<TaskDetailPage>(this), content, options));
}

void TaskDetailPage::render()
{
    const TaskDetailState& s = _viewModel->state();
    const bool loaded = s.loaded.isLoaded();
    _done->setVisible(loaded);
    _more->setVisible(loaded);
    _done->setToolTip(_viewModel->isDone() ? QStringLiteral("Reopen") : QStringLiteral("Mark as done"));
    _done->setIcon(_viewModel->isDone() ? KitIcon::checkCircleFilled : KitIcon::checkCircle);
    if (!loaded) {
        _faces->show(s.loaded, false);
        return;
    }
    if (_content)
        _content->deleteLater();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    Zoom::setMargins(this, layout, 0, 0, 0, 0);
    const Task& task = *_viewModel->task();
    const TaskClock clock = _services.now();
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    Zoom::setMargins(this, col, 16, 0, 16, 140);
    Zoom::setSpacing(this, col, 20);

    QPointer<TaskDetailViewModel> editVm = _viewModel;
    auto* title = new InlineEdit(task.title,
        layout_breakpoint::isExpanded(this) ? KitText::heading.withSize(38) : KitText::heading.withSize(30),
        QStringLiteral("What needs to happen?"), 1, 2, [editVm](QString text) {
            if (editVm)
                editVm->commitTitle(text);
        });
    title->setObjectName(QStringLiteral("taskTitleEditor"));
    col->addWidget(title);

    // The meta strip.
    auto* meta = new QWidget;
    // The five fields side by side, wrapping on a narrow window.
    auto* metaRow = new KitFlowLayout(meta, ZoomScope::px(this, 24), ZoomScope::px(this, 12));
    Zoom::setMargins(this, metaRow, 0, 0, 0, 0);
    QPointer<TaskDetailViewModel> vm = _viewModel;
    metaRow->addWidget(metaItem(this, QStringLiteral("Status"),
        new ElegantToneChip(formatTaskStatus(task.status), kitTone(task_meta::statusTone(task.status))),
        [this, vm](QWidget* self) {
            if (vm)
                vm->pickMetaStatus(taskChoicePopupAt(self, this));
        }));
    const QString assignee = task_meta::assigneeText(task, _viewModel->users(), _services.selfId());
    metaRow->addWidget(metaItem(this, QStringLiteral("Assigned to"), new KitLabel(assignee, KitText::small),
        [this, vm](QWidget* self) {
            if (vm)
                vm->pickAssignee(taskChoicePopupAt(self, this));
        }));
    const std::optional<QString> due = formatTaskDueDate(task.dueDate, clock);
    metaRow->addWidget(metaItem(this, QStringLiteral("Due date"),
        new KitLabel(due.value_or(QStringLiteral("Not set")), KitText::small,
            isTaskOverdue(task.status, task.dueDate, clock) ? fixedInk(AppTheme::errorRed)
                                                            : ink(&AppTheme::txtPrimary)),
        [vm](QWidget*) {
            if (vm)
                vm->pickDueDate();
        }));
    metaRow->addWidget(metaItem(this, QStringLiteral("Priority"),
        new ElegantToneChip(
            task_meta::priorityLabel(task.priority), kitTone(task_meta::priorityTone(task.priority))),
        [this, vm](QWidget* self) {
            if (vm)
                vm->pickPriority(taskChoicePopupAt(self, this));
        }));
    // Tags: the first eight as "#" chips (an own tag's chip removes it),
    // then "Not tagged" or "+ tag", which asks for one more.
    auto* tagsField = new QWidget;
    auto* tagsColumn = new QVBoxLayout(tagsField);
    Zoom::setMargins(this, tagsColumn, 0, 0, 0, 0);
    Zoom::setSpacing(this, tagsColumn, 2);
    tagsColumn->addWidget(new KitLabel(
        QStringLiteral("Tags").toUpper(), KitText::captionSemiBold, ink(&AppTheme::txtTertiary)));
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("taskTagsField"));
    auto* chipRow = new QHBoxLayout(chips);
    Zoom::setMargins(this, chipRow, 0, 0, 0, 0);
    Zoom::setSpacing(this, chipRow, 6);
    for (const QString& tag : task.effectiveTags.mid(0, 8)) {
        auto* chip = new ElegantToneChip(QStringLiteral("#") + tag, ElegantTone::neutral);
        if (task.tags.contains(tag)) {
            auto* remove = new TaskTapArea([vm, tag] {
                if (vm)
                    vm->removeTag(tag);
            });
            remove->setToolTip(QStringLiteral("Remove"));
            auto* holder = new QHBoxLayout(remove);
            holder->setContentsMargins(0, 0, 0, 0);
            holder->addWidget(chip);
            chipRow->addWidget(remove);
        } else {
            chipRow->addWidget(chip);
        }
    }
    auto* more = new TaskTapArea([vm] {
        if (vm)
            vm->addTag();
    });
    more->setObjectName(QStringLiteral("taskAddTag"));
    auto* moreLayout = new QHBoxLayout(more);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    moreLayout->addWidget(
        new KitLabel(task.effectiveTags.isEmpty() ? QStringLiteral("Not tagged") : QStringLiteral("+ tag"),
            KitText::small, ink(&AppTheme::txtTertiary)));
    chipRow->addWidget(more);
    chipRow->addStretch();
    tagsColumn->addWidget(chips);
    metaRow->addWidget(tagsField);
    col->addWidget(meta);

    const auto refRows = [&](const QString& caption, const QList<TaskRef>& refs, bool removable) {
        if (refs.isEmpty())
            return;
        col->addWidget(new KitLabel(caption, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        for (const TaskRef& ref : refs) {
            const QString other = ref.id;
            auto* row = new TaskTapArea([vm, other] {
                if (vm)
                    vm->openTask(other);
            });
            auto* rowLayout = new QHBoxLayout(row);
            Zoom::setMargins(this, rowLayout, 0, 0, 0, 0);
            Zoom::setSpacing(this, rowLayout, 10);
            rowLayout->addWidget(new TaskStatusPill(ref.status));
            auto* name = new KitLabel(ref.title, KitText::small);
            name->setMaxLines(1);
            rowLayout->addWidget(name, 1);
            if (const std::optional<QString> label = formatTaskDueDate(ref.dueDate, clock))
                rowLayout->addWidget(
                    new KitLabel(*label, KitText::captionLight, ink(&AppTheme::txtTertiary)));
            if (removable) {
                auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"));
                const TaskRef copy = ref;
                connect(remove, &ElegantIconButton::activated, _viewModel, [vm, copy] {
                    if (vm)
                        vm->removeDependency(copy);
                });
                rowLayout->addWidget(remove);
            }
            col->addWidget(row);
        }
    };
    refRows(QStringLiteral("Waiting on"), task.dependsOn, true);
    refRows(QStringLiteral("Blocking"), task.blocking, false);

    // A task without a description shows the editor's hint in its place,
    // so that one can be written: a tap opens the editor as for any text.
    const QString descriptionText = task.description.value_or(QString());
    auto* description = new InlineEdit(descriptionText.trimmed().isEmpty() ? QString() : descriptionText,
        KitText::body, QStringLiteral("Add context (optional)"), 3, 12, [editVm](QString text) {
            if (editVm)
                editVm->commitDescription(text);
        });
    description->setObjectName(QStringLiteral("taskDescriptionEditor"));
    col->addWidget(description);

    for (const Task& step : task.childTasks) {
        const QString stepId = step.id;
        auto* row = new TaskTapArea([vm, stepId] {
            if (vm)
                vm->openTask(stepId);
        });
        auto* rowLayout = new QHBoxLayout(row);
        Zoom::setMargins(this, rowLayout, 0, 0, 0, 0);
        Zoom::setSpacing(this, rowLayout, 10);
        const bool stepDone = step.status.toUpper() == QLatin1String("COMPLETED");
        auto* box = new ElegantIconButton(stepDone ? KitIcon::checkCircleFilled : KitIcon::circle,
            stepDone ? QStringLiteral("Reopen") : QStringLiteral("Mark as done"));
        const Task copy = step;
        connect(box, &ElegantIconButton::activated, _viewModel, [vm, copy] {
            if (vm)
                vm->toggleStep(copy);
        });
        rowLayout->addWidget(box);
        QString text = step.title;
        if (step.childCount > 0)
            text += QStringLiteral("  ·  ") + QString::number(step.completionPercent) + QLatin1Char('%');
        auto* name = new KitLabel(
            text, KitText::small, stepDone ? ink(&AppTheme::txtTertiary) : ink(&AppTheme::txtPrimary));
        name->setMaxLines(2);
        rowLayout->addWidget(name, 1);
        col->addWidget(row);
    }

    if (!task.attachments.isEmpty()) {
        bool hasAudio = false;
        for (const Attachment& attachment : task.attachments)
            hasAudio = hasAudio || attachment.fileType == AttachmentFileType::AUDIO;
        TaskVoicePlayer* voice = hasAudio ? &_services.voice() : nullptr;
        auto* files = new QWidget;
        auto* filesLayout = new QHBoxLayout(files);
        Zoom::setMargins(this, filesLayout, 0, 0, 0, 0);
        Zoom::setSpacing(this, filesLayout, 8);
        for (const Attachment& attachment : task.attachments)
            filesLayout->addWidget(new FileTile(attachment, voice, vm), 0, Qt::AlignTop);
        filesLayout->addStretch();
        auto* strip = new QScrollArea;
        strip->setObjectName(QStringLiteral("taskFileStrip"));
        strip->setWidgetResizable(true);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setFixedHeight(ZoomScope::px(this, 116));
        strip->setWidget(files);
        col->addWidget(strip);
    }

    const QList<TaskHistoryEntry> notes = _viewModel->updates();
    if (!notes.isEmpty()) {
        col->addWidget(
            new KitLabel(QStringLiteral("Updates"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        for (const TaskHistoryEntry& note : notes) {
            const QString comment = note.comment.value_or(QString()).trimmed();
            col->addWidget(new KitLabel(comment.isEmpty() ? QStringLiteral("—") : comment, KitText::body));
            col->addWidget(new KitLabel(
                task_history::noteByline(note), KitText::captionLight, ink(&AppTheme::txtTertiary)));
        }
    }

    // In line with the column's text: no side padding.
    TextActionButtonStyle addStyle = TextActionButtonStyles::accent;
    addStyle.padding = KitInsets::symmetric(0, 8);
    auto* add = new TextActionButton(QStringLiteral("+ Add an update"), nullptr, addStyle);
    QPointer<TextActionButton> addAt = add;
    connect(add, &TextActionButton::activated, _viewModel, [this, editVm, addAt] {
        if (editVm)
            editVm->showAddSheet(taskChoicePopupAt(addAt, this));
    });
    col->addWidget(add, 0, Qt::AlignLeft);
    col->addStretch();

    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(column);
    layout->addWidget(area, 1);
    _content = content;
    _stageLayout->addWidget(content);
    _faces->showContent();
}
