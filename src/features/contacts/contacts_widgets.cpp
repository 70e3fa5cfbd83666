#include "features/contacts/contacts_widgets.h"
#include "features/contacts/contacts_colours.h"

#include "base/async.h"
#include "base/provider_icon_assets.h"
#include "features/contacts/contact_detail_view_model.h"
#include "features/contacts/contacts_table.h"
#include "features/contacts/member_picker_view_model.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace contacts_widgets {

namespace {

// A column or a row of `owner` without margins, its items `logicalGap`
// logical pixels apart at the zoom in force at `owner` (kept when it changes).
template<typename Box> Box* gappedBox(QWidget* owner, int logicalGap)
{
    auto* layout = new Box(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (logicalGap != 0)
        Zoom::setSpacing(owner, layout, logicalGap);
    return layout;
}

QVBoxLayout* column(QWidget* owner, int logicalGap = 0)
{
    return gappedBox<QVBoxLayout>(owner, logicalGap);
}

QHBoxLayout* row(QWidget* owner, int logicalGap = 0)
{
    return gappedBox<QHBoxLayout>(owner, logicalGap);
}

// Chips flowing in `holder`, 8 logical pixels apart both ways at its zoom.
KitFlowLayout* chipFlow(QWidget* holder)
{
    auto* flow = new KitFlowLayout(holder);
    followZoom(holder, [holder, guarded = QPointer<KitFlowLayout>(flow)] {
        const int gap = ZoomScope::px(holder, 8);
        if (guarded)
            guarded->setSpacings(gap, gap);
    });
    return flow;
}

KitLabel* text(const QString& value, const TextSpec& spec, const KitInk& colour = ink(&AppTheme::txtPrimary))
{
    auto* label = new KitLabel(value, spec, colour);
    return label;
}

QWidget* iconTile(KitIcon icon, QRgb colour, int size, qreal iconSize)
{
    auto* tile = new ElegantCard;
    CardStyle style;
    tile->setRadius(8);
    tile->setPadding(KitInsets::all(0));
    Zoom::setFixedSize(tile, size, size);
    tile->setAccentColour(QColor::fromRgba(colour));
    auto* inner = new QWidget;
    auto* layout = row(inner);
    layout->addWidget(new KitIconView(icon, iconSize, fixedInk(colour)), 0, Qt::AlignCenter);
    tile->setChild(inner);
    return tile;
}

ElegantCard* card(QWidget* child)
{
    auto* c = new ElegantCard;
    c->setRadius(6);
    c->setPadding(KitInsets::all(16));
    c->setChild(child);
    return c;
}

QWidget* cardHeading(const QString& title, std::optional<std::pair<KitIcon, QRgb>> tile = std::nullopt,
    QWidget* trailing = nullptr)
{
    auto* head = new QWidget;
    auto* layout = row(head, 10);
    if (tile)
        layout->addWidget(iconTile(tile->first, tile->second, 28, 14), 0, Qt::AlignVCenter);
    layout->addWidget(
        text(title, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)), 1, Qt::AlignVCenter);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return head;
}

QWidget* chip(
    const QString& value, std::optional<QRgb> colour = std::nullopt, std::function<void()> remove = {})
{
    auto* c = new QWidget;
    auto* layout = row(c, 6);
    Zoom::setContentsMargins(c, 10, 4, remove ? 4 : 10, 4);
    if (colour)
        layout->addWidget(new KitIconView(KitIcon::users, 14, fixedInk(*colour)));
    layout->addWidget(text(value, KitText::small, colour ? fixedInk(*colour) : ink(&AppTheme::txtPrimary)));
    if (remove) {
        auto* x = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"));
        QObject::connect(x, &ElegantIconButton::activated, c, remove);
        layout->addWidget(x);
    }
    c->setAutoFillBackground(true);
    QPalette palette = c->palette();
    QColor fill = colour ? QColor::fromRgba(*colour) : AppTheme::chatBubbleUser(c);
    if (colour)
        fill.setAlphaF(0.10);
    palette.setColor(QPalette::Window, fill);
    c->setPalette(palette);
    return c;
}

} // namespace

