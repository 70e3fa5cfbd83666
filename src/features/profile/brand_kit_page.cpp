#include "features/profile/brand_kit_page.h"

#include "base/async.h"
#include "data/artifacts/brand_kit_repository.h"
#include "features/profile/brand_kit_colour_hints.h"
#include "features/profile/brand_kit_editor_model.h"
#include "features/profile/brand_kit_view_model.h"
#include "features/profile/brand_kit_widgets.h"
#include "platform/platform_folders.h"
#include "shell/app_scaffold.h"
#include "shell/leave_guard.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

KitLabel* kitCaption(const QString& text)
{
    auto* label = new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
    label->setUpperCase(true);
    return label;
}

KitLabel* kitLine(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtTertiary));
}

ElegantTextField* kitField(
    QString* value, const QString& label, const QString& hint, bool canEdit, int lines = 1)
{
    auto* field = new ElegantTextField;
    field->setLabel(label);
    field->setHint(hint);
    field->setText(*value);
    if (lines > 1) {
        field->setKeyboard(ElegantTextField::Keyboard::multiline);
        field->setLines(1, lines);
    }
    field->setReadOnly(!canEdit);
    QObject::connect(
        field, &ElegantTextField::textChanged, field, [value](const QString& text) { *value = text; });
    return field;
}

QStringList kitPickFiles(QWidget* parent, const QStringList& extensions, bool many)
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << u"*."_s + ext;
    const QString filter = u"Files ("_s + patterns.join(u' ') + u')';
    if (many)
        return QFileDialog::getOpenFileNames(parent, QString(), PlatformFolders::documents(), filter);
    const QString one = QFileDialog::getOpenFileName(parent, QString(), PlatformFolders::documents(), filter);
    return one.isEmpty() ? QStringList() : QStringList { one };
}

} // namespace

