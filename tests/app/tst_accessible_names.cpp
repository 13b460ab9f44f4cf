// Every control of every window carries its prompt as its accessible name,
// as a screen reader or outside automation reads it: drop lists included,
// which would otherwise be named by their current item.
#include "catalogue/municipality_browse.h"
#include "catalogue/payment_browse.h"
#include "catalogue/price_list_browse.h"
#include "catalogue/product_browse.h"
#include "catalogue/product_form.h"
#include "catalogue/representative_browse.h"
#include "catalogue/representative_form.h"
#include "catalogue/seller_browse.h"
#include "catalogue/ui/flex_window.h"
#include "customers/customer_browse.h"
#include "customers/customer_form.h"
#include "hub/ui/hub_window.h"
#include "orders/item_form.h"
#include "orders/order_browse.h"
#include "orders/order_form.h"
#include "reports/queries/backoffice_orders_query.h"
#include "reports/queries/receivables_query.h"
#include "reports/queries/report_selection.h"
#include "reports/ui/order_print_window.h"
#include "sync/ui/communication_window.h"
#include "temp_store.h"
#include "ui/browse_window.h"
#include "ui/form_view.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;

namespace {

constexpr int32_t kCompany = 1;

// The controls of a window a person reaches, and those whose accessible name
// is missing or is not their own (a drop list named by its current item).
QStringList unnamed(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                             || qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractItemView *>(w)
                             || qobject_cast<QPlainTextEdit *>(w);
        if (!control || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window) || w->inherits("QScrollBar"))
            continue;
        bool part = false; // a piece of a drop list or a list, named by its owner
        for (QWidget *p = w->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p)
                   || p->inherits("QComboBoxPrivateContainer");
        if (part)
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name) : QString();
        if (name.isEmpty() || name != w->accessibleName())
            out << QStringLiteral("%1 (%2): \"%3\"")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), name);
    }
    return out;
}

// A browse and its window.
template <class B>
struct Shown : B {
    template <class... A>
    explicit Shown(A &&...args) : B(std::forward<A>(args)...), w(*this)
    {
    }
    BrowseWindow w;
};

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
    TempStore store;

    void check(QWidget *window)
    {
        const QStringList missing = unnamed(window);
        QVERIFY2(missing.isEmpty(), qPrintable(window->objectName() + ": " + missing.join("; ")));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        const char *sql[] = {
            "INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora')",
            "INSERT INTO zevcfg(id_empresa, cod_vendedor, ativa_leit_cod_barras) VALUES (1, 12, 1)",
            "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome) VALUES (5, 1, 12, 'Ana')",
            "INSERT INTO clientes(id, razao, cod_vendedor, pesso) VALUES (1001, 'Cliente Um', 12, 2)",
            "INSERT INTO vendas(id, numer, id_empresa, clien, situa, tipov) VALUES (1, 1, 1, 1001, 1, 1)",
        };
        for (const char *q : sql)
            QCOMPARE(store.db->exec(q), NoError);
    }

    void forms()
    {
        const FormRunner none = [](FormModel &) { return Response::Cancelled; };
        Table<Clientes> customer(*store);
        customer.rec.id = 1001;
        QCOMPARE(customer.get(Clientes::KEYID), NoError);
        customers::CustomerForm customerForm(customer, Request::Change, kCompany, nullptr, none);
        Table<Socios> partner(*store);
        customers::PartnerForm partnerForm(partner, Request::Insert, nullptr);
        customers::AddressForm address(*store, customer.rec, customers::AddressForm::Delivery, nullptr);
        Vendas order;
        orders::OrderForm orderForm(*store, Request::Insert, order, 0, kCompany, nullptr, none);
        Table<VendasI> item(*store);
        orders::ItemForm itemForm(orderForm.context(), item, Request::Insert, false, none);
        Table<Produto> product(*store);
        catalogue::ProductForm productForm(product, nullptr);
        Table<Representante> rep(*store);
        catalogue::RepresentativeForm repForm(rep, Request::Insert, kCompany, nullptr, QString());
        PedCon backOfficeOrder;
        reports::BackOfficeOrderForm backOfficeForm(*store, backOfficeOrder, nullptr);
        for (FormModel *m : std::initializer_list<FormModel *>{
                 &customerForm.model(), &partnerForm.model(), &address.model(), &orderForm.model(), &itemForm.model(),
                 &productForm.model(), &repForm.model(), &backOfficeForm.model()}) {
            FormView view(*m);
            check(&view);
        }
        // Every report's selection window.
        for (const reports::listings::ReportDecl &r : reports::listings::reportCatalogue()) {
            reports::ReportSelectionForm selection(*store, kCompany, r, nullptr, {});
            FormView view(selection.form());
            check(&view);
        }
    }

    void windows()
    {
        catalogue::FlexBalanceWindow flex(*store, kCompany);
        check(&flex);
        sync::CommunicationWindow communication(*store, kCompany);
        check(&communication);
        Vendas order;
        order.id = 1;
        order.numer = 1;
        reports::OrderPrintWindow print(*store, kCompany, order);
        check(&print);
        // The integration window, its settings tab opened by its key too.
        QTemporaryDir dir;
        hub::HubWindow integration(*store, kCompany, ProfileFile(dir.filePath(QStringLiteral("zev.cfg"))));
        check(&integration);
        integration.show();
        QVERIFY(QTest::qWaitForWindowActive(&integration));
        QTest::keySequence(&integration, hub::HubWindow::kSettingsKey);
        QTabWidget *tabs = integration.findChild<QTabWidget *>();
        QVERIFY(tabs && tabs->isTabEnabled(1));
        tabs->setCurrentIndex(1);
        check(&integration);
    }

    void browses()
    {
        browse<customers::CustomerBrowse, Clientes>(kCompany);
        browse<orders::OrderBrowse, Vendas>(kCompany, orders::PrintOrder{});
        browse<catalogue::ProductBrowse, Produto>(kCompany, 0);
        browse<catalogue::PaymentBrowse, FormaPag>(kCompany);
        browse<catalogue::SellerBrowse, Vendedor>();
        browse<catalogue::MunicipalityBrowse, Municip>();
        browse<catalogue::PriceListBrowse, Pauta>(kCompany);
        browse<catalogue::RepresentativeBrowse, Representante>(kCompany);
        browse<reports::ReceivablesQuery, Ctr>(kCompany, 3, 1001, 46000);
        browse<reports::BackOfficeOrdersQuery, PedCon>(kCompany, 1001, reports::PrintBackOfficeOrder{});
    }

private:
    template <class B, class R, class... A>
    void browse(A &&...args)
    {
        R record;
        Shown<B> b(*store, record, std::forward<A>(args)...);
        b.open(false);
        check(&b.w);
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