QWidget* skeletonRow(bool shaded)
{
    auto* r = new QWidget;
    auto* layout = row(r);
    Zoom::setSpacing(r, layout, 12);
    Zoom::setContentsMargins(r, 16, 10, 16, 10);
    auto* circle = new ShimmerLoader(28);
    circle->setShape(ShimmerLoader::Shape::circle);
    Zoom::setFixedWidth(circle, 28);
    layout->addWidget(circle);
    layout->addWidget(new ShimmerLoader(12), 3);
    layout->addWidget(new ShimmerLoader(12), 3);
    layout->addWidget(new ShimmerLoader(12), 3);
    layout->addWidget(new ShimmerLoader(12), 2);
    if (shaded) {
        r->setAutoFillBackground(true);
        QPalette palette = r->palette();
        palette.setColor(QPalette::Window, AppTheme::subtleOverlay(r, 0.04));
        r->setPalette(palette);
    }
    return r;
}

QWidget* trailingIcons(KitIcon visibility, bool muted)
{
    auto* end = new QWidget;
    auto* layout = row(end);
    Zoom::setSpacing(end, layout, 6);
    layout->addWidget(new KitIconView(visibility, 14, ink(&AppTheme::txtTertiary)));
    if (!muted)
        layout->addWidget(new KitIconView(KitIcon::chevronRight, 14, ink(&AppTheme::txtTertiary)));
    layout->addStretch();
    return end;
}

QWidget* choiceSheet(const QString& title, const QList<Choice>& choices, std::function<void(int)> choose)
{
    auto* sheet = new QWidget;
    auto* layout = column(sheet, 4);
    Zoom::setContentsMargins(sheet, 20, 20, 20, 28);
    if (!title.isEmpty()) {
        layout->addWidget(text(title, KitText::title));
        Zoom::addSpacing(sheet, layout, 8);
    }
    for (int i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices.at(i);
        auto* entry = new KitTapArea([choose, i] { choose(i); });
        auto* line = row(entry, 14);
        Zoom::setContentsMargins(entry, 8, 10, 8, 10);
        line->addWidget(new KitIconView(choice.icon, 20, ink(&AppTheme::txtPrimary)));
        auto* words = new QWidget;
        auto* wordsBox = column(words, 2);
        wordsBox->addWidget(text(choice.title, KitText::subtitle));
        if (!choice.line.isEmpty())
            wordsBox->addWidget(text(choice.line, KitText::small, ink(&AppTheme::txtSecondary)));
        line->addWidget(words, 1);
        layout->addWidget(entry);
    }
    return sheet;
}

QWidget* detailSkeleton()
{
    auto* view = new QWidget;
    auto* layout = column(view, 16);
    auto* header = new QWidget;
    auto* headerBox = column(header, 10);
    auto* circle = new ShimmerLoader(72);
    circle->setShape(ShimmerLoader::Shape::circle);
    Zoom::setFixedWidth(circle, 72);
    headerBox->addWidget(circle, 0, Qt::AlignCenter);
    auto* nameBar = new ShimmerLoader(16);
    Zoom::setFixedWidth(nameBar, 180);
    headerBox->addWidget(nameBar, 0, Qt::AlignCenter);
    auto* titleBar = new ShimmerLoader(12);
    Zoom::setFixedWidth(titleBar, 120);
    headerBox->addWidget(titleBar, 0, Qt::AlignCenter);
    layout->addWidget(card(header));
    auto* info = new QWidget;
    auto* infoBox = column(info, 14);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QWidget;
        auto* line = row(r, 12);
        auto* square = new ShimmerLoader(32);
        Zoom::setFixedWidth(square, 32);
        line->addWidget(square);
        auto* bars = new QWidget;
        auto* barsBox = column(bars, 6);
        auto* shortBar = new ShimmerLoader(10);
        Zoom::setFixedWidth(shortBar, 80);
        barsBox->addWidget(shortBar);
        barsBox->addWidget(new ShimmerLoader(12));
        line->addWidget(bars, 1);
        infoBox->addWidget(r);
    }
    layout->addWidget(card(info));
    return view;
}