BrandKitEditor::BrandKitEditor(
    BrandKitEditorModel* model, ProfileServices services, bool canEdit, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , _model(model)
    , _services(std::move(services))
    , _canEdit(canEdit)
    , _hooks(std::move(hooks))
{
    setObjectName(u"brandKitEditor"_s);
    if (!_hooks.pick)
        _hooks.pick = [this](const QStringList& extensions, bool many) {
            return kitPickFiles(this, extensions, many);
        };
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 8, 0, 0);
    Zoom::setSpacing(this, column, 14);
    auto* name = kitField(&_model->name, u"Name"_s, u"e.g. Main brand, Summer line"_s, canEdit);
    name->setObjectName(u"brandKitName"_s);
    column->addWidget(name);
    if (canEdit) {
        auto* toggle = new ElegantSwitch(_model->isDefault, u"Default kit"_s);
        toggle->setObjectName(u"brandKitDefault"_s);
        connect(toggle, &ElegantSwitch::toggled, this, [this, toggle](bool on) {
            _model->isDefault = on;
            toggle->setValue(on);
        });
        column->addWidget(toggle);
        column->addWidget(kitLine(u"Vesk uses this kit unless you pick another."_s));
    }

    column->addWidget(kitCaption(u"Visual assets"_s));
    auto* grid = new QGridLayout;
    Zoom::setSpacing(this, grid, 10);
    int cell = 0;
    for (const BrandKitSlot& slot : brandKitSlots()) {
        auto* zone = new ElegantCard;
        zone->setObjectName(u"brandKitSlot_"_s + slot.key);
        auto* face = new QWidget;
        auto* lines = new QVBoxLayout(face);
        lines->setContentsMargins(0, 0, 0, 0);
        auto* head = new QHBoxLayout;
        head->addWidget(new KitIconView(slot.icon, 16, ink(&AppTheme::txtSecondary)));
        head->addWidget(new KitLabel(slot.label, KitText::subtitle), 1);
        const std::optional<QString> file = *_model->slotField(slot.key);
        const bool uploading = _model->uploading.value(slot.key);
        if (file && canEdit) {
            auto* clear = new ElegantIconButton(KitIcon::close, u"Remove"_s);
            const QString key = slot.key;
            connect(clear, &ElegantIconButton::activated, this, [this, key] {
                _model->slotField(key)->reset();
                if (_hooks.changed)
                    _hooks.changed();
            });
            head->addWidget(clear);
        }
        lines->addLayout(head);
        if (uploading) {
            auto* bar = new UploadProgressBar;
            bar->setObjectName(u"brandKitUploading_"_s + slot.key);
            lines->addWidget(bar);
        } else {
            const QString status = file ? u"Uploaded"_s
                : canEdit               ? u"Tap to upload  |  "_s + slot.hint
                                        : slot.hint;
            lines->addWidget(new KitLabel(status, KitText::small,
                file ? fixedInk(AppTheme::successGreen) : ink(&AppTheme::txtSecondary)));
        }
        zone->setChild(face);
        if (canEdit && !file && !uploading) {
            zone->setTappable(true);
            const QString key = slot.key;
            const QStringList extensions = slot.extensions;
            connect(zone, &ElegantCard::activated, this, [this, key, extensions] {
                const QStringList picked = _hooks.pick(extensions, false);
                if (!picked.isEmpty())
                    runDetached(upload(key, picked));
            });
        }
        const bool wide = slot.key == u"watermark";
        grid->addWidget(zone, cell / 2, cell % 2, 1, wide ? 2 : 1);
        ++cell;
    }
    column->addLayout(grid);

    column->addWidget(kitCaption(u"Fonts"_s));
    column->addWidget(kitLine(u"Upload your licensed font files. Vesk uses them in branded documents."_s));
    for (int i = 0; i < _model->fontFileIds.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(
            new KitLabel(u"Font "_s + QString::number(i + 1) + u"  (uploaded)"_s, KitText::small), 1);
        if (canEdit) {
            auto* remove = new ElegantIconButton(KitIcon::close, u"Remove"_s);
            connect(remove, &ElegantIconButton::activated, this, [this, i] {
                if (i < _model->fontFileIds.size())
                    _model->fontFileIds.removeAt(i);
                if (_hooks.changed)
                    _hooks.changed();
            });
            row->addWidget(remove);
        }
        column->addLayout(row);
    }
    auto* attest = new AttestationCheck(
        u"I have the right to use these fonts in commercial documents."_s, _model->fontLicenseAttested);
    attest->setObjectName(u"brandKitAttest"_s);
    attest->setEnabled(canEdit);
    column->addWidget(attest);
    connect(attest, &AttestationCheck::toggled, this, [this](bool on) { _model->fontLicenseAttested = on; });
    auto* fontRow = new QHBoxLayout;
    if (_model->uploading.value(u"font"_s)) {
        auto* spinner = new CircularLoader(nullptr, CircularLoaderStyle { 16, 2 });
        spinner->setObjectName(u"brandKitFontsUploading"_s);
        fontRow->addWidget(spinner);
    } else {
        auto* addFonts = new TextActionButton(u"Add font files"_s);
        addFonts->setObjectName(u"brandKitAddFonts"_s);
        addFonts->setIcon(KitIcon::plus);
        addFonts->setEnabled(canEdit && _model->fontLicenseAttested);
        auto* firstHint = kitLine(u"Check the box above first"_s);
        firstHint->setObjectName(u"brandKitAttestFirst"_s);
        KitLayouts::setShown(firstHint, canEdit && !_model->fontLicenseAttested);
        connect(attest, &AttestationCheck::toggled, this, [addFonts, firstHint, canEdit](bool on) {
            addFonts->setEnabled(canEdit && on);
            firstHint->setVisible(canEdit && !on);
        });
        connect(addFonts, &TextActionButton::activated, this, [this] {
            const QStringList picked = _hooks.pick({ u"ttf"_s, u"otf"_s, u"woff"_s, u"woff2"_s }, true);
            if (!picked.isEmpty())
                runDetached(upload(u"font"_s, picked));
        });
        fontRow->addWidget(addFonts);
        fontRow->addWidget(firstHint);
    }
    fontRow->addStretch(1);
    column->addLayout(fontRow);

    column->addWidget(kitCaption(u"Brand colors"_s));
    column->addWidget(kitLine(brand_kit_hints::colourLine()));
    auto* colours = new QHBoxLayout;
    colours->addWidget(kitField(&_model->primary, u"Primary"_s, brand_kit_hints::primary(), canEdit));
    colours->addWidget(kitField(&_model->secondary, u"Secondary"_s, brand_kit_hints::secondary(), canEdit));
    colours->addWidget(kitField(&_model->accent, u"Accent"_s, brand_kit_hints::accent(), canEdit));
    column->addLayout(colours);

    column->addWidget(kitCaption(u"Typography"_s));
    auto* fonts = new QHBoxLayout;
    fonts->addWidget(kitField(&_model->bodyFont, u"Body font"_s, u"e.g. Helvetica Neue"_s, canEdit));
    fonts->addWidget(kitField(&_model->headingFont, u"Heading font"_s, u"e.g. Playfair Display"_s, canEdit));
    column->addLayout(fonts);

    column->addWidget(kitCaption(u"Deck style"_s));
    column->addWidget(kitLine(u"How your decks look. Soft is the default."_s));
    auto* styles = new QHBoxLayout;
    for (const BrandKitDeckStyle& style : brandKitDeckStyles()) {
        CardStyle tileStyle;
        const bool selected = _model->designLanguage.value_or(u"soft-clay"_s) == style.key;
        tileStyle.elevation = selected ? ElegantElevation::lifted : ElegantElevation::standard;
        tileStyle.accentBorderAlpha = selected ? 1.0 : 0.0;
        tileStyle.padding = KitInsets::all(6);
        auto* tile = new ElegantCard(tileStyle);
        tile->setObjectName(u"brandKitStyle_"_s + style.key);
        if (selected)
            tile->setAccentColour(QColor::fromRgba(AppTheme::accent));
        auto* face = new QWidget;
        auto* stack = new QVBoxLayout(face);
        Zoom::setMargins(face, stack, 0, 0, 0, 4);
        Zoom::setSpacing(face, stack, 2);
        stack->addWidget(new DeckStyleSwatch(style.key));
        auto* label = new KitLabel(style.label, selected ? KitText::subtitle : KitText::small,
            selected ? ink(&AppTheme::txtPrimary) : ink(&AppTheme::txtSecondary));
        label->setAlignment(Qt::AlignHCenter);
        stack->addWidget(label);
        tile->setChild(face);
        tile->setEnabled(canEdit);
        if (!canEdit) {
            auto* half = new QGraphicsOpacityEffect(tile);
            half->setOpacity(0.5);
            tile->setGraphicsEffect(half);
        }
        if (canEdit) {
            tile->setTappable(true);
            const QString key = style.key;
            connect(tile, &ElegantCard::activated, this, [this, key] {
                _model->designLanguage = key;
                if (_hooks.changed)
                    _hooks.changed();
            });
        }
        styles->addWidget(tile, 1);
    }
    column->addLayout(styles);

    column->addWidget(kitCaption(u"Legal footer"_s));
    column->addWidget(
        kitField(&_model->legalFooter, QString(), u"Optional disclaimer or copyright line"_s, canEdit, 3));
    column->addWidget(kitCaption(u"House tone"_s));
    column->addWidget(
        kitField(&_model->houseTone, QString(), u"e.g. \"Confident but approachable.\""_s, canEdit, 2));

    if (canEdit) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new TextActionButton(u"Cancel"_s);
        cancel->setObjectName(u"brandKitCancel"_s);
        cancel->setEnabled(!_model->saving());
        connect(cancel, &TextActionButton::activated, this, [this] {
            if (_hooks.cancel)
                _hooks.cancel();
        });
        buttons->addWidget(cancel);
        _save = new CleanButton(u"Save"_s, CleanButtonVariant::primary);
        _save->setObjectName(u"brandKitSave"_s);
        _save->setLoading(_model->saving());
        _save->setEnabled(!_model->saving() && static_cast<bool>(_hooks.save));
        connect(_save, &CleanButton::activated, this, [this] {
            if (_hooks.save)
                _hooks.save();
        });
        buttons->addWidget(_save);
        column->addLayout(buttons);
    }
}

