#pragma once

#include "features/business/business_page_model.h"
#include "features/business/business_page_wording.h"
#include "features/business/business_services.h"
#include "ui/kit/page_intro_card.h"

#include <QPointer>
#include <QWidget>

class AppScaffold;
class BusinessPageFrame;

// The frame of a business page: the scaffold with its title, intro card,
// back control and refresh action over a BusinessPageFrame; the subclass
// renders its state into the frame.
class BusinessPageBase : public QWidget {
    Q_OBJECT
public:
    BusinessPageFrame* frame() const { return _frame; }
    const BusinessServices& services() const { return _services; }

protected:
    BusinessPageBase(const QString& title, const PageIntroContent& intro, BusinessServices services,
        QWidget* parent = nullptr);
    // The bar's refresh action and F5 run this.
    virtual void reload() = 0;
    BusinessServices _services;
    BusinessPageFrame* _frame = nullptr;
    AppScaffold* _scaffold = nullptr;
};

// "/bookings": the day book with its headline figures.
class BookingsPage : public BusinessPageBase {
    Q_OBJECT
public:
    explicit BookingsPage(BusinessServices services = {}, QWidget* parent = nullptr);
    BusinessPageModel<BookingsData>* model() const { return _model; }

protected:
    void reload() override { _model->load(); }

private:
    void render();
    QWidget* dayTable(const QList<BookingDay>& days) const;

    BusinessPageModel<BookingsData>* _model;
};

// "/customers": counts, the bucket filter and one card per customer.
class CustomersPage : public BusinessPageBase {
    Q_OBJECT
public:
    explicit CustomersPage(std::optional<QString> bucket = std::nullopt, BusinessServices services = {},
        QWidget* parent = nullptr);
    using Model = BusinessPageModel<CustomersData, std::optional<CustomerBucket>>;
    Model* model() const { return _model; }
    void chooseBucket(const QString& value);

protected:
    void reload() override { _model->load(); }

private:
    void render();

    Model* _model;
};

// "/invoices": the month's totals, the state filter and the open invoices.
class InvoicesPage : public BusinessPageBase {
    Q_OBJECT
public:
    explicit InvoicesPage(BusinessServices services = {}, QWidget* parent = nullptr);
    using Model = BusinessPageModel<InvoicesData, std::optional<InvoiceState>>;
    Model* model() const { return _model; }
    void chooseFilter(const QString& value);

protected:
    void reload() override { _model->load(); }

private:
    void render();

    Model* _model;
};

// "/cash-position": the four levels, the stale notice and the history.
class CashPositionPage : public BusinessPageBase {
    Q_OBJECT
public:
    explicit CashPositionPage(BusinessServices services = {}, QWidget* parent = nullptr);
    BusinessPageModel<CashPositionData>* model() const { return _model; }

protected:
    void reload() override { _model->load(); }

private:
    void render();

    BusinessPageModel<CashPositionData>* _model;
};

// A filter bar of one single-choice dropdown (the customers' and invoices'
// pages), narrow below 640.
QWidget* businessFilterBar(const QString& label, const QList<BusinessFilterOption>& options,
    std::function<void(const QString& value)> chosen);