QList<QWidget*> detailCards(const Contact& contact, const QDate& today, const DetailActions& actions)
{
    QList<QWidget*> cards;

    // Profile header.
    auto* header = new QWidget;
    auto* headerBox = column(header, 8);
    auto* avatar = new InitialBadge(contact_text::headerInitials(contact.name), 72);
    avatar->setGradient(true);
    headerBox->addWidget(avatar, 0, Qt::AlignCenter);
    headerBox->addWidget(text(contact.name, KitText::heading), 0, Qt::AlignCenter);
    if (!contact.displayTitle().isEmpty())
        headerBox->addWidget(
            text(contact.displayTitle(), KitText::body, ink(&AppTheme::txtSecondary)), 0, Qt::AlignCenter);
    const bool isPublic = contact.type == ContactType::PUBLIC;
    headerBox->addWidget(new ElegantToneChip(isPublic ? QStringLiteral("Public") : QStringLiteral("Private"),
                             isPublic ? ElegantTone::info : ElegantTone::neutral),
        0, Qt::AlignCenter);
    cards << card(header);

    if (!contact.description.isEmpty()) {
        auto* about = new QWidget;
        auto* box = column(about, 10);
        box->addWidget(
            cardHeading(QStringLiteral("About"), std::pair { KitIcon::info, contacts_colours::accent }));
        auto* body = text(contact.description, KitText::body);
        body->setMaxLines(0);
        box->addWidget(body);
        cards << card(about);
    }

    const QList<contact_detail::InfoRow> rows = contact_detail::infoRows(contact);
    if (!rows.isEmpty()) {
        auto* info = new QWidget;
        auto* box = column(info, 10);
        box->addWidget(cardHeading(QStringLiteral("CONTACT INFO")));
        for (int i = 0; i < rows.size(); ++i) {
            const contact_detail::InfoRow& r = rows.at(i);
            const KitIcon icon = r.kind == contact_detail::InfoRow::Kind::email ? KitIcon::mail
                : r.kind == contact_detail::InfoRow::Kind::phone                ? KitIcon::phone
                : r.kind == contact_detail::InfoRow::Kind::whatsapp             ? KitIcon::messageCircle
                : r.kind == contact_detail::InfoRow::Kind::organization         ? KitIcon::building2
                                                                                : KitIcon::briefcase;
            auto* line = new QWidget;
            auto* lineBox = row(line, 12);
            lineBox->addWidget(iconTile(icon, r.colour.rgba(), 32, 16));
            auto* words = new QWidget;
            auto* wordsBox = column(words, 2);
            wordsBox->addWidget(text(r.label, KitText::captionLight, ink(&AppTheme::txtTertiary)));
            wordsBox->addWidget(text(r.value, KitText::subtitle));
            lineBox->addWidget(words, 1);
            box->addWidget(line);
            if (i + 1 < rows.size())
                box->addWidget(new ElegantDivider);
        }
        cards << card(info);
    }

    const QList<Json> addresses = contact.addresses();
    if (!addresses.isEmpty()) {
        auto* a = new QWidget;
        auto* box = column(a, 10);
        box->addWidget(
            cardHeading(QStringLiteral("Addresses"), std::pair { KitIcon::home, contacts_colours::violet }));
        for (int i = 0; i < addresses.size(); ++i) {
            const json::Reader r(addresses.at(i));
            box->addWidget(text(r.string("label", QStringLiteral("Address")), KitText::captionLight,
                ink(&AppTheme::txtTertiary)));
            auto* line = text(contact_detail::addressLine(addresses.at(i)), KitText::body);
            line->setMaxLines(0);
            box->addWidget(line);
            if (i + 1 < addresses.size())
                box->addWidget(new ElegantDivider);
        }
        cards << card(a);
    }

    const QList<Json> websites = contact.websites();
    const QList<Json> profiles = contact.socialProfiles();
    if (!websites.isEmpty() || !profiles.isEmpty()) {
        auto* w = new QWidget;
        auto* box = column(w, 10);
        box->addWidget(cardHeading(
            QStringLiteral("Web & Social"), std::pair { KitIcon::globe, contacts_colours::blue }));
        for (const Json& site : websites) {
            const json::Reader r(site);
            auto* line = new QWidget;
            auto* lineBox = row(line, 12);
            lineBox->addWidget(iconTile(KitIcon::globe, contacts_colours::blue, 36, 18));
            auto* words = new QWidget;
            auto* wordsBox = column(words, 2);
            wordsBox->addWidget(text(r.string("label", QStringLiteral("Website")), KitText::captionLight,
                ink(&AppTheme::txtTertiary)));
            auto* url = text(r.string("url"), KitText::body, fixedInk(contacts_colours::blue));
            url->setMaxLines(1);
            wordsBox->addWidget(url);
            lineBox->addWidget(words, 1);
            box->addWidget(line);
        }
        for (const Json& profile : profiles) {
            const json::Reader r(profile);
            const QString label = r.string("label", QStringLiteral("Social"));
            const contact_detail::SocialNetwork network = contact_detail::socialNetwork(r.string("label"));
            const KitInk colour
                = network.colour ? fixedInk(network.colour->rgba()) : ink(&AppTheme::txtSecondary);
            auto* line = new QWidget;
            auto* lineBox = row(line, 12);
            auto* glyph = new KitIconView(KitIcon::atSign, 18, colour);
            if (!network.glyphKey.isEmpty()) {
                if (const std::optional<QString> asset = providerIconAsset(network.glyphKey))
                    glyph->setSvg(*asset);
            }
            Zoom::setFixedSize(glyph, 36, 36);
            lineBox->addWidget(glyph);
            auto* words = new QWidget;
            auto* wordsBox = column(words, 2);
            wordsBox->addWidget(text(label, KitText::captionLight, ink(&AppTheme::txtTertiary)));
            wordsBox->addWidget(text(r.string("userName"), KitText::body, colour));
            lineBox->addWidget(words, 1);
            box->addWidget(line);
        }
        cards << card(w);
    }

    if (!contact.specialDays.isEmpty()) {
        auto* d = new QWidget;
        auto* box = column(d, 10);
        box->addWidget(cardHeading(
            QStringLiteral("Special Days"), std::pair { KitIcon::calendar, contacts_colours::orange }));
        for (int i = 0; i < contact.specialDays.size(); ++i) {
            const SpecialDay& day = contact.specialDays.at(i);
            auto* line = new QWidget;
            auto* lineBox = row(line, 12);
            lineBox->addWidget(
                iconTile(day.type == SpecialDayType::BIRTHDAY ? KitIcon::star : KitIcon::calendar,
                    contact_detail::specialDayColour(day.type).rgba(), 44, 20));
            auto* words = new QWidget;
            auto* wordsBox = column(words, 2);
            wordsBox->addWidget(text(day.displayName(), KitText::subtitle));
            wordsBox->addWidget(text(QLocale(QLocale::English).toString(day.date, QStringLiteral("MMMM d")),
                KitText::small, ink(&AppTheme::txtSecondary)));
            lineBox->addWidget(words, 1);
            if (const auto badge = contact_detail::countdownBadge(day, today)) {
                auto* b = text(badge->text, KitText::captionSemiBold,
                    fixedInk(badge->soon ? contacts_colours::soonText : contacts_colours::green));
                Zoom::setContentsMargins(b, 8, 3, 8, 3);
                b->setAutoFillBackground(true);
                QPalette palette = b->palette();
                palette.setColor(QPalette::Window,
                    QColor::fromRgba(
                        badge->soon ? contacts_colours::soonGround : contacts_colours::laterGround));
                b->setPalette(palette);
                b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                lineBox->addWidget(b, 0, Qt::AlignVCenter);
            }
            box->addWidget(line);
            if (i + 1 < contact.specialDays.size())
                box->addWidget(new ElegantDivider);
        }
        cards << card(d);
    }

    if (!contact.tags.isEmpty()) {
        auto* t = new QWidget;
        auto* box = column(t, 10);
        box->addWidget(cardHeading(QStringLiteral("TAGS")));
        auto* chips = new QWidget;
        auto* flow = chipFlow(chips);
        for (const QString& tag : contact.tags)
            flow->addWidget(chip(tag));
        box->addWidget(chips);
        cards << card(t);
    }

    auto* l = new QWidget;
    auto* box = column(l, 10);
    auto* add = new TextActionButton(QStringLiteral("Add"));
    add->setIcon(KitIcon::plus);
    QObject::connect(add, &TextActionButton::activated, l, actions.addToLists);
    box->addWidget(cardHeading(QStringLiteral("LISTS"), std::nullopt, add));
    if (contact.lists.isEmpty()) {
        auto* none = new QWidget;
        auto* noneBox = row(none, 8);
        Zoom::setContentsMargins(none, 12, 12, 12, 12);
        noneBox->addWidget(new KitIconView(KitIcon::users, 16, ink(&AppTheme::txtTertiary)));
        noneBox->addWidget(
            text(QStringLiteral("Not in any lists yet"), KitText::small, ink(&AppTheme::txtTertiary)), 1);
        box->addWidget(none);
    } else {
        auto* chips = new QWidget;
        auto* flow = chipFlow(chips);
        for (const ContactListInfo& list : contact.lists) {
            const auto remove = actions.removeFromList;
            const ContactListInfo info = list;
            flow->addWidget(chip(list.name, kContactsAccent, [remove, info] { remove(info.id, info.name); }));
        }
        box->addWidget(chips);
    }
    cards << card(l);
    return cards;
}