QCoro::Task<> BrandKitEditor::upload(QString slot, QStringList paths)
{
    QPointer<BrandKitEditor> self(this);
    BrandKitEditorModel* model = _model;
    const bool fonts = slot == u"font";
    model->uploading.insert(slot, true);
    if (_hooks.changed)
        _hooks.changed();
    const BrandKitRepository repository(_services.http());
    const FeaturePresenter presenter = _services.presenter;
    const std::function<void()> changed = _hooks.changed;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        const QString mime = fonts ? brandKitFontMime(name) : brandKitAssetMime(name);
        try {
            const QString id = co_await repository.uploadFile(name, path, mime);
            if (!self)
                co_return; // the uploaded file stays in the library
            if (fonts)
                model->fontFileIds << id;
            else if (std::optional<QString>* field = model->slotField(slot))
                *field = id;
        } catch (const BrandKitUploadException& e) {
            if (self)
                presenter.error(e.message());
            break;
        } catch (const std::exception&) {
            if (self)
                presenter.error(fonts ? u"Font upload failed. Please try again."_s
                                      : u"Upload failed. Please try again."_s);
            break;
        }
        if (!fonts)
            break;
    }
    if (!self)
        co_return;
    model->uploading.remove(slot);
    if (changed)
        changed();
}

BrandKitPage::BrandKitPage(ProfileServices services, std::function<bool()> canManage, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(u"brandKitPage"_s);
    _services.presenter = _services.presenter.orKitOver(this);
    _model = new BrandKitViewModel(_services, std::move(canManage), this);
    QPointer<BrandKitPage> self(this);
    _model->askUnsaved = [self](QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
        if (self && self->_services.askUnsaved)
            co_return co_await self->_services.askUnsaved(message);
        if (!self)
            co_return std::nullopt;
        co_return co_await showElegantUnsavedChanges(self, message);
    };

    LeaveGuardHooks hooks;
    hooks.isDirty = [this] { return _model->hasUnsavedEdits(); };
    hooks.save = [this]() -> QCoro::Task<bool> { co_return co_await _model->saveDirtyEditors(); };
    hooks.message = BrandKitViewModel::leaveMessage();
    hooks.title = u"Unsaved changes"_s;
    if (_services.askUnsaved) {
        const auto ask = _services.askUnsaved;
        const QString message = hooks.message;
        hooks.ask = [ask, message]() { return ask(message); };
    }
    _guard = new LeaveGuard(this, std::move(hooks));

    _list = new SetupListPage(u"Brand Kit"_s,
        PageIntroContent { u"brand-kit"_s, u"Brand Kit"_s,
            u"Your logo, colors, and templates, so everything Vesk creates looks like you. Add a kit for "
            u"each "
            u"brand or product line you run, and mark one as your default."_s,
            u"What is a"_s, u"Your letterhead for proposals, your deck template for pitches."_s });
    _list->setSkeletonCount(3);
    connect(_list, &SetupListPage::refreshRequested, this, [this] { runDetached(_model->load()); });
    AppScaffoldOptions options;
    options.showBack = true;
    options.onBack = _guard->backStep();
    AppScaffold::fill(this, u"Brand Kit"_s, _list, options);
    connect(_model, &ViewModel::changed, this, &BrandKitPage::render);
    render();
    runDetached(_model->load());
}

