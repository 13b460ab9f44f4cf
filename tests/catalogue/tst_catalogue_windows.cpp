// The catalogue windows typed into the way a person does, offscreen: the
// lookups in select mode, prices of a chosen price list, the price of one
// unit of a pack, the municipality locator, the flex balance, the
// representatives list.
#include "catalogue/municipality_browse.h"
#include "catalogue/payment_browse.h"
#include "catalogue/price_list_browse.h"
#include "catalogue/product_browse.h"
#include "catalogue/representative_browse.h"
#include "catalogue/seller_browse.h"
#include "catalogue/ui/flex_window.h"
#include "common/config_files.h"
#include "gui_helpers.h"
#include "temp_store.h"
#include "ui/browse_window.h"
#include "ui/form_panel.h"
#include "ui/form_view.h"
#include "ui/lookups_provider.h"
#include "ui/pictured_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::catalogue;

namespace {

// Company id passed to the company-scoped browses; the seeded rows with id_empresa 2 must not
// appear under it.
constexpr int32_t kCompany = 1;

// A browse and its window, made once the browse is declared.
template <class B>
struct Shown : B {
    // The base browse B is built before the member window, so w receives a fully constructed
    // browse; every constructor argument is forwarded to B unchanged.
    template <class... A>
    explicit Shown(A &&...args) : B(std::forward<A>(args)...), w(*this)
    {
    }
    // As a member, the window is destroyed before the browse base it was built on.
    BrowseWindow w;
};

// The lists the windows open as lookups, as the program opens them.
class CatalogueLookups : public Lookups {
public:
    // Only references are kept: the database and the parent widget must outlive every lookup
    // opened through this object.
    CatalogueLookups(Database &db, QWidget *parent) : db_(db), parent_(parent) {}
    // The customer lookup always answers Cancelled without opening a list.
    Response customer(Clientes &) override { return Response::Cancelled; }
    Response municipality(Municip &m) override { return select<MunicipalityBrowse>(m); }
    // The product list opens for kCompany and for the price list the calling window is on, so its
    // prices follow that list.
    Response product(Produto &p, int32_t priceList) override { return select<ProductBrowse>(p, kCompany, priceList); }
    Response priceList(Pauta &p) override { return select<PriceListBrowse>(p, kCompany); }
    Response paymentMethod(FormaPag &f) override { return select<PaymentBrowse>(f, kCompany); }
    Response seller(Vendedor &v) override { return select<SellerBrowse>(v); }

private:
    // Builds the browse on the stack over the caller's record, parents its window as a dialog of
    // parent_, and returns what select() answers; the browse and window are gone once this
    // returns, while the chosen values stay in the caller's record.
    template <class B, class R, class... A>
    Response select(R &chosen, A... args)
    {
        Shown<B> b(db_, chosen, args...);
        b.w.setParent(parent_, Qt::Dialog);
        return b.w.select();
    }
    Database &db_;
    QWidget *parent_;
};

// Display text is trimmed, so comparisons ignore any padding the model adds around a value.
QString cell(BrowseModel &b, int row, int column)
{
    return b.rows()->index(row, column).data(Qt::DisplayRole).toString().trimmed();
}

// Reads every row the model currently holds, in the order of the current tab, so expected lists
// depend on both the active filters and the sort key.
QStringList column(BrowseModel &b, int c)
{
    QStringList out;
    for (int r = 0; r < b.rows()->rowCount(); ++r)
        out << cell(b, r, c);
    return out;
}

// When no QLineEdit has that name, a placeholder such as "(no V:PRECO_ITEM)" is returned, so a
// renamed field fails the QCOMPARE with a readable value instead of dereferencing null.
QString shown(QWidget *window, const char *name)
{
    auto *e = window->findChild<QLineEdit *>(name);
    return e ? e->text().trimmed() : QStringLiteral("(no %1)").arg(name);
}

// Reads the record under the highlight into a fresh value-initialised R through its own
// TableHandle, so the browse's own buffer is left as it was.
template <class R>
R highlighted(Database &db, BrowseModel &b)
{
    R r{};
    TableHandle h(db, R::def(), &r);
    h.reget(b.highlightedPosition()).ignore(); // none highlighted: a cleared record
    return r;
}

} // namespace