QString addToListsLabel(int newLists)
{
    return newLists == 0 ? QStringLiteral("Add ")
                         : QStringLiteral("Add (") + QString::number(newLists) + QLatin1Char(')');
}

QWidget* addToListsSheet(
    const QList<ContactList>& lists, const QStringList& already, std::function<void(QList<ContactList>)> done)
{
    auto* sheet = new QWidget;
    auto* layout = column(sheet, 6);
    Zoom::setContentsMargins(sheet, 20, 16, 20, 20);
    layout->addWidget(text(QStringLiteral("Add to Lists"), KitText::title));
    auto ticked = std::make_shared<QStringList>(already);
    auto* button = new PrimaryButton(addToListsLabel(0));
    button->setFillWidth(true);
    const auto newCount = [ticked, already] {
        int n = 0;
        for (const QString& id : *ticked)
            n += already.contains(id) ? 0 : 1;
        return n;
    };
    for (const ContactList& list : lists) {
        auto* entry = new QWidget;
        auto* line = row(entry, 12);
        Zoom::setContentsMargins(entry, 0, 6, 0, 6);
        auto* mark = new KitIconView(KitIcon::checkCircleFilled, 20, fixedInk(kContactsAccent));
        line->addWidget(mark);
        auto* words = new QWidget;
        auto* wordsBox = column(words, 2);
        wordsBox->addWidget(text(list.name, KitText::subtitle));
        wordsBox->addWidget(text(list.memberCountText()
                + (already.contains(list.id) ? QStringLiteral(" - Already added") : QString()),
            KitText::small, ink(&AppTheme::txtSecondary)));
        line->addWidget(words, 1);
        const QString id = list.id;
        const auto sync = [mark, ticked, id] {
            const bool on = ticked->contains(id);
            mark->setIcon(on ? KitIcon::checkCircleFilled : KitIcon::circle);
        };
        sync();
        auto* press = new KitTapArea([ticked, id, sync, button, newCount] {
            if (!ticked->removeAll(id))
                ticked->append(id);
            sync();
            button->setText(addToListsLabel(newCount()));
        });
        auto* pressBox = column(press);
        pressBox->addWidget(entry);
        layout->addWidget(press);
    }
    Zoom::addSpacing(sheet, layout, 8);
    QObject::connect(button, &PrimaryButton::activated, sheet, [lists, ticked, already, done] {
        QList<ContactList> chosen;
        for (const ContactList& list : lists) {
            if (ticked->contains(list.id) && !already.contains(list.id))
                chosen.append(list);
        }
        done(chosen);
    });
    layout->addWidget(button);
    layout->addStretch();
    return sheet;
}

