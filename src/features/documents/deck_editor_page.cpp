#include "features/documents/deck_editor_page.h"

#include "base/async_then.h"
#include "shell/page_top_bar.h"
#include "studio/editor_web_view.h"
#include "studio/studio_dialogs.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

bool isAppTextField(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
            || qobject_cast<const QPlainTextEdit*>(w))
            return true;
    }
    return false;
}

} // namespace

DeckEditorPage::DeckEditorPage(DeckArtifact* deck, DocumentsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _deck(deck)
{
    _services.dialogs = _services.dialogs.orKitOver(this);
    _model = new DeckEditorViewModel(deck, _services, {}, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setTitle(deck ? deck->title() : QStringLiteral("Presentation"));
    _bar->setShowBack(true);
    _bar->setOnBack([this] { back(); });
    _export = new PanelIconButton(KitIcon::download, QStringLiteral("Export"), 20, this);
    _export->setAction([this] { showExportMenu(); });
    auto* gap = new QWidget(this);
    gap->setFixedWidth(ZoomScope::px(this, 12));
    _save = PrimaryButton::topBar(QStringLiteral("Save"), this);
    connect(_save, &PrimaryButton::activated, this, [this] { runDetached(_model->save()); });
    _bar->setActions({ _export, gap, _save });
    column->addWidget(_bar);

    const EditorViewFaces place = makeEditorViewFaces(this, QStringLiteral("Loading presentation…"), [this] {
        _model->retryLoad();
        createView();
    });
    _viewHolder = place.holder;
    _faces = place.faces;
    column->addWidget(_faces, 1);

    connect(_model, &DeckEditorViewModel::changed, this, &DeckEditorPage::render);
    qApp->installEventFilter(this);
    createView();
    render();
}

DeckEditorPage::~DeckEditorPage()
{
    qApp->removeEventFilter(this);
}

void DeckEditorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<DeckEditorViewModel> model = _model;
    _leaveCheck.shown(this, [model]() -> QCoro::Task<bool> {
        if (!model)
            co_return true;
        co_return co_await model->handleBackPress();
    });
}

void DeckEditorPage::createView()
{
    if (_view) {
        delete _view->widget();
        _view = nullptr;
    }
    if (!_deck)
        return;
    _view = EditorWebViewLoader::create(_viewHolder);
    if (!_view) {
        _model->setChannel(nullptr);
        return;
    }
    _viewHolder->layout()->addWidget(_view->widget());
    EditorScriptChannel* channel = _view->channel();
    deck_bridge::ClipboardAccess access;
    access.write = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    access.read = [] { return QGuiApplication::clipboard()->text(); };
    deck_bridge::registerClipboardHandlers(*channel, access, &_model->pasteWindow());
    _model->setChannel(channel);
    QPointer<EditorScriptChannel> guarded(channel);
    connect(channel, &EditorScriptChannel::renderProcessGone, this, [this, guarded] {
        _services.dialogs.presenter.error(
            QStringLiteral("The editor restarted"), QStringLiteral("Unsaved changes may have been lost."));
        if (guarded)
            guarded->reload();
    });
    EditorPageSource source;
    source.address = QUrl(_deck->downloadUrl());
    source.autoplay = true;
    source.documentStartScripts << deck_bridge::chromeCssScript(deck_bridge::deckEditorCss());
    source.documentEndScripts << deck_bridge::clipboardScript();
    _view->open(source, [](const QUrl& url) { QDesktopServices::openUrl(url); });
}

void DeckEditorPage::render()
{
    const DeckEditorState& state = _model->state();
    _save->setEnabled(_model->canSave());
    _save->setText(state.saving() ? QStringLiteral("Saving") : QStringLiteral("Save"));
    _export->setEnabled(!state.exporting);
    _faces->show(state.editor, false);
}

void DeckEditorPage::back()
{
    runDetachedThen(this, _model->handleBackPress(), [this] { _services.popPage(this); });
}

void DeckEditorPage::showExportMenu()
{
    if (_model->state().exporting)
        return;
    const QList<ElegantPopupItem<QString>> items {
        { QStringLiteral("pptx"), QStringLiteral("PowerPoint (.pptx)"), KitIcon::fileText },
        { QStringLiteral("pdf"), QStringLiteral("PDF (.pdf)"), KitIcon::fileText },
    };
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 180;
    QPointer<DeckEditorViewModel> model = _model;
    showElegantPopup<QString>(
        _export, items,
        [model](const QString& format) {
            if (model)
                runDetached(model->exportAs(format));
        },
        options);
}

bool DeckEditorPage::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C and Ctrl+V go into the page while its view has focus: both the
    // shortcut override and the key press are taken, so no application
    // shortcut runs them too.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && _view
        && isVisible()) {
        QWidget* focus = QApplication::focusWidget();
        const bool inView = focus && (focus == _view->widget() || _view->widget()->isAncestorOf(focus));
        if (inView && watched == focus) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool shortcut = (key->key() == Qt::Key_C || key->key() == Qt::Key_V)
                && (key->modifiers() & Qt::ControlModifier)
                && !(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier));
            if (shortcut) {
                if (event->type() == QEvent::KeyPress)
                    _model->forwardShortcut(key->key(), key->modifiers(), isAppTextField(focus));
                event->accept();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeckEditorPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