class TestCatalogueWindows : public QObject {
    Q_OBJECT
    TempStore store;

private slots:
    // Test mode keeps preference and config writes away from the user's real files; the remembered
    // product id is set to 0 so that the first product lookup does not open on a value left by
    // another run.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        cfg::writePref(cfg::kConsultaProdutoId, 0);
        // Seed data with deliberate edge cases: product 1 comes in a pack of 12 at 30 and is on
        // promotion; product 4 and seller 3 are inactive; company 2 has a product, a price list, a
        // payment method and a seller. Price list 50 prices only products 1 and 3, and list 51 is
        // client-exclusive. Flex sales have situations 1, 2 and 3, with one item in sale 3.
        QCOMPARE(store.db->exec(
                     "INSERT INTO produto(id, id_empresa, codigo, nome, refer, ativo, preco, qtd_embalagem, "
                     "preco_promocional) VALUES "
                     "(1, 1, 'P001', 'Parafuso Sextavado', 'R-10', 1, '30.0000', '12.0000', 1),"
                     "(2, 1, 'P002', 'Porca Sextavada', 'R-20', 1, '5.0000', '0', 0),"
                     "(3, 1, 'P003', 'Arruela Lisa', 'R-30', 1, '1.0000', '0', 0),"
                     "(4, 1, 'P004', 'Broca Inativa', 'R-40', 0, '7.0000', '0', 0),"
                     "(5, 2, 'P001', 'Parafuso de Outra Empresa', 'R-10', 1, '9.0000', '0', 0);"
                     "INSERT INTO pauta(id, id_empresa, codigo, descricao, num_pauta, pauta_exclusiva_cliente, "
                     "dt_ini, dt_fim) VALUES (50, 1, 5, 'Pauta Sul', 'PS-1', 0, '2026-01-01', '2026-12-31'),"
                     "(51, 1, 12, 'Exclusiva Cliente', 'EX', 1, NULL, NULL),"
                     "(52, 2, 7, 'Outra Empresa', 'OE', 0, NULL, NULL),"
                     "(53, 1, 15, 'Pauta Norte', 'PN', 0, NULL, NULL);"
                     "INSERT INTO pauxpro(id_pauta, id_prod, preco1) VALUES (50, 1, '24.0000'), (50, 3, '2.0000');"
                     "INSERT INTO formapag(id_formapag, id_empresa, codigo, descr, acresc, cobr_ban) VALUES "
                     "(1, 1, 1, 'A Vista', '0', 0), (2, 1, 2, 'Boleto 30 dias', '2.5', 1),"
                     "(3, 2, 3, 'Outra Empresa', '0', 0);"
                     "INSERT INTO municip(id, nome, estado) VALUES (1, 'Curitiba', 'PR'), (2, 'São Paulo', 'SP'),"
                     "(3, 'Santos', 'SP'), (4, 'Sao Jose', 'SC'), (5, 'Salvador', 'BA'), (6, 'Sao Jose', 'SP');"
                     "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome, ativo) VALUES "
                     "(1, 1, 10, 'Ana Vendedora', 1), (2, 2, 10, 'Bruno Outra Empresa', 1), "
                     "(3, 1, 11, 'Carlos Inativo', 0);"
                     "INSERT INTO representante(id, nome, tipo, ult_ponto_instalacao) VALUES (1, 'Ana', 'R', 'A'),"
                     "(2, 'Marcos', 'R', 'A'), (3, 'Maria', 'S', 'B'), (4, 'Paulo', 'R', 'C');"
                     "INSERT INTO zevcfg(id_empresa, saldo_flex) VALUES (1, '100.00');"
                     "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 1, 1), (2, 2, 1), (3, 3, 1);"
                     "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '10.00'), "
                     "(2, 1, 2, '-25.00'), (3, 2, 1, '30.00'), (4, 3, 1, '-99.00')"),
                 NoError);
        // Installed once for the whole run, so any window that needs a lookup (the price-list code
        // field, a form's municipality field) opens the real browse as a dialog through
        // CatalogueLookups.
        setLookupsProvider(
            [](Database &db, QWidget *parent) { return std::make_unique<CatalogueLookups>(db, parent); });
    }

    // Select mode with price list 5: typing narrows the rows by name, and the chosen product's id
    // and price are copied into the caller's buffer.
    void productLookupReturnsTheChosenProduct()
    {
        Produto buffer;
        Shown<ProductBrowse> w(*store, buffer, kCompany, 5);
        int tab = -1;
        QStringList listed;
        whenShown(
            [&] {
                // Read inside the callback because select() only returns after the window is
                // closed.
                tab = w.currentTab();
                w.w.list()->setFocus();
                QTest::keyClicks(w.w.list(), "SEXTAVAD");
                // Captured before the final "a": "SEXTAVAD" is contained in both names, while
                // "SEXTAVADA" leaves only the nut, which SELECT then picks.
                listed = column(w, 1);
                QTest::keyClicks(w.w.list(), "a");
                w.w.findChild<QPushButton *>("SELECT")->click();
            },
            50);
        QCOMPARE(w.w.select(), Response::Completed);
        QCOMPARE(tab, int(ProductBrowse::ByName));
        QCOMPARE(listed, QStringList({"Parafuso Sextavado", "Porca Sextavada"}));
        QCOMPARE(buffer.id, 2);
        QCOMPARE(buffer.preco.value(), *Decimal::fromString("5")); // its own price, not the list's
        // After a selection, the chosen id is stored as a preference, and the next product lookup
        // opens on it.
        QCOMPARE(cfg::readPref(cfg::kConsultaProdutoId), 2);

        // The next lookup opens on it; closing returns cancelled, and the one
        // highlighted then is remembered.
        Produto again;
        // Opened without a price list, on a new buffer, to check that the remembered id is used
        // and that cancelling copies nothing back.
        Shown<ProductBrowse> next(*store, again, kCompany);
        int openedOn = 0;
        whenShown(
            [&] {
                openedOn = highlighted<Produto>(*store, next).id;
                QTest::keyClick(next.w.list(), Qt::Key_Up);
                next.w.findChild<QPushButton *>("CLOSE")->click();
            },
            50);
        QCOMPARE(next.w.select(), Response::Cancelled);
        QCOMPARE(openedOn, 2);
        QCOMPARE(cfg::readPref(cfg::kConsultaProdutoId), 1); // "Parafuso…" sorts before "Porca…"
        QCOMPARE(again.id, 0);                               // the caller's buffer is untouched
    }

    // The context-menu key opens a popup whose last entry selects the highlighted row, so the
    // lookup ends as Completed.
    void popupSelectsInSelectMode()
    {
        Produto buffer;
        Shown<ProductBrowse> w(*store, buffer, kCompany);
        QStringList items;
        whenShown(
            [&] {
                // The inner handler is armed before the key press, because the popup appears
                // during that press and has to be answered while it is open.
                whenShown(
                    [&] {
                        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                        QVERIFY(menu);
                        // Separators are recorded as "-" so the expected list also checks where
                        // the separator sits.
                        for (QAction *a : menu->actions())
                            items << (a->isSeparator() ? QString("-") : a->text());
                        menu->actions().last()->trigger();
                        menu->close();
                    },
                    50);
                w.w.list()->setFocus();
                QTest::keyClick(w.w.list(), Qt::Key_Menu);
            },
            50);
        QCOMPARE(w.w.select(), Response::Completed);
        QCOMPARE(items, QStringList({"&Consultar", "-", "&Selecionar"}));
        QVERIFY(buffer.id != 0);
    }

    // WithOwnBuffer gives the browse its own Produto, and price list 0 means that no list is
    // applied and each product's own price is shown.
    void pricesOfAChosenPriceList()
    {
        Shown<WithOwnBuffer<ProductBrowse, Produto>> w(*store, kCompany, 0);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        QCOMPARE(w.currentTab(), int(ProductBrowse::ByCode));
        // Only active company-1 products are listed: P004 is inactive, and the other company's
        // P001 is left out even though its code is the same.
        QCOMPARE(column(w, 0), QStringList({"P001", "P002", "P003"}));
        QCOMPARE(column(w, 3), QStringList({"30,0000", "5,0000", "1,0000"}));
        // The promotional flag of product 1 paints its price cell pure green; product 2 has no
        // background role at all.
        QCOMPARE(w.rows()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
        QVERIFY(!w.rows()->index(1, 3).data(Qt::BackgroundRole).isValid());

        // Code 5 is price list id 50. P001 becomes 24 and P003 becomes 2; P002, which has no row
        // in that list, shows zero and keeps none of its own price.
        QVERIFY(typeAndLeave(&w.w, "V:COD_PAUTA", "5", Qt::Key_Return));
        QCOMPARE(column(w, 3), QStringList({"24,0000", "0,0000", "2,0000"})); // P002 is not in the list
        QCOMPARE(shown(&w.w, "PAUTA:DESCRICAO"), QString("Pauta Sul"));

        // An unknown code opens the price lists; the one chosen is taken.
        whenShown([&] {
            auto *lookup = modalWindow<QDialog>("BrowsePauta");
            QVERIFY(lookup);
            QTest::keyClicks(lookup->findChild<QTableView *>(), "1");
            QVERIFY(typeAndLeave(lookup, "PAUTA:CODIGO", "15", Qt::Key_Return));
            lookup->findChild<QPushButton *>("SELECT")->click();
        });
        QVERIFY(typeAndLeave(&w.w, "V:COD_PAUTA", "99", Qt::Key_Return));
        QCOMPARE(w.priceListCode(), 15);
        QCOMPARE(shown(&w.w, "PAUTA:DESCRICAO"), QString("Pauta Norte"));
        // Pauta Norte has no pauxpro rows, so every product shows zero.
        QCOMPARE(column(w, 3), QStringList({"0,0000", "0,0000", "0,0000"}));

        // Cancelling it keeps the list that was shown.
        whenShown([&] {
            auto *lookup = modalWindow<QDialog>("BrowsePauta");
            QVERIFY(lookup);
            lookup->findChild<QPushButton *>("CLOSE")->click();
        });
        // Code 98 is also unknown; closing the lookup leaves code 15 and its description as they
        // were.
        QVERIFY(typeAndLeave(&w.w, "V:COD_PAUTA", "98", Qt::Key_Return));
        QCOMPARE(w.priceListCode(), 15);
        QCOMPARE(shown(&w.w, "PAUTA:DESCRICAO"), QString("Pauta Norte"));
        // QTRY because focus returns to the code field only after the dialog has closed.
        QTRY_COMPARE(w.w.focusWidget(), static_cast<QWidget *>(w.w.findChild<PicturedEdit *>("V:COD_PAUTA")));

        // Letters are no code: refused, and the list stays.
        {
            // Answers the warning box and records its text while in scope; the block limits it to
            // this one refusal.
            MessageAnswerer answers;
            QVERIFY(typeAndLeave(&w.w, "V:COD_PAUTA", "1a", Qt::Key_Return));
            QTRY_COMPARE(answers.seen.size(), 1);
            QVERIFY2(answers.seen[0].startsWith("Aviso: Valor numérico inválido"), qPrintable(answers.seen[0]));
            QCOMPARE(w.priceListCode(), 15);
        }
        // Code 0 drops the list: the products' own prices return and the description is cleared.
        QVERIFY(typeAndLeave(&w.w, "V:COD_PAUTA", "0", Qt::Key_Return));
        QCOMPARE(column(w, 3), QStringList({"30,0000", "5,0000", "1,0000"}));
        QCOMPARE(shown(&w.w, "PAUTA:DESCRICAO"), QString());
        w.w.close();
    }

    // V:PRECO_ITEM follows the highlighted row: the price divided by the pack quantity, or the
    // plain price when the quantity is 0. With a price list applied, the list's price is the one
    // divided.
    void singleUnitPriceOfAPack()
    {
        Shown<WithOwnBuffer<ProductBrowse, Produto>> w(*store, kCompany, 0);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        QCOMPARE(shown(&w.w, "BRW1::V:PRECO_ITEM"), QString("2,5000")); // 30 for a pack of 12
        w.w.list()->setFocus();
        // Moves to P002, whose pack quantity is 0, so there is no division.
        QTest::keyClick(w.w.list(), Qt::Key_Down);
        QCOMPARE(shown(&w.w, "BRW1::V:PRECO_ITEM"), QString("5,0000")); // no pack
        QVERIFY(typeAndLeave(&w.w, "V:COD_PAUTA", "5", Qt::Key_Return));
        w.w.list()->setFocus();
        // The highlight stayed on P002 while the list changed; Up returns to P001 so its pack
        // price under list 5 can be read.
        QTest::keyClick(w.w.list(), Qt::Key_Up);
        QCOMPARE(shown(&w.w, "BRW1::V:PRECO_ITEM"), QString("2,0000")); // 24 for a pack of 12
        w.w.close();
    }

    void situationFilterAndTheReadOnlyForm()
    {
        Shown<WithOwnBuffer<ProductBrowse, Produto>> w(*store, kCompany, 0);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        // The situation filter is driven through the controls model by choice index; the expected
        // rows show that 1 keeps only the inactive and 2 keeps all.
        w.controlsModel().choose(w.controlsModel().indexOf("LSIT"), 1); // " Inativos"
        QCOMPARE(column(w, 0), QStringList({"P004"}));
        w.controlsModel().choose(w.controlsModel().indexOf("LSIT"), 2); // " Todos"
        QCOMPARE(column(w, 0), QStringList({"P001", "P002", "P003", "P004"}));
        bool okShown = true, readOnly = false;
        QString title, name;
        // Armed before VIEW is clicked, since the form runs while the click is being handled; it
        // reads the form's state and cancels it.
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdProduto");
            QVERIFY(form);
            title = form->windowTitle();
            okShown = form->okButton()->isVisible();
            readOnly = form->findChild<PicturedEdit *>("PRO:NOME")->isReadOnly();
            name = form->findChild<PicturedEdit *>("PRO:NOME")->text();
            form->cancelButton()->click();
        });
        w.w.findChild<QPushButton *>("VIEW")->click();
        QCOMPARE(title, QString("Consulta Produto"));
        // A view-only form has no OK button and its fields cannot be edited.
        QVERIFY(!okShown);
        QVERIFY(readOnly);
        QCOMPARE(name.trimmed(), QString("Broca Inativa")); // the highlighted product stays highlighted
        QCOMPARE(w.w.findChild<QPushButton *>("VIEW")->text(), QString("&Consultar"));
        QVERIFY(!w.w.findChild<QPushButton *>("INSERT")); // no button: its key still works
        w.w.close();
    }

    // Select mode for payment methods: only company 1's rows are shown, with the surcharge as a
    // percentage with two decimals and the bank-collection flag shown as text.
    void paymentMethodLookup()
    {
        FormaPag buffer;
        Shown<PaymentBrowse> w(*store, buffer, kCompany);
        QStringList descr, surcharge, collection;
        bool closeShown = true;
        whenShown(
            [&] {
                descr = column(w, 1);
                surcharge = column(w, 2);
                collection = column(w, 3);
                // In select mode the close button is hidden, which leaves select and the window's
                // close box.
                closeShown = w.w.closeButton()->isVisible();
                w.w.list()->setFocus();
                QTest::keyClicks(w.w.list(), "bol");
                QTest::keyClick(w.w.list(), Qt::Key_Return); // the select button is the default one
            },
            50);
        QCOMPARE(w.w.select(), Response::Completed);
        QCOMPARE(descr, QStringList({"A Vista", "Boleto 30 dias"})); // not the other company's
        QCOMPARE(surcharge, QStringList({"0,00%", "2,50%"}));
        // cobr_ban 0 is shown as "Carteira" and 1 as "Bancaria".
        QCOMPARE(collection, QStringList({"Carteira", "Bancaria"}));
        QVERIFY(!closeShown);
        QCOMPARE(w.w.selectButton()->text(), QString("&Seleciona"));
        // "bol" locates "Boleto 30 dias", and Return triggers select, which copies its codigo, 2,
        // into the buffer.
        QCOMPARE(buffer.codigo, 2);
    }

    void municipalityLocator()
    {
        Municip buffer;
        Shown<MunicipalityBrowse> w(*store, buffer);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        // Sorted by name: both "Sao Jose" rows (SC id 4, SP id 6) come before "São Paulo", which
        // sorts last here.
        QCOMPARE(column(w, 1), QStringList({"Curitiba", "Salvador", "Santos", "Sao Jose", "Sao Jose", "São Paulo"}));
        w.w.list()->setFocus();
        QTest::keyClicks(w.w.list(), "sao");
        QCOMPARE(highlighted<Municip>(*store, w).id, 4); // the first name not less than SAO
        QTest::keyClicks(w.w.list(), " p");
        // "SAO P" is above both "Sao Jose" rows, so the first name not less than it is São Paulo,
        // id 2.
        QCOMPARE(highlighted<Municip>(*store, w).id, 2);
        // On the id tab, typed digits go to the MUN:ID entry instead of the list, and Return
        // locates the typed id.
        w.setCurrentTab(MunicipalityBrowse::ById);
        w.w.list()->setFocus();
        QTest::keyClicks(w.w.list(), "5"); // goes to the id entry
        QCOMPARE(QApplication::focusWidget(), w.w.findChild<PicturedEdit *>("MUN:ID"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(highlighted<Municip>(*store, w).id, 5);
        QCOMPARE(w.w.findChild<PicturedEdit *>("MUN:ID")->toolTip(), QString("Identificador"));
        w.w.close();
    }

    // A form field with a lookup: the first callback opens the list into mun.rec, the second
    // checks a typed code by reading that id, and the third copies the chosen id back into code.
    void municipalityLookupOfAForm()
    {
        // A form's code field opens the program's municipality list.
        int32_t code = 0;
        // mun.rec is shared by all three callbacks, so the lookup's choice and the key check both
        // go through it.
        Table<Municip> mun(*store);
        FormModel m("Teste", "TesteMunic", nullptr, Request::None, nullptr);
        m.entry("CODE", "Municipio:", "n06", &code)
            .lookup([&](Lookups &l) { return l.municipality(mun.rec); },
                    [&] {
                        mun.rec.id = code;
                        return mun.get(Municip::KEYID) == NoError;
                    },
                    [&] { code = mun.rec.id; });
        FormView view(m, nullptr, store.db.get());
        // The outer handler runs once the form is shown. It arms the lookup handler and then types
        // 77, an id that does not exist; the check fails and the municipality list opens.
        whenShown(
            [&] {
                whenShown([&] {
                    auto *lookup = modalWindow<QDialog>("BrowseMunic");
                    QVERIFY(lookup);
                    // "santos" locates Santos, id 3, and Return selects it, so code becomes 3
                    // before the form is closed.
                    QTest::keyClicks(lookup->findChild<QTableView *>(), "santos");
                    QTest::keyClick(lookup->findChild<QTableView *>(), Qt::Key_Return);
                });
                QVERIFY(typeAndLeave(&view, "CODE", "77", Qt::Key_Return));
                view.close();
            },
            50);
        // run() returns only after the handler has closed the view.
        view.run();
        QCOMPARE(code, 3);
    }

    // The seller list takes no company: the other company's Bruno is listed, while inactive Carlos
    // is left out.
    void sellersAndPriceLists()
    {
        Vendedor seller;
        Shown<SellerBrowse> sellers(*store, seller);
        QStringList names;
        whenShown(
            [&] {
                names = column(sellers, 1);
                QCOMPARE(sellers.currentTab(), int(SellerBrowse::ByName));
                sellers.w.close(); // the window's own close box: cancelled
            },
            50);
        QCOMPARE(sellers.w.select(), Response::Cancelled);
        QCOMPARE(names, QStringList({"Ana Vendedora", "Bruno Outra Empresa"}));

        Pauta list;
        Shown<PriceListBrowse> lists(*store, list, kCompany);
        lists.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&lists.w));
        // Codes are shown padded to six digits. On the code tab only company 1's lists that are
        // not client-exclusive appear, which are codes 5 and 15.
        QCOMPARE(column(lists, 0), QStringList({"000005", "000015"}));
        QCOMPARE(cell(lists, 1, 2), QString()); // no validity dates: blank
        QCOMPARE(cell(lists, 0, 2), QString("01/01/2026"));
        lists.w.list()->setFocus();
        // The first digit moves focus to the code entry, so the second digit must be typed into
        // whatever now has focus.
        QTest::keyClicks(lists.w.list(), "1"); // goes to the code entry, where the rest is typed
        QTest::keyClicks(lists.w.focusWidget(), "2");
        QTest::keyClick(lists.w.focusWidget(), Qt::Key_Return);
        QCOMPARE(highlighted<Pauta>(*store, lists).codigo, 15); // the next code above 12
        // The code entry is reset to zeros after locating.
        QCOMPARE(lists.w.findChild<PicturedEdit *>("PAUTA:CODIGO")->text(), QString("000000"));
        lists.setCurrentTab(PriceListBrowse::ByDescription);
        // The description tab is not filtered in the same way: the exclusive list and the other
        // company's list both appear, sorted by description.
        QCOMPARE(column(lists, 4), QStringList({"Exclusiva Cliente", "Outra Empresa", "Pauta Norte", "Pauta Sul"}));
        lists.w.close();
    }

    // The balance shown is the configured balance plus the flex values of pending orders
    // (situation 1) and released orders (situation 2). Here that is 100 + (10 − 25) + 30 = 115;
    // the item of situation 3 is not counted.
    void flexBalanceWithPendingAndReleasedOrders()
    {
        FlexBalanceWindow w(*store, kCompany);
        QVERIFY(w.start());
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Consulta Saldo Flex"));
        QCOMPARE(shown(&w, "ZEVCFG:SALDO_FLEX"), QString("100,00"));
        QCOMPARE(shown(&w, "V:FLEX_OUTROS_DEB"), QString("-15,00")); // pending: +10 and -25
        QCOMPARE(shown(&w, "V:FLEX_OUTROS_CRE"), QString("30,00"));  // released; transmitted ignored
        QCOMPARE(shown(&w, "V:SALDO_FLEX"), QString("115,00"));
        // The label text includes two spaces before "(ZEV)", and the comparison is exact.
        QCOMPARE(w.panel()->label(w.model().indexOf("V:SALDO_FLEX"))->text(), QString("Saldo Flex  (ZEV):"));
        QVERIFY(w.findChild<QLineEdit *>("V:SALDO_FLEX")->font().pointSizeF()
                > w.findChild<QLineEdit *>("V:FLEX_OUTROS_CRE")->font().pointSizeF());
        // BUTTON1 closes the window, and QTRY waits for it to be hidden.
        w.findChild<QPushButton *>("BUTTON1")->click();
        QTRY_VERIFY(!w.isVisible());
    }

    void representativesStepAndBatchInsert()
    {
        Representante buffer;
        Shown<RepresentativeBrowse> w(*store, buffer, kCompany);
        w.w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w));
        w.w.list()->setFocus();
        // "m" locates the first name from M, which is Marcos because "Marc" sorts before "Mari";
        // typing "M" again steps to the next M name, Maria.
        QTest::keyClicks(w.w.list(), "m");
        QCOMPARE(highlighted<Representante>(*store, w).nome.value(), QString("Marcos"));
        QTest::keyClicks(w.w.list(), "M");
        QCOMPARE(highlighted<Representante>(*store, w).nome.value(), QString("Maria"));

        bool voarShown = false;
        QString title;
        // Insert opens the form in batch mode. Ctrl+A makes the VOAR button visible. OK saves the
        // row and clears the form for the next entry, and Cancel then ends the run.
        whenShown([&] {
            auto *form = modalWindow<FormView>("UpdateREPRE");
            QVERIFY(form);
            title = form->windowTitle();
            QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_A, Qt::ControlModifier);
            voarShown = form->findChild<QPushButton *>("VOAR")->isVisible();
            QVERIFY(typeAndLeave(form, "REP:NOME", "Novo Usuario", Qt::Key_Return));
            QVERIFY(typeAndLeave(form, "REP:ULT_PONTO_INSTALACAO", "E", Qt::Key_Return));
            form->okButton()->click();
            QTRY_COMPARE(form->findChild<PicturedEdit *>("REP:NOME")->text().trimmed(), QString());
            form->cancelButton()->click();
        });
        QTest::keyClick(w.w.list(), Qt::Key_Insert);
        QCOMPARE(title, QString("Novo Representante"));
        QVERIFY(voarShown);
        QCOMPARE(highlighted<Representante>(*store, w).nome.value(), QString("Novo Usuario"));
        // The four seeded rows plus the one inserted; the highlight moves to the new row.
        QCOMPARE(w.rows()->rowCount(), 5);
        w.w.close();
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests require.
QTEST_MAIN(TestCatalogueWindows)
#include "tst_catalogue_windows.moc"
