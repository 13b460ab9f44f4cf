// The representative form through its form model, without widgets: the
// installation point, the reformatted CEP and CNPJ, the sellers linked at
// once, batch insert, the title, the hidden "Voar" button.
#include "catalogue/representative_form.h"
#include "common/config_files.h"
#include "scripted_lookups.h"
#include "scripted_presenter.h"
#include "temp_store.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::catalogue;

namespace {

// Company passed to the form; seller 4, seeded under company 9, lies outside it.
constexpr int32_t kCompany = 1;

// The seller lookup answered from a script.
struct SellerLookup : ScriptedLookups {
    // Code the scripted seller lookup writes into the caller's record; 0 makes the lookup report
    // cancelled and writes nothing useful.
    int32_t chosen = 0; // 0: cancelled
    SellerLookup()
    {
        sellers = [this](Vendedor &v) {
            v.codigo = chosen;
            return chosen != 0;
        };
    }
};

// Each test builds its own fixture, so a fresh store and fresh message and lookup records keep
// written rows from leaking between tests. Members are built in declaration order, which lets rep
// use *s. Seller 10 is free, 11 is linked to representative 2, 12 to representative 1, and 13
// belongs to company 9.
struct Fixture {
    TempStore s;
    QTemporaryDir voar;
    ScriptedPresenter p;
    SellerLookup lookups;
    Table<Representante> rep{*s};
    Fixture()
    {
        QCOMPARE(s.db->exec("INSERT INTO representante(id, nome, tipo, ult_ponto_instalacao) VALUES "
                            "(1, 'Rep Um', 'R', 'A'), (2, 'Rep Dois', 'R', 'B'), (3, 'Super Tres', 'S', 'C');"
                            "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome, ativo, id_representante, "
                            "sit_atual) VALUES (1, 1, 10, 'Livre', 1, 0, 0), (2, 1, 11, 'Do Dois', 1, 2, 0),"
                            "(3, 1, 12, 'Do Um', 1, 1, 0), (4, 9, 13, 'Outra Empresa', 1, 0, 0)"),
                 NoError);
    }
    // With an id, the representative is read into rep.rec first; null is returned when it is
    // missing or when the form model refuses to open. The lookups are set before open() so that
    // the form opened has them.
    std::unique_ptr<RepresentativeForm> open(Request r, int id = 0)
    {
        rep.clear();
        if (id) {
            rep.rec.id = uint8_t(id);
            if (!rep.get(Representante::KEYID))
                return nullptr;
        }
        auto f = std::make_unique<RepresentativeForm>(rep, r, kCompany, &p, voar.path());
        f->model().setLookups(&lookups);
        if (!f->model().open())
            return nullptr;
        return f;
    }
    // Positions on the code key and reads the next seller; a default Vendedor comes back when
    // next() finds none.
    Vendedor seller(int code)
    {
        Table<Vendedor> v(*s);
        v.rec.codigo = code;
        v.setFrom(Vendedor::KEYCODIGO);
        return v.next() ? v.rec : Vendedor{};
    }
    // Messages are flattened to "caption: text", which is the form the expected lists use.
    QStringList texts() const
    {
        QStringList out;
        for (const Message &m : p.shown)
            out << m.caption + ": " + m.text;
        return out;
    }
};

} // namespace

class TestRepresentativeForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Rows A, E and J are accepted, while K, lower-case a and a digit are refused.
    void installationPoint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("A") << "A" << true;
        QTest::newRow("J") << "J" << true;
        QTest::newRow("E") << "E" << true;
        QTest::newRow("K") << "K" << false;
        QTest::newRow("lower-case a") << "a" << false;
        QTest::newRow("a digit") << "1" << false;
    }
    void installationPoint()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        QCOMPARE(f->model().type("REP:ULT_PONTO_INSTALACAO", typed), accepted);
        QCOMPARE(fx.texts(), accepted ? QStringList()
                                      : QStringList({"Verifique: Ponto de Instalação tem que estar entre \"A\" e "
                                                     "\"J\"!"}));
        // After a refusal, focus is returned to the installation-point field.
        if (!accepted)
            QCOMPARE(f->model().focusField(), f->model().indexOf("REP:ULT_PONTO_INSTALACAO"));
    }

    // Insert mode writes a primed row on open. Without an installation point, OK shows one
    // "Verifique" message and keeps the form open, and cancelling then removes the primed row.
    void blankInstallationPointStopsTheSave()
    {
        Fixture fx;
        auto f = fx.open(Request::Insert);
        QVERIFY(f);
        f->model().type("REP:NOME", "Sem Ponto");
        QVERIFY(!f->model().ok());
        QCOMPARE(fx.p.shown.size(), 1);
        QCOMPARE(fx.p.shown[0].caption, QString("Verifique"));
        QVERIFY(!f->model().closed());
        f->model().cancel();
        QCOMPARE(countRows(*fx.s, "SELECT count(*) FROM representante"), 3); // the primed row went
    }

    // CEP: exactly 8 digits get a dash after the fifth; 7 digits or already punctuated text are
    // kept. CNPJ: 14 digits are grouped as 2.3.3/4-2 with no check-digit test, and 11 digits are
    // kept as typed.
    void addressReformatted_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CEP of 8") << "REP:CEP"
                                  << "01310100"
                                  << "01310-100";
        QTest::newRow("CEP of 7 kept") << "REP:CEP"
                                       << "1310100"
                                       << "1310100";
        QTest::newRow("CEP already punctuated") << "REP:CEP"
                                                << "01310-100"
                                                << "01310-100";
        QTest::newRow("CNPJ of 14") << "REP:CGC"
                                    << "11222333000181"
                                    << "11.222.333/0001-81";
        QTest::newRow("CNPJ not checked") << "REP:CGC"
                                          << "11222333000199"
                                          << "11.222.333/0001-99";
        QTest::newRow("CPF of 11 kept") << "REP:CGC"
                                        << "52998224725"
                                        << "52998224725";
    }
    void addressReformatted()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        QVERIFY(f->model().type(field, typed));
        QCOMPARE(f->model().text(f->model().indexOf(field)), stored);
        QVERIFY(fx.p.shown.isEmpty());
    }

    void linkingSellers_data()
    {
        QTest::addColumn<int>("rep");
        QTest::addColumn<int>("code");
        // After the press, the expected link shows whether the seller moved to this representative
        // or stayed where it was.
        QTest::addColumn<int>("linkedTo"); // VEN:ID_REPRESENTANTE afterwards
        QTest::addColumn<int>("sitAtual");
        QTest::addColumn<QString>("message");
        // Each row expects a linked seller to have sit_atual 1 and a seller already linked
        // elsewhere to keep 0 with a warning. The other company's seller is still found by its
        // code and linked.
        QTest::newRow("a free seller") << 1 << 10 << 1 << 1 << "";
        QTest::newRow("linked to another representative")
            << 1 << 11 << 2 << 0 << "Aviso: Este vendedor já está vinculado a outro representante.";
        QTest::newRow("already its own: no change") << 1 << 12 << 1 << 1 << "";
        QTest::newRow("another company's seller by its code") << 1 << 13 << 1 << 1 << "";
    }
    void linkingSellers()
    {
        QFETCH(int, rep);
        QFETCH(int, code);
        QFETCH(int, linkedTo);
        QFETCH(int, sitAtual);
        QFETCH(QString, message);
        Fixture fx;
        auto f = fx.open(Request::Change, rep);
        QVERIFY(f);
        const int before = f->sellers().count();
        f->sellerCode = code;
        QVERIFY(f->model().press(f->model().indexOf("ADICIONAR")));
        QCOMPARE(fx.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(int(fx.seller(code).id_representante), linkedTo);
        QCOMPARE(int(fx.seller(code).sit_atual), sitAtual);
        // The list grows only when the seller ends up linked to this representative and was not
        // already linked (code 12 was).
        QCOMPARE(f->sellers().count(), before + (linkedTo == rep && code != 12 ? 1 : 0));
        // On success the entry is cleared to 0; after the warning the typed code stays.
        QCOMPARE(f->sellerCode, message.isEmpty() ? 0 : code);
        // Written at once: cancelling the form keeps it.
        QVERIFY(f->model().cancel());
        QCOMPARE(int(fx.seller(code).id_representante), linkedTo);
    }

    void removingASellerIsKeptWhenTheFormIsCancelled()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        QCOMPARE(f->sellers().count(), 1);
        f->sellers().setCurrent(0);
        QVERIFY(f->model().press(f->model().indexOf("REMOVER")));
        QCOMPARE(f->sellers().count(), 0);
        QVERIFY(f->model().cancel());
        // Removal writes at once: the seller is unlinked with sit_atual 1, and the cancel that
        // follows does not undo it.
        QCOMPARE(int(fx.seller(12).id_representante), 0);
        QCOMPARE(int(fx.seller(12).sit_atual), 1);
    }

    void aMissingSellerOpensTheSellerList()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        // 77 matches no seller, so the seller list is opened. With chosen at 0 it reports
        // cancelled, and the entry is refused.
        QVERIFY(!f->model().type("ID_VENDE", "77")); // cancelled: the focus stays
        QCOMPARE(fx.lookups.opened, QStringList({"seller"}));
        fx.lookups.chosen = 10;
        // 0 also opens the list; this time it answers code 10, which becomes sellerCode.
        QVERIFY(f->model().type("ID_VENDE", "0"));
        QCOMPARE(f->sellerCode, 10);
        QVERIFY(f->model().type("ID_VENDE", "11")); // found: no list
        QCOMPARE(fx.lookups.opened.size(), 2);
    }

    // Representative 3 is a supervisor: its sellers go into supxven instead of the seller's own
    // link. Code 10 is added, code 11 gives the one warning, and code 55 is still accepted by the
    // press but adds nothing and shows no message.
    void supervisorsSellers()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 3);
        QVERIFY(f);
        QVERIFY(!f->model().visible(f->model().indexOf("ID_VENDE")));
        QVERIFY(f->model().visible(f->model().indexOf("ID_VENDE2")));
        f->supervisedCode = 10;
        QVERIFY(f->model().press(f->model().indexOf("ADICIONAR2")));
        f->supervisedCode = 11; // linked to representative 2
        QVERIFY(f->model().press(f->model().indexOf("ADICIONAR2")));
        f->supervisedCode = 55; // no such seller
        QVERIFY(f->model().press(f->model().indexOf("ADICIONAR2")));
        QCOMPARE(fx.texts(), QStringList({"Aviso: Este vendedor já está vinculado a outro Supervisor."}));
        QCOMPARE(countRows(*fx.s, "SELECT count(*) FROM supxven WHERE id_supervisor = 3"), 1);
        QCOMPARE(f->supervised().count(), 1);
        const auto row = f->supervised().rows()->index(0, 1);
        // The supervised list shows the seller's name in column 1.
        QCOMPARE(row.data(Qt::DisplayRole).toString(), QString("Livre"));
        f->supervised().setCurrent(0);
        QVERIFY(f->model().press(f->model().indexOf("REMOVER2")));
        QCOMPARE(countRows(*fx.s, "SELECT count(*) FROM supxven"), 0);
    }

    void typeSwitchesTheSellerTab()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        QVERIFY(f->model().pageVisible(RepresentativeForm::RepresentativeSellers));
        QVERIFY(!f->model().pageVisible(RepresentativeForm::SupervisorSellers));
        // Choice index 1 of REP:TIPO turns the record into a supervisor, which swaps the visible
        // seller page.
        QVERIFY(f->model().choose(f->model().indexOf("REP:TIPO"), 1));
        QVERIFY(!f->model().pageVisible(RepresentativeForm::RepresentativeSellers));
        QVERIFY(f->model().pageVisible(RepresentativeForm::SupervisorSellers));
    }

    // Insert primes the next id (4 here, above the three seeded ones), type R and cd_preco 2. Each
    // OK saves and primes the next with the type kept and the name blank; the final cancel drops
    // only the primed row.
    void batchInsertPrimesTheNext()
    {
        Fixture fx;
        auto f = fx.open(Request::Insert);
        QVERIFY(f);
        QCOMPARE(f->model().title(), QString("Novo Representante"));
        QCOMPARE(fx.rep.rec.id, 4);
        QCOMPARE(fx.rep.rec.tipo.value(), QString("R"));
        QCOMPARE(fx.rep.rec.cd_preco, 2);
        f->model().type("REP:NOME", "Novo Rep");
        f->model().type("REP:ULT_PONTO_INSTALACAO", "D");
        QVERIFY(f->model().ok());
        QVERIFY(!f->model().closed()); // the next one is offered
        QCOMPARE(fx.rep.rec.id, 5);
        QCOMPARE(fx.rep.rec.tipo.value(), QString("R"));
        QCOMPARE(fx.rep.rec.nome.value(), QString());
        QVERIFY(f->model().cancel());
        // One row was saved, so the run counts as Completed even though it ended with Cancel.
        QCOMPARE(f->model().response(), Response::Completed);
        QCOMPARE(fx.rep.rec.nome.value(), QString("Novo Rep")); // the last one saved
        QCOMPARE(countRows(*fx.s, "SELECT count(*) FROM representante"), 4);
    }

    void duplicateIdIsRefused()
    {
        Fixture fx;
        auto f = fx.open(Request::Insert);
        QVERIFY(f);
        // Id 2 already exists, so the save is refused with a message naming the id field, and
        // focus goes to field index 0.
        f->model().type("REP:ID", "2");
        f->model().type("REP:ULT_PONTO_INSTALACAO", "A");
        QVERIFY(!f->model().ok());
        QCOMPARE(fx.p.shown.size(), 1);
        QVERIFY2(fx.p.shown[0].text.contains("Identificador"), qPrintable(fx.p.shown[0].text));
        QCOMPARE(f->model().focusField(), 0);
        f->model().cancel();
        QCOMPARE(countRows(*fx.s, "SELECT count(*) FROM representante"), 3);
    }

    void changeTitleAndTwoWindowsOnOneRow()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 2);
        QVERIFY(f);
        QCOMPARE(f->model().title(), QString("Editar Representate"));
        // Another writer changes the row and bumps _ver, so the version the form loaded is stale.
        QCOMPARE(fx.s.db->exec("UPDATE representante SET nome = 'Outra estação', _ver = _ver + 1 WHERE id = 2"),
                 NoError);
        f->model().type("REP:NOME", "Minha mudança");
        // The first OK is refused with one message, and the stored row is reloaded into rep.rec;
        // after that the versions agree, so the second OK goes through.
        QVERIFY(!f->model().ok()); // warning 38: the fresh row is shown
        QCOMPARE(fx.p.shown.size(), 1);
        QCOMPARE(fx.rep.rec.nome.value(), QString("Outra estação"));
        QVERIFY(f->model().ok()); // nothing changed since: closes
    }

    void voarIsHiddenUntilUnlocked()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        // Until unlockVoar(), the button is hidden, a press is refused and no file is written.
        const int voar = f->model().indexOf("VOAR");
        QVERIFY(!f->model().visible(voar));
        QVERIFY(!f->model().press(voar));
        QVERIFY(!QFile::exists(fx.voar.filePath("VOAR.SYS")));
        f->unlockVoar();
        QVERIFY(f->model().visible(voar));
        // Once unlocked, the press writes VOAR.SYS into the folder given to the form; the file is
        // checked for a size of 20 bytes, and no message is shown.
        QVERIFY(f->model().press(voar));
        QFile file(fx.voar.filePath("VOAR.SYS"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 20);
        QVERIFY(fx.p.shown.isEmpty());
    }

    void passwordEchoesAsDots()
    {
        Fixture fx;
        auto f = fx.open(Request::Change, 1);
        QVERIFY(f);
        // The password field is flagged secret, which is how the form marks it for masked echo.
        QVERIFY(f->model().field(f->model().indexOf("REP:SENHA")).secret);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRepresentativeForm)
#include "tst_representative_form.moc"
