#pragma once

#include "base/link_classification.h"
#include "ui/kit/elegant_card.h"

#include <QCoro/QCoroTask>
#include <QString>

class MarkdownLinkHandler;

// The card for a line of a reply that holds nothing but a link: an entity
// card for a record inside the application, an image, video or file card
// for a file, an underlined link for anything else.
class LinkCardRouter {
public:
    static QWidget* buildLinkCard(const QString& linkTarget, const QString& linkText, QWidget* parent);
    // Makes `handler` build its standalone-link cards here.
    static void install(MarkdownLinkHandler& handler);
    // The name a file link shows without text: its last non-empty path
    // segment ("PDF document" for "pdf" when `pdfName`), else `fallback`.
    static QString fallbackName(const QString& url, const QString& fallback, bool pdfName = false);
};

// The underlined link text of a link that is no card. A click opens an
// http, https or mailto link outside; a "/..." link only when it classifies
// as a record (its page rebuilt from kind and id).
class PlainHyperlink : public QWidget {
    Q_OBJECT
public:
    PlainHyperlink(const QString& target, const QString& text, QWidget* parent = nullptr);
    const QString& target() const { return _target; }
    void open();

private:
    QString _target;
};

// Shared frame of the image, video and file cards: leading picture or
// glyph, title, subtitle and a trailing glyph (chevron: stays in the app;
// outside-link glyph: leaves it).
class FileLinkCardBase : public ElegantCard {
    Q_OBJECT
public:
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    bool leavesApp() const { return _leaves; }

protected:
    FileLinkCardBase(const QString& url, qreal padding, QWidget* parent);
    void buildRow(QWidget* leading, const QString& title, const QString& subtitle);
    // Whether a click leaves the application, at the moment of asking.
    virtual bool computeLeaves() const { return false; }
    void showEvent(QShowEvent* event) override;
    void syncTrailing();
    // Opens the URL in the side panel; when that fails, closes the panel
    // unless something newer began and, with `launchOnFailure`, opens it
    // outside. `tag` names the card in the log.
    QCoro::Task<> openInPanel(QString title, const char* tag, bool launchOnFailure);
    void launch(const char* tag);

    QString _url;
    QString _title;
    QString _subtitle;
    bool _leaves = false;
    class KitIconView* _trailing = nullptr;
};

class ImageLinkCard : public FileLinkCardBase {
    Q_OBJECT
public:
    ImageLinkCard(const QString& url, const QString& label, QWidget* parent = nullptr);
    void open();
};

class VideoLinkCard : public FileLinkCardBase {
    Q_OBJECT
public:
    VideoLinkCard(const QString& url, const QString& label, QWidget* parent = nullptr);
    void open();

protected:
    bool computeLeaves() const override;
};

class FileLinkCard : public FileLinkCardBase {
    Q_OBJECT
public:
    FileLinkCard(LinkKind kind, const QString& url, const QString& label, const QString& extension,
        QWidget* parent = nullptr);
    // Expanded window and a format the panel knows.
    bool panelWouldOpen() const;
    void open();

protected:
    bool computeLeaves() const override { return !panelWouldOpen(); }

private:
    LinkKind _kind;
};
