#include "features/settings/notifications_settings_page.h"

#include "base/async.h"
#include "features/settings/relevance_slider.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QResizeEvent>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString hourText(qint64 hour)
{
    // The hour in the locale's time format, without seconds.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"));
    return QTime(int(hour), 0).toString(format);
}

QWidget* switchRow(const QString& label, bool value, std::function<void(bool)> onToggle)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new KitLabel(label, KitText::small), 1);
    auto* toggle = new ElegantSwitch(value);
    toggle->setAccessibleName(label);
    QObject::connect(
        toggle, &ElegantSwitch::toggled, row, [onToggle](bool requested) { onToggle(requested); });
    line->addWidget(toggle);
    return row;
}

// The digest's time fields: a row of equal widths while the three fit side
// by side, one under another when they do not (a narrow card, a large zoom),
// so the card never asks for more width than its column has.
class TimeFieldsRow : public QWidget {
public:
    TimeFieldsRow()
    {
        _line = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _line->setContentsMargins(0, 0, 0, 0);
        // The row's minimum is its widest field (below), not the layout's sum.
        _line->setSizeConstraint(QLayout::SetNoConstraint);
        Zoom::setSpacing(this, _line, 8);
    }

    void addField(QWidget* field) { _line->addWidget(field, 1); }

    QSize minimumSizeHint() const override
    {
        // The widest field, not the whole row: the row stacks below that.
        int width = 0;
        for (int i = 0; i < _line->count(); ++i)
            if (const QWidget* field = _line->itemAt(i)->widget())
                width = std::max(width, field->minimumSizeHint().width());
        return { width, _line->totalMinimumSize().height() };
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const auto direction = fitsInARow(width()) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (direction != _line->direction()) {
            _line->setDirection(direction);
            updateGeometry();
        }
    }

private:
    bool fitsInARow(int width) const
    {
        const int count = _line->count();
        int widest = 0;
        for (int i = 0; i < count; ++i)
            if (const QWidget* field = _line->itemAt(i)->widget())
                widest = std::max(widest, field->sizeHint().width());
        return count * widest + (count - 1) * std::max(0, _line->spacing()) <= width;
    }

    QBoxLayout* _line;
};

QWidget* cardOf(QWidget* body)
{
    return new ElegantCard(body, CardStyles::standard, nullptr);
}

} // namespace

