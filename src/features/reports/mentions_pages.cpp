#include "features/reports/mentions_pages.h"

#include "features/reports/mentions_report_body.h"
#include "features/reports/report_page_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace report_parts;

namespace {

QWidget* centred(QWidget* child, int maxWidth)
{
    auto* outer = new QWidget;
    auto* r = new QHBoxLayout(outer);
    r->setContentsMargins(0, 0, 0, 0);
    Zoom::setMaximumWidth(child, maxWidth);
    r->addStretch(1);
    r->addWidget(child, 100);
    r->addStretch(1);
    return outer;
}

} // namespace

MentionsCurrentPage::MentionsCurrentPage(ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new MentionsCurrentViewModel(std::move(services), this);
    QVBoxLayout* column = nullptr;
    QWidget* body = pageBody(&column);
    _faces = reportFaces(columnHost(&_column, 0), skeletonCards(5, 2));
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &MentionsCurrentViewModel::fetch);
    column->addWidget(_faces);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.maxContentWidth = 820;
    QPointer<MentionsCurrentViewModel> vm(_viewModel);
    auto* refresh = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Refresh"));
    connect(refresh, &ElegantIconButton::activated, this, [vm] {
        if (vm)
            vm->fetch();
    });
    options.actions << refresh;
    AppScaffold::fill(this, QStringLiteral("Mentions of you"), body, options);
    connect(_viewModel, &ViewModel::changed, this, &MentionsCurrentPage::render);
    render();
    _viewModel->fetch();
}

void MentionsCurrentPage::render()
{
    const LoadState& load = _viewModel->state().data;
    if (load.isLoaded())
        setContent(_column,
            new MentionsReportBody(
                _viewModel->viewModel(),
                [] {
                    return new ElegantEmptyState(
                        { QStringLiteral("Nothing here yet"), QStringLiteral("No mentions so far today.") });
                },
                _viewModel->services()));
    _faces->show(load, false);
}

DossierReportPage::DossierReportPage(QString reportId, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new DossierReportViewModel(std::move(reportId), std::move(services), this);
    QVBoxLayout* column = nullptr;
    QWidget* body = pageBody(&column);
    _waiting = new WaitingFace;
    _faces = reportFaces(columnHost(&_column, 0), _waiting);
    // The bar's refresh is the way to load again.
    _faces->setRetryLabel(QString());
    _faces->setFailedTitle(QStringLiteral("Could not load dossier"));
    column->addWidget(_faces);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.maxContentWidth = 820;
    _frame = AppScaffold::fill(this, _viewModel->title(), body, options);
    connect(_viewModel, &ViewModel::changed, this, &DossierReportPage::render);
    render();
    _viewModel->fetch();
}

void DossierReportPage::render()
{
    QPointer<DossierReportViewModel> vm(_viewModel);
    const bool pdf = _viewModel->canDownloadPdf();
    _frame->setTitle(_viewModel->title());
    _frame->setActions(pdf ? 1 : 0, [vm, pdf] {
        return report_parts::pdfAndRefreshActions(
            pdf, KitIcon::download, vm.data(), [vm] { vm->downloadPdf(); }, [vm] { vm->fetch(); });
    });
    switch (_viewModel->body()) {
    case DossierReportViewModel::Body::loading:
        _waiting->setLines({}, {});
        _faces->setLoading();
        break;
    case DossierReportViewModel::Body::error:
        _faces->setFailed(_viewModel->errorText());
        break;
    case DossierReportViewModel::Body::pending:
        _waiting->setLines(_viewModel->pendingText(),
            QStringLiteral("Mentions are being collected. Refresh to check progress."));
        _faces->setLoading();
        break;
    case DossierReportViewModel::Body::report:
        setContent(_column,
            new MentionsReportBody(
                _viewModel->viewModel(),
                [] {
                    KitLabel* empty = label(QStringLiteral("No mentions in this dossier."), KitText::small,
                        &AppTheme::txtTertiary);
                    empty->setAlignment(Qt::AlignHCenter);
                    return empty;
                },
                _viewModel->services()));
        _faces->showContent();
        break;
    }
}

