// Rules of the catalogue without windows: which products the list shows,
// prices of a chosen price list, the price of one unit of a pack, the flex
// balance, and the file VOAR.SYS.
#include "catalogue/flex_balance.h"
#include "catalogue/product_rules.h"
#include "catalogue/voar_file.h"
#include "temp_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zev;
using namespace zev::store;
using namespace zev::catalogue;

namespace {

// Every string passed in the tests is a valid decimal, so fromString's result is dereferenced
// without a check.
Decimal dec(const char *s)
{
    return *Decimal::fromString(s);
}

// The product ids the filter lets through, in name order.
QList<int> productIds(Database &db, const ProductFilter &f)
{
    Table<Produto> t(db);
    // The filter's SQL and its arguments stay separate, which is why the quotes row matches
    // nothing instead of changing the query.
    t.setFilter(f.sql, f.args);
    // KEYNOME makes next() walk the rows in name order, giving the order each test row expects.
    t.set(Produto::KEYNOME);
    QList<int> ids;
    // next() returns something other than NoError once the rows run out, ending the loop.
    while (t.next() == NoError)
        ids << t.rec.id;
    return ids;
}

} // namespace

// One TempStore serves every slot except flexBalance, which builds its own per row.
class TestCatalogueRules : public QObject {
    Q_OBJECT
    TempStore store;

private slots:
    void initTestCase()
    {
        // Company 1 has five products, one inactive and one with an accented name; company 2 has
        // one. List 50 (code 5) belongs to company 1 and prices only product 1; list 51 (code 6)
        // belongs to company 2.
        QCOMPARE(store.db->exec("INSERT INTO produto(id, id_empresa, codigo, nome, ativo, preco, prec2, prec3) VALUES "
                                "(1, 1, 'A1', 'Parafuso ABC sextavado', 1, '10.0000', '11.0000', '12.0000'),"
                                "(2, 1, 'A2', 'Porca abc', 1, '5.0000', '0', '0'),"
                                "(3, 1, 'A3', 'Arruela aXbXc', 1, '1.0000', '0', '0'),"
                                "(4, 1, 'A4', 'Broca ABC inativa', 0, '7.0000', '0', '0'),"
                                "(5, 2, 'A1', 'Parafuso ABC outra empresa', 1, '9.0000', '0', '0'),"
                                "(6, 1, 'A6', 'Lâmina JOÃO', 1, '3.0000', '0', '0');"
                                "INSERT INTO pauta(id, id_empresa, codigo, descricao) VALUES (50, 1, 5, 'Pauta Sul'),"
                                "(51, 2, 6, 'Pauta de outra empresa');"
                                "INSERT INTO pauxpro(id_pauta, id_prod, preco1, preco2, preco3) VALUES "
                                "(50, 1, '8.5000', '8.6000', '8.7000')"),
                 NoError);
    }