QWidget* specialDayCard(const SpecialDay& day, std::function<void()> remove)
{
    auto* inner = new QWidget;
    auto* line = row(inner, 12);
    line->addWidget(
        new KitIconView(KitIcon::calendar, 18, fixedInk(contact_detail::specialDayColour(day.type).rgba())));
    auto* words = new QWidget;
    auto* wordsBox = column(words, 2);
    wordsBox->addWidget(text(day.displayName(), KitText::subtitle));
    wordsBox->addWidget(text(QLocale(QLocale::English).toString(day.date, QStringLiteral("MMM d, yyyy")),
        KitText::small, ink(&AppTheme::txtSecondary)));
    line->addWidget(words, 1);
    auto* trash = new ElegantIconButton(KitIcon::trash, QStringLiteral("Remove"));
    QObject::connect(trash, &ElegantIconButton::activated, inner, remove);
    line->addWidget(trash);
    auto* c = new ElegantCard;
    c->setRadius(6);
    c->setPadding(KitInsets::all(12));
    c->setChild(inner);
    return c;
}

QWidget* addSpecialDaySheet(const QDate& today, QPointer<QWidget> host, std::function<void(SpecialDay)> save)
{
    auto* sheet = new QWidget;
    auto* layout = column(sheet, 12);
    Zoom::setContentsMargins(sheet, 4, 4, 4, 8);
    layout->addWidget(text(QStringLiteral("Add Special Day"), KitText::title));
    layout->addWidget(text(QStringLiteral("Type"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    auto* type = new ElegantSegmentedControl;
    QList<ElegantSegmentedOption> options;
    for (SpecialDayType t : allSpecialDayTypes())
        options.append({ int(t), specialDayTypeLabel(t) });
    type->setOptions(options);
    type->setSelectedValue(int(SpecialDayType::BIRTHDAY));
    layout->addWidget(type);
    auto* custom = new ElegantTextField;
    custom->setLabel(QStringLiteral("Custom Name"));
    custom->setHint(QStringLiteral("Enter custom day name"));
    custom->setVisible(false);
    layout->addWidget(custom);
    auto state = std::make_shared<SpecialDay>();
    state->type = SpecialDayType::BIRTHDAY;
    state->date = today;
    layout->addWidget(text(QStringLiteral("Date"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    auto* date
        = new TextActionButton(QLocale(QLocale::English).toString(today, QStringLiteral("MMMM d, yyyy")));
    date->setIcon(KitIcon::calendar);
    layout->addWidget(date, 0, Qt::AlignLeft);
    auto* add = new PrimaryButton(QStringLiteral("Add Special Day"));
    add->setFillWidth(true);
    layout->addWidget(add);
    QObject::connect(
        type, &ElegantSegmentedControl::valueChosen, sheet, [type, custom, state](const QVariant& v) {
            state->type = SpecialDayType(v.toInt());
            type->setSelectedValue(v);
            custom->setVisible(state->type == SpecialDayType::OTHER);
        });
    const QPointer<TextActionButton> dateButton(date);
    QObject::connect(date, &TextActionButton::activated, sheet, [state, host, dateButton] {
        runDetached([](std::shared_ptr<SpecialDay> day, QPointer<QWidget> context,
                        QPointer<TextActionButton> button) -> QCoro::Task<> {
            const QDate first(1900, 1, 1);
            const QDate last(2100, 1, 1);
            const QDate initial = day->date;
            const std::optional<QDate> picked = co_await showElegantDatePicker(context, first, initial, last);
            if (!picked || !button)
                co_return;
            day->date = *picked;
            button->setText(QLocale(QLocale::English).toString(*picked, QStringLiteral("MMMM d, yyyy")));
        }(state, host ? host : QPointer<QWidget>(dateButton.data()), dateButton));
    });
    QObject::connect(add, &PrimaryButton::activated, sheet, [state, custom, save] {
        SpecialDay day = *state;
        day.customLabel.reset();
        if (day.type == SpecialDayType::OTHER && !custom->text().trimmed().isEmpty())
            day.customLabel = custom->text().trimmed();
        save(day);
    });
    return sheet;
}

QWidget* listHeader(const ContactList& list)
{
    auto* h = new QWidget;
    auto* box = column(h, 8);
    auto* top = new QWidget;
    auto* line = row(top, 12);
    auto* avatar = new InitialBadge(QString(), 44);
    auto* icon = new KitIconView(KitIcon::users, 20, fixedInk(kContactsAccent), avatar);
    icon->move(
        (avatar->width() - icon->sizeHint().width()) / 2, (avatar->height() - icon->sizeHint().height()) / 2);
    line->addWidget(avatar);
    auto* words = new QWidget;
    auto* wordsBox = column(words, 2);
    wordsBox->addWidget(text(list.name, KitText::title));
    wordsBox->addWidget(text(list.memberCountText(), KitText::small, ink(&AppTheme::txtSecondary)));
    line->addWidget(words, 1);
    line->addWidget(new KitIconView(list.type == ContactListType::PUBLIC ? KitIcon::globe : KitIcon::lock, 18,
        ink(&AppTheme::txtSecondary)));
    box->addWidget(top);
    if (list.description && !list.description->isEmpty()) {
        auto* description = text(*list.description, KitText::body, ink(&AppTheme::txtSecondary));
        description->setMaxLines(0);
        box->addWidget(description);
    }
    if (!list.tags.isEmpty()) {
        auto* chips = new QWidget;
        auto* flow = chipFlow(chips);
        for (const QString& tag : list.tags)
            flow->addWidget(chip(tag));
        box->addWidget(chips);
    }
    return h;
}

namespace {

// The picker's face over its view model.
class MemberPicker : public QWidget {
public:
    MemberPicker(const ContactsServices& services, std::function<void(QStringList)> done)
        : _vm(new MemberPickerViewModel(services, this))
        , _search(new KitTextController(this))
        , _done(std::move(done))
    {
        auto* layout = column(this, 10);
        Zoom::setContentsMargins(this, 20, 16, 20, 16);
        auto* head = new QWidget;
        auto* headLine = row(head, 8);
        headLine->addWidget(text(QStringLiteral("Add members"), KitText::title), 1);
        auto* cancel = new TextActionButton(QStringLiteral("Cancel"));
        headLine->addWidget(cancel);
        layout->addWidget(head);
        auto* field = new PageSearchField(_search, QStringLiteral("Search people…"));
        layout->addWidget(field);
        auto* rows = new QWidget;
        _rows = column(rows, 2);
        _scroll = KitLayouts::plainScrollArea(new QScrollArea);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _scroll->setWidget(rows);
        rows->setAutoFillBackground(false);
        Zoom::setMinimumHeight(_scroll, 240);
        layout->addWidget(_scroll, 1);
        _add = new PrimaryButton(QStringLiteral("Add"));
        _add->setFillWidth(true);
        layout->addWidget(_add);

        connect(cancel, &TextActionButton::activated, this, [this] { _done({}); });
        connect(_add, &PrimaryButton::activated, this, [this] {
            if (_vm->canAdd())
                _done(_vm->state().selected);
        });
        connect(_search, &KitTextController::textChanged, _vm, &MemberPickerViewModel::setSearchText);
        connect(field, &PageSearchField::cleared, _vm, &MemberPickerViewModel::clearSearch);
        // Queued: a range that changes while rows are rebuilt must not start a
        // load (and a render) inside that render.
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &MemberPicker::scrolled,
            Qt::QueuedConnection);
        connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MemberPicker::scrolled,
            Qt::QueuedConnection);
        connect(_vm, &ViewModel::changed, this, &MemberPicker::render);
        render();
        _vm->start();
    }

private:
    void scrolled()
    {
        const QScrollBar* bar = _scroll->verticalScrollBar();
        _vm->scrolled(bar->value(), bar->maximum());
    }

    void render()
    {
        _add->setText(_vm->addLabel());
        _add->setEnabled(_vm->canAdd());
        const auto& contacts = _vm->contacts();
        // Rows already shown stay; only new ones are added (a next page appends).
        // The first page replaces whatever line stood there ("Loading…").
        const bool replaced = contacts.isLoading() || _shown == 0 || contacts.items().size() < _shown
            || !_vm->state().error.isEmpty();
        if (replaced || contacts.items().isEmpty()) {
            while (QLayoutItem* item = _rows->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            _marks.clear();
            _shown = 0;
            _moreRow = nullptr;
        }
        if (contacts.isLoading() && !contacts.isLoadingMore()) {
            auto* loading = text(QStringLiteral("Loading…"), KitText::body, ink(&AppTheme::txtSecondary));
            _rows->addWidget(loading, 0, Qt::AlignHCenter);
            _shown = 0;
            return;
        }
        if (!_vm->state().error.isEmpty()) {
            _rows->addWidget(
                text(_vm->state().error, KitText::body, ink(&AppTheme::txtSecondary)), 0, Qt::AlignHCenter);
            return;
        }
        if (contacts.items().isEmpty()) {
            _rows->addWidget(
                text(_vm->emptyText(), KitText::body, ink(&AppTheme::txtSecondary)), 0, Qt::AlignHCenter);
            return;
        }
        if (_moreRow) {
            _rows->removeWidget(_moreRow);
            delete _moreRow;
            _moreRow = nullptr;
        }
        for (qsizetype i = _shown; i < contacts.items().size(); ++i) {
            const Contact& c = contacts.items().at(i);
            const QString id = c.id;
            auto* entry = new KitTapArea([this, id] { _vm->toggle(id); });
            auto* line = row(entry, 12);
            Zoom::setContentsMargins(entry, 0, 6, 0, 6);
            auto* mark = new KitIconView(KitIcon::circle, 20, fixedInk(kContactsAccent));
            line->addWidget(mark);
            auto* words = new QWidget;
            auto* wordsBox = column(words, 2);
            wordsBox->addWidget(text(c.name, KitText::subtitle));
            const QString sub = MemberPickerViewModel::subtitle(c);
            if (!sub.isEmpty())
                wordsBox->addWidget(text(sub, KitText::small, ink(&AppTheme::txtSecondary)));
            line->addWidget(words, 1);
            _rows->addWidget(entry);
            _marks.append({ id, mark });
        }
        _shown = contacts.items().size();
        for (const auto& [id, mark] : _marks)
            mark->setIcon(_vm->isSelected(id) ? KitIcon::checkCircleFilled : KitIcon::circle);
        if (contacts.isLoadingMore()) {
            _moreRow = text(QStringLiteral("Loading…"), KitText::small, ink(&AppTheme::txtSecondary));
            _rows->addWidget(_moreRow, 0, Qt::AlignHCenter);
        }
    }

    MemberPickerViewModel* _vm;
    KitTextController* _search;
    std::function<void(QStringList)> _done;
    QVBoxLayout* _rows;
    QScrollArea* _scroll;
    PrimaryButton* _add;
    QList<std::pair<QString, KitIconView*>> _marks;
    qsizetype _shown = 0;
    QWidget* _moreRow = nullptr;
};

} // namespace

QWidget* memberPicker(const ContactsServices& services, std::function<void(QStringList)> done)
{
    return new MemberPicker(services, std::move(done));
}

} // namespace contacts_widgets
