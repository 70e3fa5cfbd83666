#include "features/profile/research_context_page.h"

#include "base/async.h"
#include "features/profile/profile_editor_look.h"
#include "features/profile/research_context_view_model.h"
#include "shell/app_scaffold.h"
#include "shell/leave_guard.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QWidget* researchGapRow(const ResearchGap& gap, std::function<void()> answer)
{
    CardStyle style;
    style.padding = KitInsets::symmetric(14, 10);
    style.radius = 10;
    style.elevation = ElegantElevation::flat;
    style.fill = ink(&AppTheme::bgSecondary);
    style.borderWidth = 0;
    auto* row = new ElegantCard(style);
    row->setObjectName(u"researchGap"_s);
    row->setTappable(true);
    QObject::connect(row, &ElegantCard::activated, row, std::move(answer));
    auto* face = new QWidget;
    auto* line = new QHBoxLayout(face);
    line->setContentsMargins(0, 0, 0, 0);
    auto* title = new KitLabel(gap.title, KitText::small);
    title->setMaxLines(1);
    // The title, "Tell me" and the chevron share one middle line, whatever
    // their sizes.
    line->addWidget(title, 1, Qt::AlignVCenter);
    line->addWidget(new KitLabel(u"Tell me"_s, KitText::captionSemiBold, ink(&AppTheme::reviewIndigo)), 0,
        Qt::AlignVCenter);
    line->addWidget(
        new KitIconView(KitIcon::chevronRight, 14, ink(&AppTheme::reviewIndigo)), 0, Qt::AlignVCenter);
    row->setChild(face);
    return row;
}

} // namespace

ResearchContextPage::ResearchContextPage(
    const QString& researchContext, ProfileServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(u"researchContextPage"_s);
    _services.presenter = _services.presenter.orKitOver(this);
    _model = new ResearchContextViewModel(researchContext, _services, this);

    _editor = new QPlainTextEdit;
    _editor->setObjectName(u"researchContextEditor"_s);
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setPlaceholderText(u"Start writing..."_s);
    _editor->setAccessibleName(u"Research context"_s);
    applyProfileEditorLook(_editor);
    _editor->setPlainText(researchContext);
    connect(_editor, &QPlainTextEdit::textChanged, this, [this] { _model->setText(_editor->toPlainText()); });

    // No "Hide keyboard" beside Save: a desktop has no on-screen keyboard.
    _save = new ElegantIconButton(KitIcon::check, u"Save"_s);
    _save->setObjectName(u"researchContextSave"_s);
    connect(_save, &ElegantIconButton::activated, this, [this] {
        runDetached([](QPointer<ResearchContextViewModel> m) -> QCoro::Task<> {
            if (m)
                co_await m->save();
        }(_model));
    });

    LeaveGuardHooks hooks;
    hooks.isDirty = [this] { return _model->hasUnsavedChanges(); };
    hooks.save = [this]() -> QCoro::Task<bool> { co_return co_await _model->save(); };
    if (_services.askUnsaved) {
        const auto ask = _services.askUnsaved;
        hooks.ask = [ask, message = hooks.message]() { return ask(message); };
    }
    _guard = new LeaveGuard(this, std::move(hooks));

    auto* body = new QWidget;
    body->setObjectName(u"researchContextBody"_s);
    body->installEventFilter(this);
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 16, 8, 16, 16);
    Zoom::setSpacing(body, column, 16);
    _gaps = new QWidget;
    _gapsColumn = new QVBoxLayout(_gaps);
    _gapsColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_gaps, _gapsColumn, 8);
    column->addWidget(_gaps);
    _skeleton = new QWidget;
    auto* bars = new QVBoxLayout(_skeleton);
    bars->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i)
        bars->addWidget(new ShimmerLoader(14));
    column->addWidget(_skeleton);
    // The editor is as tall as its text: the page scrolls, not the editor.
    growWithText(_editor, 320);
    column->addWidget(_editor, 1);

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.onBack = [this] {
        _editor->clearFocus();
        _guard->backStep()();
    };
    options.actions = { _save };
    PageIntroContent intro;
    intro.id = u"profile.research-context"_s;
    intro.title = u"About you"_s;
    intro.description
        = u"What I know about you \u2014 your background, what you do, what matters to you. The richer "
          u"this is, the better I can act on your behalf."_s;
    intro.examples
        = u"I'm running for state assembly in Coimbatore South \u2014 my opponent is the incumbent of 12 years."_s;
    options.introCard = intro;
    AppScaffold::fill(this, u"About You"_s, body, options);

    connect(_model, &ViewModel::changed, this, &ResearchContextPage::render);
    render();
    _model->start();
}

ResearchContextPage::~ResearchContextPage() = default;

bool ResearchContextPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _editor && event->type() == QEvent::MouseButtonPress)
        _editor->clearFocus();
    return QWidget::eventFilter(watched, event);
}

void ResearchContextPage::render()
{
    const ResearchContextState& state = _model->state();
    const bool reading = !state.content.isSettled();
    _skeleton->setVisible(reading);
    _editor->setVisible(!reading);
    if (_editor->toPlainText() != state.text) {
        const QSignalBlocker block(_editor);
        _editor->setPlainText(state.text);
    }
    _save->setEnabled(_model->canSave());
    if (_gapsBuilt && state.gaps.isSettled())
        return;
    while (QLayoutItem* item = _gapsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!state.gaps.isSettled()) {
        auto* shortBar = new ShimmerLoader(14);
        shortBar->setBlockWidth(180);
        _gapsColumn->addWidget(shortBar);
        _gapsColumn->addWidget(new ShimmerLoader(44));
        return;
    }
    _gapsBuilt = true;
    const QList<ResearchGap> gaps = state.gaps.valueOr();
    if (gaps.isEmpty())
        return;
    _gapsColumn->addWidget(
        new KitLabel(u"Things I couldn't find"_s, KitText::subtitle, ink(&AppTheme::txtSecondary)));
    _gapsColumn->addWidget(new KitLabel(u"I looked and came up empty. Tell me and I'll use it."_s,
        KitText::small, ink(&AppTheme::txtTertiary)));
    for (const ResearchGap& gap : gaps) {
        QPointer<ResearchContextViewModel> model = _model;
        _gapsColumn->addWidget(researchGapRow(gap, [model, gap] {
            if (model)
                model->answerGap(gap);
        }));
    }
}

ResearchContextRoutePage::ResearchContextRoutePage(ProfileServices services, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* faces = new LoadFaces;
    column->addWidget(faces);
    QPointer<ResearchContextRoutePage> self(this);
    runDetached([](QPointer<ResearchContextRoutePage> page, ProfileServices s,
                    QPointer<LoadFaces> faces) -> QCoro::Task<> {
        const QString text = co_await loadResearchContextText(s);
        if (!page || !faces)
            co_return;
        page->_page = new ResearchContextPage(text, s);
        faces->setContent(page->_page);
        faces->showContent();
    }(self, services, faces));
}
