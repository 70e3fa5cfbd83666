#pragma once

#include "ui/kit/kit_widget.h"

class PreferencesStore;

// What a page says about itself in its intro card.
struct PageIntroContent {
    QString id; // the page's intro id ("documents", "routines.library")
    QString title;
    QString description;
    QString eyebrow; // short lead-in above the title; blank: none
    QString examples; // shown after "e.g., "; blank: none
};

// The page introduction band. Outside a sheet it reads, once, whether the
// user hid it (preference "pageIntroCard.dismissed." + id) and shows nothing
// when so, or while that is not known; its close control hides it at once and
// then stores true under that key (a failed write only leaves it hidden for
// this card's life). In a sheet it always shows, compactly, without the close
// control, and never writes the preference. The wide layout is used on
// expanded windows, the compact one otherwise.
class PageIntroCard : public KitWidget {
    Q_OBJECT
public:
    explicit PageIntroCard(const PageIntroContent& content, bool inSheet = false, QWidget* parent = nullptr,
        PreferencesStore* store = nullptr);

    static QString prefsKey(const QString& id);

    bool isDismissed() const { return _dismissed.value_or(true); }
    bool isInSheet() const { return _inSheet; }
    bool usesWideLayout() const;
    QWidget* dismissButton() const;
    const PageIntroContent& content() const { return _content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

public Q_SLOTS:
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void zoomChanged() override;

private:
    struct Geometry;
    Geometry layoutFor(qreal width, bool wide) const;
    void loadDismissal();
    PreferencesStore& store() const;
    bool visibleContent() const { return _inSheet || _dismissed == false; }

    PageIntroContent _content;
    bool _inSheet;
    PreferencesStore* _store;
    std::optional<bool> _dismissed;
    class IntroDismissButton* _close = nullptr;
    bool _lastWide = false;
};