DossierRequestPage::DossierRequestPage(ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new DossierRequestViewModel(std::move(services), this);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.maxContentWidth = 820;
    QVBoxLayout* c = nullptr;
    QWidget* body = pageBody(&c);
    Zoom::setSpacing(body, c, 12);
    if (!_viewModel->isAdmin()) {
        Zoom::addSpacing(body, c, 48);
        c->addWidget(new KitIconView(KitIcon::lock, 36, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
        KitLabel* heading = label(QStringLiteral("Admin tool"), KitText::title);
        heading->setAlignment(Qt::AlignHCenter);
        c->addWidget(heading);
        KitLabel* text
            = label(QStringLiteral("Ad-hoc mention dossiers can only be triggered by administrators. Reach "
                                   "out if you need one generated for a meeting."),
                KitText::small, &AppTheme::txtSecondary);
        text->setAlignment(Qt::AlignHCenter);
        c->addWidget(centred(text, 480));
        c->addStretch(1);
    } else {
        options.introCard = PageIntroContent { QStringLiteral("mentions"), QStringLiteral("Mentions dossier"),
            QStringLiteral(
                "Admin tool. Pick a Subject and I'll search news and social across the chosen regions, write "
                "up the highlights with sentiment, and email a PDF to whoever needs it."),
            QStringLiteral("Generate a one-off"),
            QStringLiteral(
                "the dossier for Priya before tomorrow's investor meeting, sent to the comms team.") };
        auto* card = new ElegantCard(CardStyles::form);
        QVBoxLayout* f = nullptr;
        QWidget* form = columnHost(&f, 12);
        f->addWidget(label(QStringLiteral("Request a real-time mentions report"), KitText::title));
        f->addWidget(label(_viewModel->explanation(), KitText::small, &AppTheme::txtSecondary));
        const auto field
            = [this](const QString& title, const QString& hint, QString DossierRequestState::*member,
                  void (DossierRequestViewModel::*set)(const QString&)) {
                  auto* input = new ElegantTextField;
                  input->setLabel(title);
                  input->setHint(hint);
                  input->setText(_viewModel->state().*member);
                  connect(input, &ElegantTextField::textChanged, _viewModel, set);
                  _fields.append({ input, member });
                  return input;
              };
        const auto pair = [](QWidget* a, QWidget* b) {
            auto* row = new QWidget;
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(row, r, 12);
            r->addWidget(a, 1);
            r->addWidget(b, 1);
            return row;
        };
        f->addWidget(
            field(QStringLiteral("Subject name"), QStringLiteral("e.g. Priya Raman, Northwind Foods, NWF"),
                &DossierRequestState::subject, &DossierRequestViewModel::setSubject));
        ElegantTextField* recipient
            = field(QStringLiteral("Recipient email"), QStringLiteral("name@company.com"),
                &DossierRequestState::recipient, &DossierRequestViewModel::setRecipient);
        recipient->setKeyboard(ElegantTextField::Keyboard::email);
        f->addWidget(recipient);
        f->addWidget(field(QStringLiteral("Aliases (comma-separated, optional)"),
            QStringLiteral("Other names, brand variations, abbreviations"), &DossierRequestState::aliases,
            &DossierRequestViewModel::setAliases));
        f->addWidget(pair(field(QStringLiteral("Twitter handle (optional)"), QStringLiteral("@handle"),
                              &DossierRequestState::twitter, &DossierRequestViewModel::setTwitter),
            field(QStringLiteral("LinkedIn handle (optional)"), QStringLiteral("username or profile slug"),
                &DossierRequestState::linkedin, &DossierRequestViewModel::setLinkedin)));
        f->addWidget(pair(field(QStringLiteral("Regions (comma-separated)"), QStringLiteral("IN, US, GB"),
                              &DossierRequestState::regions, &DossierRequestViewModel::setRegions),
            field(QStringLiteral("Languages (comma-separated)"), QStringLiteral("en, hi, te"),
                &DossierRequestState::languages, &DossierRequestViewModel::setLanguages)));
        f->addWidget(
            label(QStringLiteral("Look-back window"), KitText::captionSemiBold, &AppTheme::txtSecondary));
        auto* chips = new QWidget;
        auto* cr = new QHBoxLayout(chips);
        cr->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(chips, cr, 8);
        for (const auto& [text, value] : DossierRequestViewModel::periods()) {
            auto* chip = new ElegantCard(CardStyles::flat);
            chip->setPadding(KitInsets::symmetric(12, 6));
            chip->setRadius(14);
            chip->setTappable(true);
            chip->setChild(label(text, KitText::small));
            chip->setProperty("period", value);
            const QString period = value;
            connect(chip, &ElegantCard::activated, this, [this, period] { _viewModel->setPeriod(period); });
            cr->addWidget(chip);
            _periodChips << chip;
        }
        cr->addStretch(1);
        f->addWidget(chips);
        _submit = new PrimaryButton(QStringLiteral("Request dossier"));
        _submit->setFillWidth(true);
        static constexpr CircularLoaderStyle white { 18, 2, AppTheme::inkOnFill, 1200 };
        _spinner = new CircularLoader(_submit, white);
        auto* centre = new QHBoxLayout(_submit);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(_spinner, 0, Qt::AlignCenter);
        _spinner->hide();
        connect(_submit, &PrimaryButton::activated, this, [this] { _viewModel->submit(); });
        f->addWidget(_submit);
        card->setChild(form);
        c->addWidget(card);
        c->addStretch(1);
    }
    AppScaffold::fill(this, QStringLiteral("Mentions Dossier"), body, options);
    connect(_viewModel, &ViewModel::changed, this, &DossierRequestPage::render);
    installScreenContext(this);
    render();
}

void DossierRequestPage::render()
{
    const DossierRequestState& s = _viewModel->state();
    for (const auto& [input, member] : _fields) {
        if (input->text() != s.*member)
            input->setText(s.*member);
        if (member == &DossierRequestState::subject)
            input->setErrorText(s.subjectError.value_or(QString()));
        if (member == &DossierRequestState::recipient)
            input->setErrorText(s.recipientError.value_or(QString()));
    }
    for (ElegantCard* chip : _periodChips)
        chip->setAccentColour(chip->property("period").toString() == s.period
                ? std::optional(QColor(AppTheme::accent))
                : std::nullopt);
    if (_submit) {
        _submit->setEnabled(!s.submitting());
        _submit->setText(s.submitting() ? QString() : QStringLiteral("Request dossier"));
        _spinner->setVisible(s.submitting());
    }
}