void BrandKitPage::render()
{
    const BrandKitPageState& s = _model->state();
    _list->show(s.load);
    if (!s.load.isLoaded())
        return;
    const bool newOpen = _model->isOpen(BrandKitViewModel::newKey);
    const bool manage = _model->canManage();
    if (s.kits().isEmpty() && !newOpen) {
        _list->setItems(1, [this, manage](int) -> QWidget* {
            CleanButton* add = nullptr;
            if (manage) {
                add = new CleanButton(u"Add brand kit"_s, CleanButtonVariant::primary);
                connect(add, &CleanButton::activated, _model, &BrandKitViewModel::openNew);
            }
            return new ElegantEmptyState(
                { u"No brand kits yet"_s,
                    u"Add your first kit and Vesk will use it whenever it creates something on "
                    u"your behalf."_s },
                add);
        });
        return;
    }
    const int kits = int(s.kits().size());
    const int count = kits + (newOpen ? 1 : 0) + (manage && !newOpen ? 1 : 0);
    _list->setItems(count, [this, kits, newOpen](int index) -> QWidget* {
        if (index < kits)
            return kitCard(index);
        if (newOpen && index == kits)
            return newKitCard();
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 0, 4, 0, 4);
        auto* add = new CleanButton(u"Add brand kit"_s, CleanButtonVariant::primary);
        add->setObjectName(u"brandKitAdd"_s);
        connect(add, &CleanButton::activated, _model, &BrandKitViewModel::openNew);
        line->addWidget(add);
        line->addStretch(1);
        return row;
    });
}

