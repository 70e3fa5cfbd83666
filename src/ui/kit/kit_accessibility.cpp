#include "ui/kit/kit_accessibility.h"

#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_table.h"
#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/kit_widget.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QVariant>

namespace {

// The dynamic properties setSelected() and setExpanded() leave on a widget.
constexpr char selectedProperty[] = "_kitAccessibleSelected";
constexpr char expandedProperty[] = "_kitAccessibleExpanded";
constexpr char checkedProperty[] = "_kitAccessibleChecked";
constexpr char roleProperty[] = "_kitAccessibleRole";

// How many texts inside a control make up its description.
constexpr int describedTexts = 3;

enum class Kind { declared, control, table, tapArea, switchControl, radio, items, dropdown, accordionHeader };

ElegantAccordion* accordionOf(const QWidget* header)
{
    for (QWidget* p = header->parentWidget(); p; p = p->parentWidget()) {
        if (auto* accordion = qobject_cast<ElegantAccordion*>(p))
            return accordion->headerArea() == header ? accordion : nullptr;
    }
    return nullptr;
}

bool isControl(const QWidget* w)
{
    if (w->property(roleProperty).isValid())
        return true;
    if (const auto* kit = dynamic_cast<const KitWidget*>(w))
        return kit->isClickable() || (kit->focusPolicy() & Qt::TabFocus);
    if (const auto* area = dynamic_cast<const KitTapArea*>(w))
        return area->isTappable();
    return w->focusPolicy() & Qt::TabFocus;
}

QString plainText(const QLabel* label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    return text.simplified();
}

// The texts shown inside `w`, in tree order, leaving out the controls
// inside it (they are named on their own) and what is hidden.
void collectTexts(const QWidget* w, QStringList& texts, int limit)
{
    for (QObject* child : w->children()) {
        if (texts.size() >= limit)
            return;
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isHidden() || isControl(widget))
            continue;
        QString text = widget->accessibleName().simplified();
        if (text.isEmpty()) {
            if (const auto* label = qobject_cast<QLabel*>(widget))
                text = plainText(label);
        }
        if (!text.isEmpty()) {
            if (!texts.contains(text))
                texts << text;
            continue;
        }
        collectTexts(widget, texts, limit);
    }
}

// The items setItems() gave a widget, kept beside it.
class ItemsHolder : public QObject {
public:
    static constexpr char name[] = "_kitAccessibleItems";

    ItemsHolder(QWidget* owner, KitAccessibleItems items)
        : QObject(owner)
        , items(std::move(items))
    {
        setObjectName(QString::fromLatin1(name));
    }

    KitAccessibleItems items;
};

const ItemsHolder* holderOf(const QWidget* w)
{
    return w->findChild<ItemsHolder*>(QString::fromLatin1(ItemsHolder::name), Qt::FindDirectChildrenOnly);
}

// The items `w` is made of: a segmented control's segments, or those given
// with setItems(); nullopt for a control of one piece.
std::optional<KitAccessibleItems> itemsOf(QWidget* w)
{
    if (auto* control = qobject_cast<ElegantSegmentedControl*>(w)) {
        const QPointer<ElegantSegmentedControl> guard = control;
        KitAccessibleItems items;
        items.itemRole = QAccessible::PageTab;
        items.count = [guard] { return guard ? int(guard->options().size()) : 0; };
        items.item = [guard](int i) {
            return KitAccessibleItem { guard->options().at(i).label, guard->segmentRect(i),
                guard->selectedIndex() == i };
        };
        items.press = [guard](int i) { guard->choose(i); };
        return items;
    }
    if (const ItemsHolder* holder = holderOf(w))
        return holder->items;
    return std::nullopt;
}

Kind kindOf(QWidget* w)
{
    if (qobject_cast<ElegantSegmentedControl*>(w) || holderOf(w))
        return Kind::items;
    if (w->property(roleProperty).isValid())
        return Kind::declared;
    if (dynamic_cast<KitTapArea*>(w))
        return Kind::tapArea;
    if (qobject_cast<ElegantSwitch*>(w))
        return Kind::switchControl;
    if (qobject_cast<ElegantRadioRow*>(w))
        return Kind::radio;
    if (qobject_cast<ElegantDropdownButton*>(w))
        return Kind::dropdown;
    if (qobject_cast<ElegantTable*>(w))
        return Kind::table;
    if (accordionOf(w))
        return Kind::accordionHeader;
    return Kind::control;
}