    void productsTheListShows_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("contains");
        QTest::addColumn<QList<int>>("ids");
        // Situation 1 keeps active products, 0 inactive ones, 2 both. Name order is Arruela (3),
        // Broca (4), Lâmina (6), Parafuso (1), Porca (2).
        QTest::newRow("active of the company") << 1 << 1 << "" << QList<int>{3, 6, 1, 2};
        QTest::newRow("inactive") << 0 << 1 << "" << QList<int>{4};
        QTest::newRow("all") << 2 << 1 << "" << QList<int>{3, 4, 6, 1, 2};
        QTest::newRow("other company") << 1 << 2 << "" << QList<int>{5};
        // "abc" matches Parafuso ABC and Porca abc regardless of case; Arruela aXbXc does not, and
        // the inactive Broca ABC only appears with situation 2.
        QTest::newRow("contains, any case") << 1 << 1 << "abc" << QList<int>{1, 2};
        QTest::newRow("contains, all situations") << 2 << 1 << "aBc" << QList<int>{4, 1, 2};
        QTest::newRow("accented letters fold too") << 1 << 1 << "joão" << QList<int>{6};
        QTest::newRow("trailing blanks do not count") << 1 << 1 << "porca   " << QList<int>{2};
        QTest::newRow("nothing contains it") << 1 << 1 << "xyz" << QList<int>{};
        QTest::newRow("quotes are text") << 1 << 1 << "a' OR '1'='1" << QList<int>{};
    }
    void productsTheListShows()
    {
        QFETCH(int, situation);
        QFETCH(int, company);
        QFETCH(QString, contains);
        QFETCH(QList<int>, ids);
        QCOMPARE(productIds(*store, productFilter(uint8_t(situation), company, contains)), ids);
    }

    void singleUnitPrice_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("unit");
        // Unit price is price divided by pack, kept to four places: 30/12 = 2.5000 and 10/3 =
        // 3.3333; a pack of zero or below leaves the price as it is.
        QTest::newRow("pack of 12") << "30"
                                    << "12"
                                    << "2.5000";
        QTest::newRow("no pack") << "30"
                                 << "0"
                                 << "30.0000";
        QTest::newRow("negative pack counts as none") << "30"
                                                      << "-2"
                                                      << "30.0000";
        QTest::newRow("rounded to 4 places") << "10"
                                             << "3"
                                             << "3.3333";
        // 0.0002/4 = 0.00005, which rounds up to 0.0001 rather than down to zero.
        QTest::newRow("half away from zero") << "0.0002"
                                             << "4"
                                             << "0.0001";
        // The pack may be fractional: 9/1.5 = 6.0000.
        QTest::newRow("fractional pack") << "9"
                                         << "1.5"
                                         << "6.0000";
    }
    void singleUnitPrice()
    {
        QFETCH(QString, price);
        QFETCH(QString, pack);
        QFETCH(QString, unit);
        const Dec<15, 4> u =
            catalogue::singleUnitPrice(dec(price.toLatin1().constData()), dec(pack.toLatin1().constData()));
        QCOMPARE(QString::fromStdString(u.value().toString(4)), unit);
    }

    void pricesOfAChosenList_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("prices");
        // Code 0 chooses no list and the product keeps its own three prices; code 6 exists only
        // for company 2, so company 1 does not find it.
        QTest::newRow("own prices") << 1 << 0 << 1 << false << "10.0000 11.0000 12.0000";
        QTest::newRow("the list's prices") << 1 << 5 << 1 << true << "8.5000 8.6000 8.7000";
        // Once a list is chosen, a product missing from it gets zero in all three prices instead
        // of its own.
        QTest::newRow("missing from the list: 0") << 1 << 5 << 2 << true << "0.0000 0.0000 0.0000";
        QTest::newRow("unknown list: own prices") << 1 << 99 << 1 << false << "10.0000 11.0000 12.0000";
        QTest::newRow("another company's list is not found") << 1 << 6 << 1 << false << "10.0000 11.0000 12.0000";
    }
    void pricesOfAChosenList()
    {
        QFETCH(int, company);
        QFETCH(int, code);
        QFETCH(int, product);
        QFETCH(bool, chosen);
        QFETCH(QString, prices);
        ListPrices list(*store);
        QCOMPARE(list.choose(company, code), chosen);
        // priceList's descricao is empty exactly when no list was chosen.
        QCOMPARE(list.priceList().descricao.isEmpty(), !chosen);
        Table<Produto> p(*store);
        p.rec.id = product;
        p.rec.id_empresa = 1;
        QCOMPARE(p.get(Produto::KEYID), NoError);
        const ListPrices::Prices shown = list.of(p.rec);
        QCOMPARE(QStringList({QString::fromStdString(shown.preco.value().toString(4)),
                              QString::fromStdString(shown.prec2.value().toString(4)),
                              QString::fromStdString(shown.prec3.value().toString(4))})
                     .join(' '),
                 prices);
        // list.of leaves the product record unchanged; product 1 costs 10 and product 2 costs 5.
        QCOMPARE(p.rec.preco.value(), dec(product == 1 ? "10" : "5")); // the product keeps its own prices
    }

    void flexBalance_data()
    {
        QTest::addColumn<QString>("orders");   // INSERTs of vendas and vendas_i
        QTest::addColumn<bool>("config");      // a zevcfg row with 100,00 for company 1
        QTest::addColumn<QString>("expected"); // debit credit balance
        // Debit sums vl_flex of pending flex orders (situa 1), credit sums released ones (situa
        // 2), and balance is saldo_flex plus both: 100 + (10 - 25) = 85.00.
        QTest::newRow("no open orders") << "" << true << "0.00 0.00 100.00";
        QTest::newRow("pending order +10 and -25 is a debit of -15")
            << "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 1, 1);"
               "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '10.00'), (2, 1, 2, "
               "'-25.00')"
            << true << "-15.00 0.00 85.00";
        QTest::newRow("released order with positive flex is a credit")
            << "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 2, 1);"
               "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '12.50')"
            << true << "0.00 12.50 112.50";
        // Orders count whatever their company, but only company 1's saldo_flex of 100 enters: 100
        // - 5 + 20 = 115.00.
        QTest::newRow("pending and released, any company")
            << "INSERT INTO vendas(id, situa, ped_flex, id_empresa) VALUES (1, 1, 1, 1), (2, 2, 1, 7);"
               "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '-5.00'), (2, 2, 1, "
               "'20.00')"
            << true << "-5.00 20.00 115.00";
        QTest::newRow("not a flex order: nothing")
            << "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 1, 0);"
               "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '-40.00')"
            << true << "0.00 0.00 100.00";
        QTest::newRow("zero flex counts as a debit of 0")
            << "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 1, 1)" << true << "0.00 0.00 100.00";
        QTest::newRow("transmitted and cancelled are ignored")
            << "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 3, 1), (2, 4, 1);"
               "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '-40.00'), (2, 2, 1, "
               "'-40.00')"
            << true << "0.00 0.00 100.00";
        // Without a zevcfg row the starting saldo is zero: -7.25 + 3.00 = -4.25.
        QTest::newRow("without a configuration row: the orders only")
            << "INSERT INTO vendas(id, situa, ped_flex) VALUES (1, 1, 1), (2, 2, 1);"
               "INSERT INTO vendas_i(id_vendasi, id_venda, produ, vl_flex) VALUES (1, 1, 1, '-7.25'), (2, 2, 1, "
               "'3.00')"
            << false << "-7.25 3.00 -4.25";
    }
    void flexBalance()
    {
        QFETCH(QString, orders);
        QFETCH(bool, config);
        QFETCH(QString, expected);
        // A fresh store per row, since every row inserts order ids starting at 1.
        TempStore s;
        if (!orders.isEmpty())
            QCOMPARE(s.db->exec(orders), NoError);
        if (config)
            QCOMPARE(s.db->exec("INSERT INTO zevcfg(id_empresa, saldo_flex) VALUES (1, '100.00'), (2, '999.00')"),
                     NoError);
        const FlexBalance b = catalogue::flexBalance(*s, 1);
        auto t = [](const Dec<15, 2> &d) { return QString::fromStdString(d.value().toString(2)); };
        QCOMPARE(QStringList({t(b.debit), t(b.credit), t(b.balance)}).join(' '), expected);
    }

    void voarFileIsWholeAndPrivate()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(writeVoarFile(dir.path(), 4500001, &error));
        QFile f(dir.filePath("VOAR.SYS"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The number is written left-aligned and space-filled to 20 characters: 7 digits plus 13
        // blanks.
        QCOMPARE(f.readAll(), QByteArray("4500001             "));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(f.fileName()).constData(), &st), 0);
        // Only the owner may read or write the file.
        QCOMPARE(st.st_mode & 0777, 0600u);
        // Written anew, never appended.
        QVERIFY(writeVoarFile(dir.path(), 12, &error));
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A shorter number leaves no trace of the longer one: "12" plus 18 blanks.
        QCOMPARE(f.readAll(), QByteArray("12                  "));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1); // no temporary file left
    }

    void voarFileThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QString error;
        // A folder that does not exist.
        QVERIFY(!writeVoarFile(dir.filePath("nenhuma/pasta"), 1, &error));
        // The error text starts with a fixed sentence, whatever the cause.
        QVERIFY2(error.startsWith("Não foi possível gravar o arquivo "), qPrintable(error));
        // A name taken by a folder: nothing is written, no temporary file stays.
        QVERIFY(QDir(dir.path()).mkdir("VOAR.SYS"));
        QVERIFY(!writeVoarFile(dir.path(), 1, &error));
        QVERIFY(QFileInfo(dir.filePath("VOAR.SYS")).isDir());
        // QDir::Hidden is included so a dot-named temporary file would also be counted.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    void voarFileKeptWhenTheFolderIsReadOnly()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        QTemporaryDir dir;
        QString error;
        QVERIFY(writeVoarFile(dir.path(), 1, &error));
        // Read and search only: no file can be created in the folder while writing is tried.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool written = writeVoarFile(dir.path(), 999, &error);
        // Write permission comes back before any check, so a failing QVERIFY cannot leave a folder
        // QTemporaryDir is unable to delete.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!written);
        QFile f(dir.filePath("VOAR.SYS"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The failed write left the earlier content intact.
        QCOMPARE(f.readAll(), QByteArray("1                   "));
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestCatalogueRules)
#include "tst_catalogue_rules.moc"