NotificationsSettingsPage::NotificationsSettingsPage(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.over(this))
{
    _model = new NotificationsSettingsViewModel(_services, this);

    auto* body = new QWidget;
    _column = new QVBoxLayout(body);
    Zoom::setMargins(body, _column, 16, 8, 16, 24);
    Zoom::setSpacing(body, _column, 12);

    // Skeleton.
    auto* skeleton = new QWidget;
    auto* bones = new QVBoxLayout(skeleton);
    bones->setContentsMargins(0, 0, 0, 0);
    bones->addWidget(new ShimmerLoader(20));
    for (int i = 0; i < 4; ++i)
        bones->addWidget(new ShimmerLoader(140));
    _faces = new LoadFaces;
    _faces->setLoadingFace(skeleton);
    _faces->setFailedTitle(QStringLiteral("I had trouble loading your notification settings"));
    connect(_faces, &LoadFaces::retryRequested, _model, &NotificationsSettingsViewModel::load);

    // Loaded content.
    _content = new QWidget;
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_content, content, 12);
    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(new ElegantSectionLabel(QStringLiteral("How would you like to hear from me?")));
    _savingSpinner = new CircularLoader;
    Zoom::setFixedSize(_savingSpinner, 14, 14);
    headingRow->addWidget(_savingSpinner);
    _savingText
        = new KitLabel(QStringLiteral("Saving…"), KitText::captionLight, ink(&AppTheme::txtSecondary));
    headingRow->addWidget(_savingText);
    headingRow->addStretch(1);
    content->addWidget(heading);
    _cards = new QWidget;
    auto* cards = new QVBoxLayout(_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    content->addWidget(_cards);
    content->addWidget(new ElegantSectionLabel(QStringLiteral("Daily digest")));
    _digest = new QWidget;
    auto* digest = new QVBoxLayout(_digest);
    digest->setContentsMargins(0, 0, 0, 0);
    content->addWidget(_digest);
    content->addWidget(new ElegantSectionLabel(QStringLiteral("Calls")));
    auto* calls = new QWidget;
    auto* callsRow = new QHBoxLayout(calls);
    callsRow->setContentsMargins(0, 0, 0, 0);
    auto* callTexts = new QVBoxLayout;
    callTexts->addWidget(new KitLabel(QStringLiteral("Mention call notes"), KitText::subtitle));
    callTexts->addWidget(
        new KitLabel(QStringLiteral("Tell the other person the call is noted for your records."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    callsRow->addLayout(callTexts, 1);
    _callSwitch = new ElegantSwitch(false);
    _callSwitch->setAccessibleName(QStringLiteral("Mention call notes"));
    connect(_callSwitch, &ElegantSwitch::toggled, _model, &NotificationsSettingsViewModel::setCallNotes);
    _callSpinner = new CircularLoader;
    Zoom::setFixedSize(_callSpinner, 18, 18);
    callsRow->addWidget(_callSwitch);
    callsRow->addWidget(_callSpinner);
    content->addWidget(cardOf(calls));
    auto* replies = new QWidget;
    auto* repliesRow = new QHBoxLayout(replies);
    repliesRow->setContentsMargins(0, 0, 0, 0);
    auto* replyTexts = new QVBoxLayout;
    replyTexts->addWidget(new KitLabel(QStringLiteral("Automatic replies"), KitText::subtitle));
    replyTexts->addWidget(new KitLabel(QStringLiteral("How much I send on my own now lives with your rules."),
        KitText::small, ink(&AppTheme::txtSecondary)));
    repliesRow->addLayout(replyTexts, 1);
    auto* open = new TextActionButton(QStringLiteral("Open"));
    connect(open, &TextActionButton::activated, this,
        [this] { _services.navigationFor(this).navigate(QStringLiteral("/decisions")); });
    repliesRow->addWidget(open);
    content->addWidget(cardOf(replies));
    _faces->setContent(_content);
    _column->addWidget(_faces);
    _column->addStretch(1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("settings.notifications"), QStringLiteral("I be?"),
            QStringLiteral(
                "Tell me how to reach you — by category and by channel. Approvals and business alerts always "
                "get through."),
            QStringLiteral("How loud should"),
            QStringLiteral(
                "turn off push for raw feed posts but keep developments at high relevance scoring 8+.") } };
    options.showBack = true;
    options.scrollable = true;
    // The frame's band centres the blocks at most 1,280 pixels wide.
    AppScaffold::fill(this, QStringLiteral("Notifications"), body, options);

    connect(_model, &ViewModel::changed, this, &NotificationsSettingsPage::render);
    _model->start();
    render();
}

NotificationsSettingsPage::~NotificationsSettingsPage()
{
    _model->close();
}

void NotificationsSettingsPage::render()
{
    const NotificationsSettingsState& s = _model->state();
    _faces->show(s.prefs, false);
    _savingSpinner->setVisible(s.saving());
    _savingText->setVisible(s.saving());
    _callSwitch->setValue(s.callNotes);
    _callSwitch->setVisible(!s.savingCallNotes);
    _callSpinner->setVisible(s.savingCallNotes);
    // A slider being dragged keeps its widget until it is let go.
    if (s.prefs.isLoaded() && s.prefs.value() && !_dragging)
        rebuildContent();
}

void NotificationsSettingsPage::rebuildContent()
{
    // Cards are few; they follow the state by being built again.
    for (QWidget* holder : { _cards, _digest }) {
        QLayout* layout = holder->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
    }
    const QPointer<NotificationsSettingsViewModel> model(_model);
    for (const NotificationCategoryCard& card : _model->cards()) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(body, column, 6);
        column->addWidget(new KitLabel(card.entry.label, KitText::subtitle));
        if (!card.entry.description.isEmpty()) {
            auto* description
                = new KitLabel(card.entry.description, KitText::small, ink(&AppTheme::txtSecondary));
            description->setMaxLines(2);
            column->addWidget(description);
        }
        const QString key = card.entry.key;
        const CategoryPrefs prefs = card.prefs;
        auto change = [model, key, prefs](auto field, bool value) {
            if (!model)
                return;
            CategoryPrefs next = prefs;
            next.*field = value;
            model->updateCategory(key, next);
        };
        column->addWidget(switchRow(QStringLiteral("Send to phone"), prefs.push,
            [change](bool v) { change(&CategoryPrefs::push, v); }));
        column->addWidget(switchRow(
            QStringLiteral("Email me"), prefs.email, [change](bool v) { change(&CategoryPrefs::email, v); }));
        column->addWidget(switchRow(QStringLiteral("Show in my inbox"), prefs.inApp,
            [change](bool v) { change(&CategoryPrefs::inApp, v); }));
        if (card.entry.alwaysFires) {
            auto* caption = new QWidget;
            auto* line = new QHBoxLayout(caption);
            line->addWidget(new KitIconView(KitIcon::info, 16, fixedInk(AppTheme::accent)));
            line->addWidget(
                new KitLabel(
                    QStringLiteral("These always reach you, even if you turn channels off."), KitText::small),
                1);
            column->addWidget(new ElegantCard(caption,
                CardStyle { KitInsets::all(8), 6, ElegantElevation::flat, fixedInk(AppTheme::accent, 0.10) },
                nullptr));
        }
        if (card.showsSlider) {
            auto* slider = new RelevanceSlider(card.relevance);
            connect(slider, &RelevanceSlider::dragStarted, this, [this] { _dragging = true; });
            connect(slider, &RelevanceSlider::dragEnded, this, [this] {
                _dragging = false;
                render();
            });
            connect(slider, &RelevanceSlider::changed, body, [model, key, prefs](int value) {
                if (!model)
                    return;
                CategoryPrefs next = prefs;
                next.minRelevanceScore = value;
                model->updateCategory(key, next);
            });
            column->addWidget(slider);
        }
        _cards->layout()->addWidget(cardOf(body));
    }

    const DigestPrefs digest = _model->state().prefs.value()->digest;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    column->addWidget(switchRow(QStringLiteral("Email digest"), digest.emailEnabled, [model, digest](bool v) {
        if (!model)
            return;
        DigestPrefs next = digest;
        next.emailEnabled = v;
        model->updateDigest(next);
    }));
    column->addWidget(new KitLabel(
        QStringLiteral("A summary of what I've been watching, delivered at the times that work for you."),
        KitText::small, ink(&AppTheme::txtSecondary)));
    if (digest.emailEnabled) {
        auto* times = new TimeFieldsRow;
        const std::pair<const char*, qint64> fields[] = { { "Morning", digest.morningHour },
            { "Midday", digest.middayHour }, { "Evening", digest.eveningHour } };
        for (int i = 0; i < 3; ++i) {
            auto* box = new QWidget;
            auto* boxColumn = new QVBoxLayout(box);
            boxColumn->setContentsMargins(0, 0, 0, 0);
            boxColumn->addWidget(new KitLabel(
                QString::fromLatin1(fields[i].first), KitText::captionLight, ink(&AppTheme::txtSecondary)));
            auto* button = new TextActionButton(hourText(fields[i].second));
            button->setIcon(KitIcon::alarmClock);
            connect(button, &TextActionButton::activated, this, [this, i] { pickHour(i); });
            boxColumn->addWidget(button, 0, Qt::AlignLeft);
            times->addField(box);
        }
        column->addWidget(times);
    }
    _digest->layout()->addWidget(cardOf(body));
}

void NotificationsSettingsPage::pickHour(int which)
{
    if (!_model->state().prefs.value())
        return;
    const DigestPrefs digest = _model->state().prefs.value()->digest;
    const qint64 current = which == 0 ? digest.morningHour
        : which == 1                  ? digest.middayHour
                                      : digest.eveningHour;
    QList<ElegantPickerItem<int>> hours;
    for (int h = 0; h < 24; ++h)
        hours << ElegantPickerItem<int> { h, hourText(h) };
    const QString title = which == 0 ? QStringLiteral("Morning")
        : which == 1                 ? QStringLiteral("Midday")
                                     : QStringLiteral("Evening");
    const QPointer<NotificationsSettingsViewModel> model(_model);
    const QPointer<NotificationsSettingsPage> self(this);
    runDetached([](QPointer<NotificationsSettingsPage> page, QPointer<NotificationsSettingsViewModel> vm,
                    int currentHour, QList<ElegantPickerItem<int>> items, QString heading,
                    int field) -> QCoro::Task<> {
        const std::optional<PickerResult<int>> picked
            = co_await showElegantPicker<int>(page, currentHour, items, heading);
        if (!page || !vm || !picked || !vm->state().prefs.value())
            co_return;
        DigestPrefs next = vm->state().prefs.value()->digest;
        (field == 0 ? next.morningHour : field == 1 ? next.middayHour : next.eveningHour) = picked->value;
        vm->updateDigest(next);
    }(self, model, int(current), hours, title, which));
}