// Sends `key` to `w` as if it were typed while `w` has the focus.
void sendKey(QWidget* w, Qt::Key key)
{
    QPointer<QWidget> guard = w;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // The press may have closed the control's page.
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(guard, &release);
}

// The interface of a kit widget or tap area.
class KitControlInterface : public QAccessibleWidget {
public:
    explicit KitControlInterface(QWidget* widget)
        : QAccessibleWidget(widget)
    { }
    ~KitControlInterface() override;

    QAccessible::Role role() const override
    {
        switch (kind()) {
        case Kind::declared:
            return QAccessible::Role(widget()->property(roleProperty).toInt());
        case Kind::switchControl:
            return QAccessible::CheckBox;
        case Kind::radio:
            return QAccessible::RadioButton;
        case Kind::items:
            if (widget()->property(roleProperty).isValid())
                return QAccessible::Role(widget()->property(roleProperty).toInt());
            return QAccessible::PageTabList;
        case Kind::dropdown:
            return QAccessible::ButtonMenu;
        case Kind::table:
            return QAccessible::Table;
        case Kind::control:
            if (!isControl(widget()))
                return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::StaticText;
            break;
        case Kind::tapArea:
        case Kind::accordionHeader:
            break;
        }
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        const QWidget* w = widget();
        switch (t) {
        case QAccessible::Name: {
            if (qobject_cast<const ElegantSegmentedControl*>(w) && w->accessibleName().isEmpty())
                return segmentLabels().join(QStringLiteral(", "));
            // A table without a name of its own is named by its columns.
            if (const auto* table = qobject_cast<const ElegantTable*>(w);
                table && w->accessibleName().isEmpty()) {
                QStringList labels;
                for (const ElegantTableColumn& column : table->columns())
                    labels << column.label;
                return labels.join(QStringLiteral(", "));
            }
            return KitAccessibility::nameOf(w);
        }
        case QAccessible::Description: {
            if (!w->accessibleDescription().isEmpty())
                return w->accessibleDescription();
            const QString name = text(QAccessible::Name);
            if (!w->toolTip().isEmpty() && w->toolTip() != name)
                return w->toolTip();
            QStringList texts;
            collectTexts(w, texts, describedTexts + 1);
            texts.removeAll(name);
            return texts.join(QStringLiteral(", "));
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        QWidget* w = widget();
        if (const auto* kit = dynamic_cast<const KitWidget*>(w))
            s.pressed = kit->isPressed();
        if (const auto* toggle = qobject_cast<const ElegantSwitch*>(w)) {
            s.checkable = true;
            s.checked = toggle->value();
        } else if (const auto* radio = qobject_cast<const ElegantRadioRow*>(w)) {
            s.checkable = true;
            s.checked = radio->isSelected();
        } else if (kind() == Kind::accordionHeader) {
            if (const ElegantAccordion* accordion = accordionOf(w)) {
                s.expandable = true;
                s.expanded = accordion->isExpanded();
                s.collapsed = !accordion->isExpanded();
            }
        }
        const QVariant checked = w->property(checkedProperty);
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        const QVariant selected = w->property(selectedProperty);
        if (selected.isValid()) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        const QVariant expanded = w->property(expandedProperty);
        if (expanded.isValid()) {
            s.expandable = true;
            s.expanded = expanded.toBool();
            s.collapsed = !expanded.toBool();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (kind() == Kind::control && !isControl(widget()))
            return QAccessibleWidget::actionNames();
        if (kind() == Kind::items) {
            // Each item is pressed on its own.
            return QAccessibleWidget::actionNames();
        }
        if (!widget()->isEnabled())
            return QAccessibleWidget::actionNames();
        if (role() == QAccessible::Slider)
            names << increaseAction() << decreaseAction();
        else if (state().checkable || kind() == Kind::switchControl || kind() == Kind::radio)
            names << toggleAction();
        else
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        QWidget* w = widget();
        if (name == increaseAction() || name == decreaseAction()) {
            if (w->isEnabled())
                sendKey(w, name == increaseAction() ? Qt::Key_Right : Qt::Key_Left);
            return;
        }
        if (name != pressAction() && name != toggleAction())
            return QAccessibleWidget::doAction(name);
        if (!w->isEnabled())
            return;
        if (auto* area = dynamic_cast<KitTapArea*>(w)) {
            area->tap();
            return;
        }
        // A widget made pressable for the keyboard is pressed whether or not
        // it has the focus.
        if (KitFocus::press(w))
            return;
        // What Enter does on the focused control (a click on a kit control
        // runs the same action).
        sendKey(w, Qt::Key_Return);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction() || name == toggleAction())
            return { QStringLiteral("Space") };
        if (name == increaseAction() || name == decreaseAction())
            return { name == increaseAction() ? QStringLiteral("Right") : QStringLiteral("Left") };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // A control made of items (a segmented control's segments, a grid's
    // tiles): one child each.
    int childCount() const override
    {
        if (const std::optional<KitAccessibleItems> items = itemsOf(widget()))
            return items->count ? std::max(0, items->count()) : 0;
        return QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (kind() != Kind::items)
            return QAccessibleWidget::childAt(x, y);
        for (int i = 0; i < childCount(); ++i) {
            if (QAccessibleInterface* segment = child(i); segment && segment->rect().contains(x, y))
                return segment;
        }
        return nullptr;
    }

    QStringList segmentLabels() const
    {
        QStringList labels;
        if (const auto* control = qobject_cast<const ElegantSegmentedControl*>(widget())) {
            for (const ElegantSegmentedOption& option : control->options())
                labels << option.label;
        }
        return labels;
    }

private:
    // Read each time: an interface may be asked for while its widget is
    // still being built (a name set in a constructor), before it is placed.
    Kind kind() const { return kindOf(widget()); }

    mutable QList<QAccessible::Id> _items;
};

// One item of a control made of several: a segment (a tab, selected while
// it is the control's choice), a grid's tile; pressed, it does what a click
// on it does.
class KitItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    KitItemInterface(QWidget* owner, int index)
        : _owner(owner)
        , _index(index)
    { }

    bool isValid() const override
    {
        if (!_owner)
            return false;
        const std::optional<KitAccessibleItems> items = itemsOf(_owner);
        return items && items->count && items->item && _index < items->count();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return _owner ? QAccessible::queryAccessibleInterface(_owner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override
    {
        const std::optional<KitAccessibleItems> items = _owner ? itemsOf(_owner) : std::nullopt;
        return items ? items->itemRole : QAccessible::NoRole;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && isValid())
            return item().name;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = item().rect;
        return QRect(_owner->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const KitAccessibleItem shown = item();
        s.selectable = true;
        s.selected = shown.selected;
        s.disabled = !_owner->isEnabled();
        s.invisible = !_owner->isVisible();
        s.offscreen = !_owner->rect().intersects(shown.rect);
        s.focusable = true;
        s.focused = s.selected && _owner->hasFocus();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && _owner->isEnabled() ? QStringList { pressAction() } : QStringList {};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid() || !_owner->isEnabled())
            return;
        if (const std::optional<KitAccessibleItems> items = itemsOf(_owner); items && items->press)
            items->press(_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    KitAccessibleItem item() const { return itemsOf(_owner)->item(_index); }

    QPointer<QWidget> _owner;
    int _index;
};

KitControlInterface::~KitControlInterface()
{
    for (const QAccessible::Id id : std::as_const(_items))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* KitControlInterface::child(int index) const
{
    if (kind() != Kind::items)
        return QAccessibleWidget::child(index);
    if (index < 0 || index >= childCount())
        return nullptr;
    while (_items.size() <= index)
        _items << QAccessible::registerAccessibleInterface(
            new KitItemInterface(widget(), int(_items.size())));
    return QAccessible::accessibleInterface(_items.at(index));
}

int KitControlInterface::indexOfChild(const QAccessibleInterface* child) const
{
    if (kind() != Kind::items)
        return QAccessibleWidget::indexOfChild(child);
    for (int i = 0; i < _items.size(); ++i) {
        if (QAccessible::accessibleInterface(_items.at(i)) == child)
            return i < childCount() ? i : -1;
    }
    return -1;
}

// A Qt button that shows only an icon. Qt names a button by its text
// alone, so it would have no name: it takes its tool tip instead.
class IconButtonInterface : public QAccessibleWidget {
public:
    explicit IconButtonInterface(QAbstractButton* button)
        : QAccessibleWidget(button)
    { }

    QAccessible::Role role() const override
    {
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && button()->toolTip() == text(QAccessible::Name))
            return button()->accessibleDescription();
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!button()->accessibleName().isEmpty())
            return button()->accessibleName();
        if (!button()->text().isEmpty())
            return QString(button()->text()).remove(QLatin1Char('&'));
        return button()->toolTip();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* kitFactory(const QString& /*className*/, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->text().isEmpty())
        return new IconButtonInterface(button);
    // Called once per object, first with its most derived class: a kit
    // widget is one whatever its own class (many declare no meta object).
    if (!w->property(roleProperty).isValid() && !holderOf(w) && !dynamic_cast<KitTapArea*>(w)
        && !dynamic_cast<KitWidget*>(w))
        return nullptr;
    return new KitControlInterface(w);
}

} // namespace

namespace KitAccessibility {

void install()
{
    // Qt keeps one entry per factory.
    QAccessible::installFactory(kitFactory);
}

QString nameOf(const QWidget* widget)
{
    if (!widget)
        return {};
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (!widget->toolTip().isEmpty())
        return widget->toolTip();
    QStringList texts;
    collectTexts(widget, texts, 1);
    if (!texts.isEmpty())
        return texts.first();
    // A row that only holds a control (a card) is named by it.
    for (QObject* child : widget->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner && !inner->isHidden() && isControl(inner))
            return nameOf(inner);
    }
    return {};
}

void notifyState(QWidget* widget, QAccessible::State changed)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setSelected(QWidget* widget, bool selected)
{
    if (!widget)
        return;
    const QVariant before = widget->property(selectedProperty);
    if (before.isValid() && before.toBool() == selected)
        return;
    widget->setProperty(selectedProperty, selected);
    QAccessible::State changed;
    changed.selected = true;
    notifyState(widget, changed);
}

void setChecked(QWidget* widget, std::optional<bool> checked)
{
    if (!widget)
        return;
    const QVariant after = checked ? QVariant(*checked) : QVariant();
    if (widget->property(checkedProperty) == after)
        return;
    widget->setProperty(checkedProperty, after);
    QAccessible::State changed;
    changed.checked = true;
    notifyState(widget, changed);
}

void setRole(QWidget* widget, QAccessible::Role role)
{
    if (!widget)
        return;
    widget->setProperty(roleProperty, int(role));
    // Qt makes a widget's interface as soon as anything about it changes
    // (a name set in its constructor): one made before the role was known is
    // dropped, so the next query makes the kit's.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<KitControlInterface*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setDefaultRole(QWidget* widget, QAccessible::Role role)
{
    // The kit's own widgets and tap areas have their interfaces already.
    if (!widget || widget->property(roleProperty).isValid() || dynamic_cast<KitWidget*>(widget)
        || dynamic_cast<KitTapArea*>(widget) || holderOf(widget))
        return;
    setRole(widget, role);
}

void setItems(QWidget* widget, QAccessible::Role role, KitAccessibleItems items)
{
    if (!widget)
        return;
    delete holderOf(widget);
    new ItemsHolder(widget, std::move(items));
    setRole(widget, role);
}

void setExpanded(QWidget* widget, std::optional<bool> expanded)
{
    if (!widget)
        return;
    const QVariant after = expanded ? QVariant(*expanded) : QVariant();
    if (widget->property(expandedProperty) == after)
        return;
    widget->setProperty(expandedProperty, after);
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    notifyState(widget, changed);
}

} // namespace KitAccessibility