QWidget* BrandKitPage::kitCard(int index)
{
    const BrandKit kit = _model->state().kits().value(index);
    const QString id = kit.id;
    const bool open = _model->isOpen(id);
    const bool manage = _model->canManage();
    auto* wrap = new QWidget;
    auto* gap = new QVBoxLayout(wrap);
    Zoom::setMargins(wrap, gap, 0, 0, 0, 12);
    auto* card = new ElegantCard;
    card->setObjectName(u"brandKitCard"_s);
    gap->addWidget(card);
    auto* header = new ElegantCard([] {
        CardStyle plain;
        plain.padding = KitInsets::all(0);
        plain.elevation = ElegantElevation::flat;
        plain.borderWidth = 0;
        return plain;
    }());
    header->setTappable(true);
    QPointer<BrandKitViewModel> model = _model;
    connect(header, &ElegantCard::activated, this, [model, id] {
        if (model)
            runDetached(model->toggle(id));
    });
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = new KitLabel(kit.name, KitText::subtitle);
    name->setMaxLines(1);
    name->setToolTip(kit.name);
    row->addWidget(name, 1, Qt::AlignVCenter);
    if (kit.isDefault)
        row->addWidget(new ElegantToneChip(u"Default"_s, ElegantTone::neutral));
    if (manage) {
        auto* more = new ElegantIconButton(KitIcon::ellipsis, u"More"_s);
        more->setObjectName(u"brandKitMore"_s);
        const bool isDefault = kit.isDefault;
        connect(more, &ElegantIconButton::activated, this, [this, more, id, isDefault] {
            QList<ElegantPopupItem<int>> items { { 0, u"Edit"_s, KitIcon::pencil } };
            if (!isDefault)
                items << ElegantPopupItem<int> { 1, u"Set as default"_s, KitIcon::star };
            ElegantPopupItem<int> remove { 2, u"Remove"_s, KitIcon::trash };
            remove.destructive = true;
            items << remove;
            QPointer<BrandKitViewModel> vm = _model;
            ElegantPopupOptions options;
            options.align = PopupAlign::end;
            showElegantPopup<int>(
                more, items,
                [vm, id](const int& choice) {
                    if (!vm)
                        return;
                    if (choice == 0 && !vm->isOpen(id))
                        runDetached(vm->toggle(id));
                    else if (choice == 1)
                        runDetached(vm->setDefault(id));
                    else if (choice == 2)
                        runDetached(vm->remove(id));
                },
                options);
        });
        row->addWidget(more);
    }
    row->addWidget(
        new KitIconView(open ? KitIcon::chevronUp : KitIcon::chevronDown, 18, ink(&AppTheme::txtSecondary)));
    header->setChild(face);
    card->bodyLayout()->addWidget(header);
    if (open && _model->editor(id)) {
        card->bodyLayout()->addWidget(new ElegantDivider);
        BrandKitEditor::Hooks hooks;
        if (manage)
            hooks.save = [model, id] {
                if (model)
                    runDetached([](QPointer<BrandKitViewModel> m, QString key) -> QCoro::Task<> {
                        if (m)
                            co_await m->save(key);
                    }(model, id));
            };
        hooks.cancel = [model, id] {
            if (model)
                runDetached(model->collapse(id, false));
        };
        hooks.changed = [model] {
            if (model)
                model->touch();
        };
        card->bodyLayout()->addWidget(new BrandKitEditor(_model->editor(id), _services, manage, hooks));
    }
    return wrap;
}

QWidget* BrandKitPage::newKitCard()
{
    auto* wrap = new QWidget;
    auto* gap = new QVBoxLayout(wrap);
    Zoom::setMargins(wrap, gap, 0, 0, 0, 12);
    auto* card = new ElegantCard;
    card->setObjectName(u"brandKitNewCard"_s);
    gap->addWidget(card);
    card->bodyLayout()->addWidget(
        new KitLabel(u"New brand kit"_s, KitText::subtitle, fixedInk(AppTheme::accent)));
    card->bodyLayout()->addWidget(new ElegantDivider);
    QPointer<BrandKitViewModel> model = _model;
    BrandKitEditor::Hooks hooks;
    hooks.save = [model] {
        if (model)
            runDetached([](QPointer<BrandKitViewModel> m) -> QCoro::Task<> {
                if (m)
                    co_await m->save(BrandKitViewModel::newKey);
            }(model));
    };
    hooks.cancel = [model] {
        if (model)
            model->closeNew();
    };
    hooks.changed = [model] {
        if (model)
            model->touch();
    };
    card->bodyLayout()->addWidget(
        new BrandKitEditor(_model->editor(BrandKitViewModel::newKey), _services, true, hooks));
    return wrap;
}
