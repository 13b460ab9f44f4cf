// The downloads of the configuration, the company, the seller, the order
// types, the payment methods, the receivables and the back-office orders, by
// real runs against the test cluster, in both flavours.
#include "run_fixture.h"

#include "common/picture.h"
#include "common/stddate.h"
#include "sync/sql_helpers.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// A fresh copy of a flavour's demo data and a representative's computer for
// seller 12 (or another code) of a company.
struct Setup : RunSetup {
    // `create` false: another computer of the database's seller.
    Setup(const QString &db, const QString &f, int32_t company = 1, int32_t code = 12, bool create = true)
        : RunSetup(db, company, code), flavour(f)
    {
        // With `create` false nothing is called and ok is simply true, so a second Setup can share
        // a database another Setup made; with true, ok holds whether central::createDatabase built
        // the fresh copy from flavour f, and each test checks ok before it touches anything.
        ok = !create || central::createDatabase(db, f);
    }
    // The flavour the copy was made from, kept for the tests that branch on it.
    QString flavour;
    bool ok = false;

    // Runs a statement on the central database and, on failure, prints the statement with the
    // server's error as a warning, so a failing QVERIFY(s.server(...)) shows which statement was
    // refused and why.
    bool server(const QString &sql)
    {
        QString error;
        const bool done = central::exec(database, sql, &error);
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return done;
    }
    QString value(const QString &sql) { return central::value(database, sql); }
    // The rows of a query, each one its columns joined by '|'.
    QStringList serverRows(const QString &sql)
    {
        // Each call opens its own ODBC connection from the database's settings, so these reads do
        // not depend on any connection the run itself keeps.
        OdbcConnection c;
        c.open(central::settings(database));
        OdbcStatement s(c);
        QStringList rows;
        // A refused query gives a one-element list holding the error message, so a comparison with
        // expected rows fails and prints the message instead of passing on two empty lists.
        if (!s.execute(sql))
            return {s.error().message};
        while (s.fetch() == OdbcStatement::Fetch::Row)
            rows << s.row().join(u'|');
        return rows;
    }
    QStringList localRows(const QString &sql)
    {
        // Reads the representative's local store, the one the run writes, through the same
        // database object the fixture owns.
        Stmt st = store.db->prepare(sql);
        QStringList rows;
        while (st.row()) {
            QStringList columns;
            // Every column is read as text, so local and server rows compare as the strings both
            // sides print, for example "42.00" on both sides for a two-decimal amount.
            for (int i = 0; i < st.columnCount(); ++i)
                columns << st.text(i);
            rows << columns.join(u'|');
        }
        return rows;
    }
    // Only the first row's text, or an empty string when the query has no rows, because
    // QStringList::value returns a default string for a missing index.
    QString local(const QString &sql) { return localRows(sql).value(0); }
    // Every row of a local table, field by field.
    QString dump(const TableDef &def)
    {
        // Each field goes through coalesce because one NULL would make the whole SQL ||
        // concatenation NULL; the '~' also tells a NULL apart from empty text in the dump.
        QStringList columns;
        for (const FieldDesc &f : def.fields)
            columns << QStringLiteral("coalesce(%1,'~')").arg(QString::fromLatin1(f.name));
        // Ordered by the first field, so two dumps of the same rows compare equal whatever order
        // they were written in.
        return localRows("SELECT " + columns.join(QStringLiteral(" || '|' || ")) + " FROM " + def.label + " ORDER BY 1")
            .join(u'\n');
    }
    // Matches a whole log line exactly, not a part of one.
    bool logged(const QString &text) const { return recorder.logs.contains(text); }
    QString lastServerLog()
    {
        // The newest line the run wrote to the server's log table, by descending id, for the tests
        // that check how a run ended.
        return value("SELECT descricao FROM gestao.log WHERE nome_cpd = 'ZEV' ORDER BY id_log DESC LIMIT 1");
    }
    bool localExec(const QString &sql) { return store.db->exec(sql).ok(); }
};

// Data function for the tests that vary only the flavour: one row per flavour in a column named
// "flavour".
void flavours()
{
    QTest::addColumn<QString>("flavour");
    QTest::newRow("sig") << "sig";
    QTest::newRow("orvane") << "orvane";
}

// The 22 columns of the configuration row and the fields they go to.
const char *const kConfigColumns[][2] = {
    {"id_tes_dentro", "id_tes_dentro"},
    {"id_tes_dentro_cf", "id_tes_dentro_cf"},
    {"id_tes_dentro_rv", "id_tes_dentro_rv"},
    {"id_tes_dentro_cf_rv", "id_tes_dentro_cf_rv"},
    {"id_tes_fora", "id_tes_fora"},
    {"id_tes_fora_cf", "id_tes_fora_cf"},
    {"id_tes_fora_rv", "id_tes_fora_rv"},
    {"id_tes_fora_cf_rv", "id_tes_fora_cf_rv"},
    {"preco_com_ipi", "preco_com_ipi"},
    {"dias_bloqueio", "dias_bloqueio"},
    {"cod_pauta1", "cod_pauta1"},
    {"cod_pauta2", "cod_pauta2"},
    {"cod_pauta3", "cod_pauta3"},
    {"ativar_prod_pauta", "ativar_prod_pauta"},
    {"preco_padrao", "preco_padrao"},
    {"bloq_preco_pedido", "bloqueios1"},
    {"origem_descmax", "origem_descmax"},
    {"ativa_rel_com", "ativa_rel_com"},
    {"tp_estoque", "tp_estoque"},
    {"bloq_relatorios", "bloq_relatorios"},
    {"bloq_volumes", "bloq_volumes"},
    {"bloq_frete", "bloq_frete"},
};

// Reads a configuration field as text through the table definition, by its local name, so the 22
// columns of different C++ types can be compared in one loop.
QString configField(const ZevCfg &c, const char *field)
{
    return fieldText(ZevCfg::def(), &c, ZevCfg::def().fieldIndex(field));
}

} // namespace

// Each private slot is one test against the central server; a slot named with _data fills the rows
// its namesake runs once per row, each on a newly created copy of the demo data.
class TestDownloadsConfig : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so what REQUIRE_CENTRAL checks holds for every test of the
    // class.
    void initTestCase() { REQUIRE_CENTRAL(); }

    // --- configuration

    void configurationColumns_data()
    {
        // Four rows: each flavour once with values in every column and once with every column
        // NULL.
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<bool>("nulls");
        for (const char *f : {"sig", "orvane"}) {
            QTest::addRow("%s values", f) << QString(f) << false;
            QTest::addRow("%s NULLs", f) << QString(f) << true;
        }
    }
    void configurationColumns()
    {
        QFETCH(QString, flavour);
        QFETCH(bool, nulls);
        Setup s("zd_config", flavour);
        QVERIFY(s.ok);
        QStringList sets, expected;
        // Builds the SET list and the expected texts together, index by index with kConfigColumns.
        for (int i = 0; i < 22; ++i) {
            const QString column = kConfigColumns[i][0];
            const bool text = column == "origem_descmax" || column == "tp_estoque" || column == "bloq_relatorios"
                              || column == "bloq_volumes";
            // Text columns get a letter, numeric ones their position plus one; for example
            // origem_descmax at index 16 gets 'K' + 6, which is 'Q', and dias_bloqueio at index 9
            // gets 10.
            const QString value = text ? QString(QChar(u'K' + i % 10)) : QString::number(i + 1);
            // sqlTexto quotes the letter as SQL text; with nulls every column is set to NULL
            // whatever its type.
            sets << column + u'=' + (nulls ? QStringLiteral("NULL") : text ? sqlTexto(value) : value);
            // A NULL arrives as empty text in a text field and as 0 in a numeric one.
            expected << (nulls ? (text ? QString() : QStringLiteral("0")) : value);
        }
        QVERIFY(s.server("UPDATE gestao.zevcfg SET " + sets.join(", ") + " WHERE id_empresa=1"));
        // The communication days of the key/value settings would replace column 10.
        QVERIFY(s.server("DELETE FROM gestao.zevconfig WHERE nome='Dias Bloqueio Comunicação'"));
        // The seller on the server may not use flex while the local configuration says it may and
        // holds a balance of 99; the checks below expect the server's 0 and a zero balance after
        // the run.
        QVERIFY(s.server("UPDATE gestao.vendedor SET permitir_flex=0 WHERE codigo=12"));
        s.setConfig([](ZevCfg &c) {
            c.saldo_flex = Decimal(99);
            c.permitir_flex = 1;
        });
        // A Parcial run is enough to bring the configuration.
        QVERIFY(s.run(RunType::Parcial));
        const ZevCfg c = s.config();
        for (int i = 0; i < 22; ++i)
            QCOMPARE(configField(c, kConfigColumns[i][1]), expected[i]);
        // The run writes which flavour the server is into sistema.
        QCOMPARE(c.sistema.value(), flavour);
        QCOMPARE(c.permitir_flex, uint8_t(0));
        QVERIFY(c.saldo_flex.isZero());
        // The connection settings are the representative's own.
        QCOMPARE(c.bd_nome.value(), s.database);
        QCOMPARE(c.cod_vendedor, 12);
        // mid(indexOf, 2) takes the step's first log line and the line right after it, so the
        // count line must follow the start line directly.
        QCOMPARE(s.recorder.logs.mid(s.recorder.logs.indexOf("Atualizando Configurações do ZEV..."), 2),
                 QStringList({"Atualizando Configurações do ZEV...", "Atualizada 1 Configuração..."}));
        QVERIFY(s.recorder.actions.contains("Atualizando Configuração da Empresa # 1"));
    }

    void keyValueSettings_data()
    {
        QTest::addColumn<QStringList>("layouts"); // "Modelo Pedido.1" ... ".4"
        QTest::addColumn<int>("modelo");
        // Layout n of "Modelo Pedido.n" adds bit n-1 to modelo_pedido: layouts 1 and 3 give 1 + 4
        // = 5, all four give 15, only 4 gives 8.
        QTest::newRow("1 and 3") << QStringList({"1", "0", "1", "0"}) << 5;
        QTest::newRow("none") << QStringList({"0", "0", "0", "0"}) << 0;
        QTest::newRow("all") << QStringList({"1", "1", "1", "1"}) << 15;
        QTest::newRow("only 4") << QStringList({"", "0", "0", "1"}) << 8;
        // Of "2", "S", "1 " and "11", only the third layout's "1 " is expected to count, giving
        // bit 2, that is 4; "2", "S" and "11" add nothing.
        QTest::newRow("only an exact 1 counts") << QStringList({"2", "S", "1 ", "11"}) << 4;
    }
    void keyValueSettings()
    {
        QFETCH(QStringList, layouts);
        QFETCH(int, modelo);
        Setup s("zd_chaves", "sig");
        QVERIFY(s.ok);
        // Only keys under 'Configuração' of company 1 should count: the 'Integração' key with 99
        // and 'Outra Chave' are there to be ignored.
        QStringList rows = {"('Configuração', 'Dias Bloqueio Crédito', '15')",
                            "('Configuração', 'Dias Bloqueio Comunicação', '45')",
                            "('Configuração', 'Tipo Comunicação', 'Completa')",
                            "('Configuração', 'Bloqueio Alterar Pauta de Preços', '1')",
                            "('Integração', 'Dias Bloqueio Crédito', '99')",
                            "('Configuração', 'Outra Chave', '7')"};
        // sqlTexto quotes each layout value, so the empty first value of the "only 4" row is
        // stored as empty text, not NULL.
        for (int i = 0; i < 4; ++i)
            rows << QStringLiteral("('Configuração', 'Modelo Pedido.%1', %2)").arg(i + 1).arg(sqlTexto(layouts[i]));
        // Clears the table and refills it in one statement; SELECT v.*, 1 adds company 1 as the
        // last column of every VALUES row.
        QVERIFY(s.server("DELETE FROM gestao.zevconfig; INSERT INTO gestao.zevconfig (chave, nome, valor, id_empresa) "
                         "SELECT v.*, 1 FROM (VALUES "
                         + rows.join(", ") + ") v"));
        // Another company's settings are not this one's.
        QVERIFY(s.server("INSERT INTO gestao.zevconfig (id_empresa, chave, nome, valor) VALUES (2, 'Configuração', "
                         "'Dias Bloqueio Crédito', '77')"));
        QVERIFY(s.run(RunType::Parcial));
        const ZevCfg c = s.config();
        // Expected: 15 credit days from the company 1 key, not 99 nor company 2's 77; 45 from
        // 'Dias Bloqueio Comunicação' into dias_bloqueio; 'Completa' stored as "C".
        QCOMPARE(c.modelo_pedido, modelo);
        QCOMPARE(c.dias_bloq_credito, uint8_t(15));
        QCOMPARE(c.dias_bloqueio, 45);
        QCOMPARE(c.tp_com.value(), QString("C"));
        QCOMPARE(c.bloq_pauta, uint8_t(1));
    }

    // The key/value settings the server cannot give are shown as an error;
    // the configuration is stored without them and the run goes on.
    void keyValueSettingsUnavailable()
    {
        Setup s("zd_chaves_erro", "orvane");
        QVERIFY(s.ok);
        // With the table renamed every query on gestao.zevconfig fails with the undefined-table
        // state 42P01, while the configuration row itself stays readable.
        QVERIFY(s.server("ALTER TABLE gestao.zevconfig RENAME TO zevconfig_antiga"));
        QVERIFY(s.run(RunType::Parcial));
        const QStringList m = s.messages();
        // Exactly three messages: the SQL error, the step's error naming the table, and the final
        // notice that the run ended.
        QCOMPARE(m.size(), 3);
        QVERIFY2(m[0].startsWith("Erro SQL (42P01): "), qPrintable(m[0])); // the released version, at connection
        QVERIFY2(m[1].startsWith("Erro: ") && m[1].contains("gestao.zevconfig"), qPrintable(m[1]));
        QCOMPARE(m[2], QString("Aviso: Comunicação concluida com sucesso!"));
        const ZevCfg c = s.config();
        // No layout settings could be read, so no bit is set.
        QCOMPARE(c.modelo_pedido, 0);
        QCOMPARE(c.dias_bloqueio, 30); // the configuration row's own
        QCOMPARE(c.sistema.value(), QString("orvane"));
    }

    void historyDays_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("stored");
        // A local value of 0 is replaced by 360 days; any other value, such as 90, is kept.
        QTest::newRow("none: 360") << 0 << 360;
        QTest::newRow("kept") << 90 << 90;
    }
    void historyDays()
    {
        QFETCH(int, local);
        QFETCH(int, stored);
        Setup s("zd_historico", "orvane");
        QVERIFY(s.ok);
        // The lambda captures local by reference; setConfig calls it before the run starts.
        s.setConfig([&](ZevCfg &c) { c.dias_historico = local; });
        // Even a run of orders only writes the configuration, so the default reaches the store.
        QVERIFY(s.run(RunType::SomentePedidos));
        QCOMPARE(s.config().dias_historico, stored);
    }

    // Without its row on the server, or when the server refuses the
    // statement, the run stops at the configuration step.
    void configurationMissingStopsTheRun_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        for (const char *f : {"sig", "orvane"}) {
            // Either the company's configuration row is missing or the column list the run asks
            // for no longer exists (state 42703, undefined column).
            QTest::addRow("%s no row", f) << QString(f) << "DELETE FROM gestao.zevcfg WHERE id_empresa=1"
                                          << "Erro: Configuração do ZEV da empresa 1 não cadastrada no servidor!";
            QTest::addRow("%s column dropped", f) << QString(f) << "ALTER TABLE gestao.zevcfg DROP COLUMN bloq_frete"
                                                  << "Erro SQL (42703): ";
        }
    }
    void configurationMissingStopsTheRun()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, change);
        QFETCH(QString, message);
        Setup s("zd_semconfig", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.server(change));
        // Snapshot of the local configuration, which the failed run must leave untouched.
        const QString before = s.dump(ZevCfg::def());
        QVERIFY(!s.run(RunType::Total));
        QCOMPARE(s.dump(ZevCfg::def()), before);
        // One message only: the run stops at the first step and shows nothing else.
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages()[0].startsWith(message), qPrintable(s.messages()[0]));
        QVERIFY(s.logged("Atualizando Configurações do ZEV..."));
        QVERIFY(!s.logged("Atualizando Empresa..."));
        // The company table stays empty, showing the company step never ran.
        QCOMPARE(s.count("SELECT count(*) FROM empresa"), 0);
        // The newest server log line marks the run as an error, with no order counted.
        QCOMPARE(s.lastServerLog(), QString("Erro - Completa/0 Pedido(s)/ZEV+ 2026.187"));
    }

    // --- company

    void companyFields_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("products"); // the company whose products and groups it uses
        for (const char *f : {"sig", "orvane"}) {
            // A branch (company 2) still takes its products and groups from company 1, as the
            // products column of both rows says.
            QTest::addRow("%s head company", f) << QString(f) << 1 << 1;
            QTest::addRow("%s branch", f) << QString(f) << 2 << 1;
        }
    }
    void companyFields()
    {
        QFETCH(QString, flavour);
        QFETCH(int, company);
        QFETCH(int, products);
        Setup s("zd_empresa", flavour, company);
        QVERIFY(s.ok);
        // The address has trailing spaces and a doubled quote, the name a backslash and a
        // semicolon, so the expected texts show that quoting on both sides keeps them as they are.
        QVERIFY(
            s.server(QStringLiteral("UPDATE gestao.empresa SET endereco='Rua D''Ávila   ', razao_social='Empresa \\ "
                                    "Teste; Ltda' WHERE id_empresa=%1")
                         .arg(company)));
        QVERIFY(s.run(RunType::Total));
        // v holds the server's values in this order: v[0] numero up to v[11] email, then v[12] the
        // municipality name and v[13] its state.
        const QStringList server = s.serverRows(
            QStringLiteral("SELECT numero, bairro, e.id_municipio, telefone, fax, cnpj, inscr_estadual, id_matriz, "
                           "id_portador_padrao, cep, complemento, email, m.nome, m.estado FROM gestao.empresa e JOIN "
                           "gestao.municipio m ON m.id_municipio=e.id_municipio WHERE id_empresa=%1")
                .arg(company));
        QCOMPARE(server.size(), 1);
        const QStringList v = server[0].split(u'|');
        const QString columns =
            "nome, ender, bairr, id_municipio, fone, fax, cnpj, ie, id_matriz, id_portador_padrao, cep, "
            "complemento, email, id_empresa_prod, id_empresa_grup";
        const QString select = "SELECT " + columns + " FROM empresa WHERE id_empresa=" + QString::number(company);
        // The local address is the server's address trimmed, joined to numero by ", "; the product
        // and group company ids both equal the products column.
        QCOMPARE(s.local(select),
                 QStringList({"Empresa \\ Teste; Ltda", "Rua D'Ávila, " + v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                              v[7], v[8], v[9], v[10], v[11], QString::number(products), QString::number(products)})
                     .join(u'|'));
        QVERIFY(s.logged("Atualizada 1 Empresa..."));
        QVERIFY(
            s.recorder.actions.contains(QStringLiteral("Atualizando Empresa: %1 Empresa \\ Teste; Ltda").arg(company)));
        // The municipalities come after the company: its name and state are
        // there from the second run on.
        QCOMPARE(s.local("SELECT munic || '/' || uf FROM empresa WHERE id_empresa=" + QString::number(company)),
                 QString("/"));
        // The second run, after the municipalities are stored, fills munic with the name cut to 30
        // characters and uf with the state.
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.local("SELECT munic || '/' || uf FROM empresa WHERE id_empresa=" + QString::number(company)),
                 v[12].left(30) + u'/' + v[13]);
        // Only the sig head company is expected to have the financial rate 1.99 and the extra
        // commission flag 1; every other row gives 0.00/0.
        QCOMPARE(s.local("SELECT tx_financeira || '/' || adic_comissao FROM empresa WHERE id_empresa="
                         + QString::number(company)),
                 flavour == "sig" && company == 1 ? QString("1.99/1") : QString("0.00/0"));
    }

    // --- seller

    void sellerFields_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("representative"); // the code's low 8 bits
        QTest::addColumn<bool>("alreadyHere");   // a local row with another id and this code
        QTest::addColumn<QString>("rates");
        QTest::newRow("sig") << "sig" << 12 << 12 << false << "3.75/0.00";
        QTest::newRow("orvane") << "orvane" << 12 << 12 << false << "7.00/3.50";
        // 300 is 256 + 44, so keeping the low 8 bits gives representative 44.
        QTest::newRow("sig, code of two bytes") << "sig" << 300 << 44 << false << "3.75/0.00";
        QTest::newRow("orvane, found by its code") << "orvane" << 12 << 12 << true << "7.00/3.50";
    }
    void sellerFields()
    {
        QFETCH(QString, flavour);
        QFETCH(int, code);
        QFETCH(int, representative);
        QFETCH(bool, alreadyHere);
        QFETCH(QString, rates);
        Setup s("zd_vendedor", flavour, 1, code);
        QVERIFY(s.ok);
        // Moves the demo seller to the tested code and sets commissions, rates and a name with a
        // quote and a backslash.
        QVERIFY(s.server(QStringLiteral("UPDATE gestao.vendedor SET codigo=%1, com_ven=2.50, com_rec=1.25, taxa_com=7, "
                                        "taxa_com2=3.5, nome='João D''Ávila \\ Repr.' WHERE id_empresa=1 AND codigo=12")
                             .arg(code)));
        // A local seller with id 999 and the same code, which the run must find by its code.
        if (alreadyHere)
            QVERIFY(s.localExec(
                QStringLiteral(
                    "INSERT INTO vendedor (id_vendedor, id_empresa, codigo, nome) VALUES (999, 1, %1, 'Antigo')")
                    .arg(code)));
        QVERIFY(s.run(RunType::Total));
        QVERIFY(s.logged("Atualizados 1 Vendedor..."));
        // One seller only, so the run does not add a second row beside the one it found by code.
        QCOMPARE(s.count("SELECT count(*) FROM vendedor"), 1);
        const QStringList server = s.serverRows(
            QStringLiteral(
                "SELECT id_vendedor, ativo, ender, bairro, cep, ie, cnpj_cpf, contato, fone, e_mail, forma_pag, "
                "desconto_max, "
                "data, cod_pauta2, cod_pauta3, zev_todos_clientes, permitir_analise_lucro, vl_ped_minimo, id_municipio "
                "FROM gestao.vendedor WHERE id_empresa=1 AND codigo=%1")
                .arg(code));
        QCOMPARE(server.size(), 1);
        const QStringList v = server[0].split(u'|');
        // Local columns match the server's, except that the date text v[12], "YYYY-MM-DD", is
        // split by position into year, month and day and turned into the stddate number the store
        // keeps.
        QCOMPARE(
            s.local(QStringLiteral("SELECT id_vendedor, ativo, ender, bairro, cep, ie, cgcpf, contato, fone, e_mail, "
                                   "forma_pag, tx_descmax, data, cod_pauta2, cod_pauta3, zev_todos_clientes, "
                                   "permitir_analise_lucro, vl_ped_minimo FROM vendedor")),
            (v.mid(0, 12)
             + QStringList({QString::number(
                 *stddate::fromYmd(v[12].left(4).toInt(), v[12].mid(5, 2).toInt(), v[12].mid(8, 2).toInt()))})
             + v.mid(13, 5))
                .join(u'|'));
        // The name keeps its quote and backslash, and id_representante holds the code's low 8
        // bits.
        QCOMPARE(s.local("SELECT codigo || '/' || id_empresa || '/' || id_representante || '/' || nome FROM vendedor"),
                 QStringLiteral("%1/1/%2/João D'Ávila \\ Repr.").arg(code).arg(representative));
        // For sig the expected 3.75 equals com_ven 2.50 plus com_rec 1.25 set above, with 0.00
        // second; for orvane they are taxa_com 7 and taxa_com2 3.5.
        QCOMPARE(s.local("SELECT taxa_comissao || '/' || taxa_comissao2 FROM vendedor"), rates);
        // Municipalities come later in the run: name and state from the second run on.
        QCOMPARE(s.local("SELECT munic || uf FROM vendedor"), QString());
        // The second run fills the municipality from id_municipio, v[18], compared with the
        // server's name cut to 30 characters.
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(
            s.local("SELECT munic || '/' || uf FROM vendedor"),
            s.value("SELECT substr(nome, 1, 30) || '/' || estado FROM gestao.municipio WHERE id_municipio=" + v[18]));
    }

    // --- order types

    void orderTypes_data() { flavours(); }
    void orderTypes()
    {
        QFETCH(QString, flavour);
        Setup s("zd_tipos", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        // Those of the company for everyone or for this seller.
        QCOMPARE(
            s.localRows("SELECT id, id_empresa, cod_vendedor, descricao, ativo, cod_tes, cod_tes_nc, id_estlocal FROM "
                        "zevtipoped ORDER BY id"),
            s.serverRows("SELECT id_zevtipoped, id_empresa, coalesce(cod_vendedor, 0), descricao, ativo, cod_tes, "
                         "cod_tes_nc, id_estlocal FROM gestao.zevtipoped WHERE id_empresa=1 AND (cod_vendedor=12 OR "
                         "cod_vendedor IS NULL) ORDER BY 1"));
        // Four order types are expected for company 1 and seller 12.
        QCOMPARE(s.count("SELECT count(*) FROM zevtipoped"), 4);
        QVERIFY(s.logged("Atualizados 4 Tipos de Pedido..."));
        QVERIFY(s.recorder.actions.contains("Atualizando Tipo Pedido: 4 Feira da Construção"));
        // A description with a quote and a backslash, and the type made inactive.
        QVERIFY(
            s.server("UPDATE gestao.zevtipoped SET descricao='Feira D''Ávila \\ 2', ativo=0 WHERE id_zevtipoped=4"));
        // A Parcial run brings the change to the row with the same id.
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.local("SELECT descricao || '/' || ativo FROM zevtipoped WHERE id=4"),
                 QString("Feira D'Ávila \\ 2/0"));
        // Still four: the changed row is rewritten, not added again.
        QCOMPARE(s.count("SELECT count(*) FROM zevtipoped"), 4);
    }

    // A statement the server refuses shows its message; the order types stay
    // as they were and the run goes on.
    void orderTypeStatementErrorDoesNotStopTheRun_data() { flavours(); }
    void orderTypeStatementErrorDoesNotStopTheRun()
    {
        QFETCH(QString, flavour);
        Setup s("zd_tipos_erro", flavour);
        QVERIFY(s.ok);
        // The first run fills the order types that the failed second run must keep.
        QVERIFY(s.run(RunType::Total));
        // Dropping a column the step selects makes its statement fail on the server.
        QVERIFY(s.server("ALTER TABLE gestao.zevtipoped DROP COLUMN id_estlocal"));
        const QString before = s.dump(ZevTipoPed::def());
        // Cleared so the message and log checks below see only the second run.
        s.presenter.clear();
        s.recorder.logs.clear();
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.dump(ZevTipoPed::def()), before);
        // Exactly two shown messages, the first being the error that names the dropped column.
        QCOMPARE(s.presenter.shown.size(), 2);
        QCOMPARE(s.presenter.shown[0].caption, QString("Erro"));
        QVERIFY(s.presenter.shown[0].text.contains("id_estlocal"));
        // The step counted nothing yet the run went on to its end.
        QVERIFY(s.logged("Atualizados 0 Tipos de Pedido..."));
        QVERIFY(s.logged("Comunicação Finalizada..."));
        // The server log records a successful Total run with no orders.
        QCOMPARE(s.lastServerLog(), QString("Sucesso - Completa/0 Pedido(s)/ZEV+ 2026.187"));
    }

    // --- payment methods

    void paymentMethods_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected"); // id, description, average term, ...
        // The expected ids are the code times 10000 plus the company: code 7 of company 3 gives
        // 70003, code 4 of company 1 gives 40001.
        QTest::newRow("sig, 7 of company 1") << "sig" << 1 << 7 << "70001|PIX Antecipado|0.00|5.00|0.00|1|1";
        QTest::newRow("orvane, 7 of company 3") << "orvane" << 3 << 7 << "70003|PIX Antecipado|0.00|5.00|0.00|1|1";
        QTest::newRow("sig, 3 of company 3") << "sig" << 3 << 3 << "30003|28/56 Dias|42.00|0.00|0.00|2|0";
        QTest::newRow("orvane, 4 of company 1") << "orvane" << 1 << 4 << "40001|30/60/90 Dias|60.00|0.00|0.00|3|0";
    }
    void paymentMethods()
    {
        QFETCH(QString, flavour);
        QFETCH(int, company);
        QFETCH(int, code);
        QFETCH(QString, expected);
        Setup s("zd_formas", flavour, company);
        QVERIFY(s.ok);
        // Company 3 gets its own configuration row on the server, copied from company 1 for the
        // listed columns.
        if (company != 1) {
            // A company of its own whose head company 1 keeps the payment methods.
            QVERIFY(s.server(
                QStringLiteral("INSERT INTO gestao.zevcfg SELECT %1, numped_gestao, id_tes_dentro, id_tes_dentro_cf, "
                               "id_tes_dentro_rv, id_tes_dentro_cf_rv, id_tes_fora, id_tes_fora_cf, id_tes_fora_rv, "
                               "id_tes_fora_cf_rv FROM gestao.zevcfg WHERE id_empresa=1")
                    .arg(company)));
            // The local configuration names company 1 as head company, so the methods come from it
            // yet are stored under company 3.
            s.setConfig([](ZevCfg &c) { c.id_empmatriz = 1; });
        }
        QVERIFY(s.run(RunType::Total));
        // Columns: id, description, average term, discount, surcharge, number of instalments and
        // the credit flag.
        QCOMPARE(s.local(QStringLiteral(
                             "SELECT id_formapag, descr, prazo_medio, desco, acresc, numparc, libera_credito FROM "
                             "formapag WHERE codigo=%1 AND id_empresa=%2")
                             .arg(code)
                             .arg(company)),
                 expected);
        // Only those the back office exports to ZEV.
        QCOMPARE(s.count("SELECT count(*) FROM formapag"), 8);
        // Code 8 exists on the server but is not among the methods sent, so it never arrives.
        QCOMPARE(s.count("SELECT count(*) FROM formapag WHERE codigo=8"), 0);
        QVERIFY(s.logged("Atualizados 8 Formas de Pagtos..."));
        QVERIFY(s.recorder.actions.contains("Atualizando Forma de Pagto: 7 PIX Antecipado"));
    }

    // A Total run deletes the company's payment methods first; a "Parcial"
    // run brings only those changed since the last run.
    void paymentMethodsTotalAndParcial_data() { flavours(); }
    void paymentMethodsTotalAndParcial()
    {
        QFETCH(QString, flavour);
        Setup s("zd_formas2", flavour);
        QVERIFY(s.ok);
        // Two local methods with code 99, one for company 1 and one for company 2, that the server
        // does not have.
        QVERIFY(s.localExec(
            "INSERT INTO formapag (id_formapag, id_empresa, codigo, descr) VALUES (990001, 1, 99, 'Antiga'), "
            "(990002, 2, 99, 'De Outra Empresa')"));
        // A Parcial run deletes nothing: 8 downloaded plus the 2 local rows make 10.
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.count("SELECT count(*) FROM formapag"), 10);
        // One change on the server and a different one made only here.
        QVERIFY(s.server("UPDATE gestao.formapag SET descr='Alterada no Servidor' WHERE codigo=2"));
        QVERIFY(s.localExec("UPDATE formapag SET descr='Alterada Aqui' WHERE codigo=3"));
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.local("SELECT descr FROM formapag WHERE codigo=2"), QString("Alterada no Servidor"));
        QCOMPARE(s.local("SELECT descr FROM formapag WHERE codigo=3"), QString("Alterada Aqui"));
        // Only the method changed on the server since the last run is brought, so the count is 1
        // and code 3 keeps its local text.
        QVERIFY(s.logged("Atualizados 1 Formas de Pagtos..."));
        // The Total run deletes company 1's methods and downloads them again, so code 3 gets back
        // the server's text.
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.local("SELECT descr FROM formapag WHERE codigo=3"), QString("28/56 Dias"));
        // Company 2's code 99 stays; company 1's is deleted and logged, leaving 8 plus 1, that is
        // 9.
        QCOMPARE(s.localRows("SELECT id_empresa FROM formapag WHERE codigo=99"), QStringList({"2"}));
        QVERIFY(s.recorder.actions.contains("Excluindo Forma de Pagto # 99"));
        QCOMPARE(s.count("SELECT count(*) FROM formapag"), 9);
    }

    // --- receivables

    void receivables_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("filter"); // the titles of seller 12 of company 1 that come
        // Open titles, or titles paid within the last 360 days.
        const QString history = QStringLiteral("(situacao='A' OR data_baixa>=current_date-360)");
        QTest::newRow("sig Total") << "sig" << int(RunType::Total) << history;
        // After the first run the last communication is today, so a Parcial run brings open titles
        // and those paid from today on.
        QTest::newRow("sig Parcial") << "sig" << int(RunType::Parcial) << "(situacao='A' OR data_baixa>=current_date)";
        // For orvane a Total run brings every title of the seller.
        QTest::newRow("orvane Total") << "orvane" << int(RunType::Total) << "true";
        QTest::newRow("orvane Parcial") << "orvane" << int(RunType::Parcial)
                                        << "(situacao='A' OR dt_baixa>=current_date)";
    }
    void receivables()
    {
        QFETCH(QString, flavour);
        QFETCH(int, type);
        QFETCH(QString, filter);
        Setup s("zd_ctr", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total)); // the first communication: every paid title of the history
        // Two titles of company 2 kept here, one open and one with a receipt date.
        QVERIFY(s.localExec(
            "INSERT INTO ctr (id_empresa, numer, deved, valor, saldo) VALUES (2, 'ABERTO', 1, '10.00', '10.00');"
            "INSERT INTO ctr (id_empresa, numer, deved, valor, saldo, data_recbto) VALUES (2, 'PAGO', 1, "
            "'10.00', '0.00', '2020-01-31')"));
        // The flavours name their table and payment-date column differently; the filter's
        // data_baixa is swapped for the flavour's column.
        const QString table = flavour == "sig" ? "sig.ctr" : "orvane.ctr";
        const QString paidColumn = flavour == "sig" ? "data_baixa" : "dt_baixa";
        QString f = filter;
        f.replace("data_baixa", paidColumn);
        const QStringList expected = s.serverRows(
            QStringLiteral("SELECT numero FROM %1 WHERE id_empresa=1 AND cod_vendedor=12 AND %2 ORDER BY 1")
                .arg(table, f));
        // The demo data must hold enough titles for the checks to mean something.
        QVERIFY(expected.size() > 20);
        // Cleared so the count line checked below is this run's.
        s.recorder.logs.clear();
        QVERIFY(s.run(RunType(type)));
        QVERIFY(s.logged(QStringLiteral("Atualizados %1 Contas a Receber...").arg(expected.size())));
        // Titles without a receipt date were deleted first, whatever their company.
        QCOMPARE(s.localRows("SELECT numer FROM ctr WHERE id_empresa=2"), QStringList({"PAGO"}));
        // The server's open titles of the seller, with no payment date.
        const QStringList stillOpen = s.serverRows(
            QStringLiteral("SELECT numero FROM %1 WHERE id_empresa=1 AND cod_vendedor=12 AND %2 IS NULL ORDER BY 1")
                .arg(table, paidColumn));
        // Each open title is among those the run downloaded.
        for (const QString &n : stillOpen)
            QVERIFY2(expected.contains(n), qPrintable(n));
        // The local open titles of company 1 are exactly the server's open ones.
        QCOMPARE(s.localRows("SELECT numer FROM ctr WHERE id_empresa=1 AND data_recbto IS NULL ORDER BY 1"), stillOpen);

        const QString number = stillOpen.first();
        // sig keeps the portfolio as a numeric id, shown as text; orvane as a code.
        const QString carteira = flavour == "sig" ? "coalesce(id_tpcobr::text, '')" : "coalesce(cod_carteira, '')";
        // One open title field by field; the collection cost, commission base, commission and
        // payment date columns have other names in each flavour.
        QCOMPARE(
            s.local("SELECT numer, docto, deved, emiss, vecto, valor, juros, desp_cobranca, coalesce(data_recbto, ''), "
                    "recbt, desco, saldo, judia, bcomis, comis, portador, carteira FROM ctr WHERE numer='"
                    + number + "'"),
            s.serverRows(
                 QStringLiteral("SELECT numero, docto, deved, emiss, vecto, valor, juros, %1, coalesce(%2::text, ''), "
                                "recbt, desco, saldo, judia, %3, %4, porta, %5 FROM %6 WHERE numero='%7'")
                     .arg(flavour == "sig" ? "desp_cobranca" : "despcart", paidColumn,
                          flavour == "sig" ? "bcomis" : "base_comissao", flavour == "sig" ? "comis" : "taxa_comissao",
                          carteira, table, number))
                .value(0));
    }

    // The first communication counts from 1 January 1900: a "Parcial" run
    // then brings even a title paid long before the days of history, which
    // a Total run leaves out.
    void firstCommunicationCountsFrom1900_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("oldTitle");
        QTest::newRow("Parcial") << int(RunType::Parcial) << true;
        QTest::newRow("Total") << int(RunType::Total) << false;
    }
    void firstCommunicationCountsFrom1900()
    {
        QFETCH(int, type);
        QFETCH(bool, oldTitle);
        Setup s("zd_primeira_ctr", "sig");
        QVERIFY(s.ok);
        // Makes one title paid on 1999-12-31, far older than the 360 days of history.
        QVERIFY(
            s.server("UPDATE sig.ctr SET situacao='B', data_baixa='1999-12-31', numero='ANTIGO' WHERE id_ctr=(SELECT "
                     "min(id_ctr) FROM sig.ctr WHERE id_empresa=1 AND cod_vendedor=12)"));
        QVERIFY(s.run(RunType(type)));
        // Only the first Parcial run, which counts from 1900, brings the old title.
        QCOMPARE(s.count("SELECT count(*) FROM ctr WHERE numer='ANTIGO'"), oldTitle ? 1 : 0);
        // In both cases the rest of the titles arrive.
        QVERIFY(s.count("SELECT count(*) FROM ctr") > 20);
    }

    // --- back-office orders and their items

    void backOfficeOrders_data() { flavours(); }
    void backOfficeOrders()
    {
        QFETCH(QString, flavour);
        Setup s("zd_pedcon", flavour);
        QVERIFY(s.ok);
        const bool sig = flavour == "sig";
        // Orders kept here: open ones the server no longer has go (with their
        // items), invoiced ones and those of another company stay.
        QVERIFY(s.localExec(
            "INSERT INTO pedcon (id_pedcon, id_empresa, numero, num_entrega, data_fatur) VALUES "
            "(99001, 1, 99999, 0, NULL), (99002, 1, 99998, 0, '2020-05-05'), (99003, 2, 99997, 0, NULL);"
            "INSERT INTO pedicon (id_pedcon, ordem, id_empresa, num_pedido, qtdade, descp, preco_unit) VALUES "
            "(99001, 1, 1, 99999, '1.00', '0.00', '1.0000'), (99003, 1, 2, 99997, '1.00', '0.00', '1.0000')"));
        QVERIFY(s.run(RunType::Total));
        // 99999, open and absent on the server, is deleted; the invoiced one and company 2's stay.
        QCOMPARE(s.localRows("SELECT numero FROM pedcon WHERE numero>=99997 ORDER BY 1"),
                 QStringList({"99997", "99998"}));
        // Its item goes with it, while company 2's item stays.
        QCOMPARE(s.localRows("SELECT num_pedido FROM pedicon WHERE num_pedido>=99997"), QStringList({"99997"}));

        // The orders that come: for "sig" the open sales orders and the
        // deliveries of the history; for "orvane" every order of the seller.
        const QString orders =
            sig ? "SELECT a.id_pedido FROM sig.pedidos a LEFT JOIN sig.pedidos b ON a.numer_ped_vinc=b.numero AND "
                  "a.id_empresa=b.id_empresa AND b.tipo='P' WHERE a.id_empresa=1 AND a.cod_vendedor=12 AND "
                  "((a.tipo='E' "
                  "AND b.id_pedido IS NOT NULL AND coalesce(a.data,b.data)>=current_date-360) OR (a.tipo='P' AND "
                  "a.situa "
                  "NOT IN (3,4,5,6)) OR (a.tipo='P' AND a.situa=5))"
                : "SELECT id_pedido FROM orvane.pedidos WHERE id_empresa=1 AND cod_vendedor=12";
        const QStringList ids = s.serverRows(orders + " ORDER BY 1");
        // The demo data must have enough orders for the comparison to mean something.
        QVERIFY(ids.size() > 10);
        // Local orders take the server's id_pedido as id_pedcon.
        QCOMPARE(s.localRows("SELECT id_pedcon FROM pedcon WHERE numero<99997 ORDER BY 1"), ids);
        QVERIFY(s.logged(QStringLiteral("Atualizados %1 Pedido(s) Consulta...").arg(ids.size())));
        // The items of exactly the downloaded orders, as order/line pairs.
        const QStringList items = s.serverRows(
            QStringLiteral("SELECT id_pedido || '/' || ordem FROM %1.peditens WHERE id_pedido IN (%2) ORDER BY 1")
                .arg(flavour, orders));
        QCOMPARE(s.localRows("SELECT id_pedcon || '/' || ordem FROM pedicon WHERE num_pedido<99997 ORDER BY 1"), items);
        QVERIFY(s.logged(QStringLiteral("Atualizados %1 Itens do Pedido Consulta...").arg(items.size())));
        // The item step says once what it does, and the run's log has no empty line.
        QCOMPARE(s.recorder.logs.count(QStringLiteral("Atualizando Itens do Pedido Consulta...")), 1);
        QVERIFY(!s.recorder.logs.contains(QString()));

        // An item of the server, field by field.
        const QString first = items.first().section('/', 0, 0), ordem = items.first().section('/', 1);
        // For sig the product is the variant when id_varprod is above 0, otherwise produ.
        const QString product = sig ? "CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END" : "c.produ";
        // The discount is stored as a percentage: a discount of 5 on a total of 200 gives 2.50; a
        // total of 0 or less gives 0. Quantity is rounded to 2 places and price to 4.
        QCOMPARE(s.local("SELECT id_empresa, id_produto, comple, qtdade, descp, preco_unit, descr_produto FROM pedicon "
                         "WHERE id_pedcon="
                         + first + " AND ordem=" + ordem),
                 s.serverRows(QStringLiteral(
                                  "SELECT 1, %1, coalesce(c.obs, ''), round(c.qtd, 2), round(CASE WHEN c.total>0 THEN "
                                  "c.descv/c.total*100 ELSE 0 END, 2), round(c.pruni, 4), p.descr_det FROM "
                                  "%2.peditens c LEFT JOIN gestao.produto p ON p.id_erp=%1 AND p.id_empresa=1 WHERE "
                                  "c.id_pedido=%3 AND c.ordem=%4")
                                  .arg(product, flavour, first, ordem))
                     .value(0));

        // Order 6 of the sig demo data is a delivery linked to a sales order.
        if (sig) {
            // A delivery: its order's number, its own delivery number, the
            // linked order's status and the volume of its items.
            QCOMPARE(
                s.local(
                    "SELECT numero || '/' || num_entrega || '/' || situacao || '/' || sit_ped || '/' || vol_m3 FROM "
                    "pedcon WHERE id_pedcon=6"),
                s.value(
                    "SELECT b.numero || '/' || a.numero || '/' || a.situa || '/' || b.situa || '/' || "
                    "(SELECT to_char(round(sum(i.qtd*p.vol_m3), 6), 'FM9999990.000000') FROM sig.peditens i JOIN "
                    "gestao.produto p ON p.id_erp=(CASE WHEN i.id_varprod>0 THEN i.id_varprod ELSE i.produ END) AND "
                    "p.id_empresa=1 WHERE i.id_pedido=6) FROM sig.pedidos a JOIN sig.pedidos b ON "
                    "a.numer_ped_vinc=b.numero AND b.tipo='P' WHERE a.id_pedido=6"));
            // The status text of order 4 in the sig demo data.
            QCOMPARE(s.local("SELECT sit_descr FROM pedcon WHERE id_pedcon=4"),
                     QString("Recebido do ZEV - em análise"));
        }

        // Rewritten orders lose the items kept here; the server's come again.
        const QString kept = ids.first();
        QVERIFY(s.localExec(
            "INSERT INTO pedicon (id_pedcon, ordem, id_empresa, num_pedido, qtdade, descp, preco_unit) SELECT "
            "id_pedcon, 999, 1, numero, '1.00', '0.00', '1.0000' FROM pedcon WHERE id_pedcon="
            + kept));
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.count("SELECT count(*) FROM pedicon WHERE ordem=999"), 0);
        // The order's lines are again exactly those on the server.
        QCOMPARE(
            s.localRows("SELECT ordem FROM pedicon WHERE id_pedcon=" + kept + " ORDER BY ordem"),
            s.serverRows(
                QStringLiteral("SELECT ordem FROM %1.peditens WHERE id_pedido=%2 ORDER BY ordem").arg(flavour, kept)));
    }

    void backOfficeOrderStatus_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("central");
        QTest::addColumn<int>("local");
        // Pairs of server status and expected local status: sig maps 5 to 4 and 6 or 91 to 1,
        // while orvane maps 5 and 9 to 1; 1, 3 and 4 stay as they are in both.
        for (const auto &[central, local] : {std::pair{1, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 1}, {91, 1}})
            QTest::addRow("sig %d", central) << "sig" << central << local;
        for (const auto &[central, local] : {std::pair{1, 1}, {3, 3}, {4, 4}, {5, 1}, {9, 1}})
            QTest::addRow("orvane %d", central) << "orvane" << central << local;
    }
    void backOfficeOrderStatus()
    {
        QFETCH(QString, flavour);
        QFETCH(int, central);
        QFETCH(int, local);
        Setup s("zd_situacao", flavour);
        QVERIFY(s.ok);
        // For "sig" a delivery, which comes whatever its status.
        const QString id = flavour == "sig" ? "6" : "1";
        QVERIFY(s.server(
            QStringLiteral("UPDATE %1.pedidos SET situa=%2 WHERE id_pedido=%3").arg(flavour).arg(central).arg(id)));
        QVERIFY(s.run(RunType::Total));
        // The local status after the mapping.
        QCOMPARE(s.local("SELECT situacao FROM pedcon WHERE id_pedcon=" + id), QString::number(local));
    }

    // --- runs over what an earlier run brought

    // A second run with nothing changed on the server leaves every table as
    // it was and rewrites none of the receivables and back-office orders and
    // items.
    void nothingChangedLeavesTheTables_data() { flavours(); }
    void nothingChangedLeavesTheTables()
    {
        QFETCH(QString, flavour);
        Setup s("zd_sem_mudancas", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        QVERIFY(s.run(RunType::Parcial));
        // Dumps of every table the downloads fill, in a fixed order, for comparing two states.
        auto state = [&] {
            QStringList tables;
            for (const TableDef *t : {&Empresa::def(), &Vendedor::def(), &ZevTipoPed::def(), &FormaPag::def(),
                                      &Ctr::def(), &PedCon::def(), &PedICon::def()})
                tables << s.dump(*t);
            return tables;
        };
        const QStringList before = state();
        // Enough open titles and items that a rewrite would show.
        QVERIFY(s.count("SELECT count(*) FROM ctr WHERE data_recbto IS NULL") > 20);
        QVERIFY(s.count("SELECT count(*) FROM pedicon") > 20);
        // Versions count the rewrites of a row; a row deleted and added again gets a new position.
        const QString versions =
            s.local("SELECT (SELECT sum(_ver) FROM ctr) || '/' || (SELECT sum(_ver) FROM pedcon) || '/' || "
                    "(SELECT sum(_ver) || '/' || max(rowid) FROM pedicon)");
        // The log lines of the latest run, from its last "Conectando Servidor..." onward.
        const QStringList counted = s.recorder.logs.mid(s.recorder.logs.lastIndexOf("Conectando Servidor..."));
        s.recorder.logs.clear();
        // A third run with nothing changed on the server.
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(state(), before);
        QCOMPARE(s.local("SELECT (SELECT sum(_ver) FROM ctr) || '/' || (SELECT sum(_ver) FROM pedcon) || '/' || "
                         "(SELECT sum(_ver) || '/' || max(rowid) FROM pedicon)"),
                 versions);
        // The same log lines, counts included, as the previous Parcial run.
        QCOMPARE(s.recorder.logs, counted);
    }

    // What changed on the server since the last run reaches the receivables
    // and the back-office orders and items as if they had been brought into
    // an empty store; titles with a receipt date the server no longer sends
    // stay, open ones go.
    void serverChangesReachTheRows_data()
    {
        QTest::addColumn<QString>("flavour");
        // {s} the flavour's schema, {paid} its payment date, {order} an order it downloads.
        QTest::addColumn<QString>("change");
        // The smallest open title number of seller 12 in company 1.
        const QString title =
            "numero=(SELECT min(numero) FROM {s}.ctr WHERE id_empresa=1 AND cod_vendedor=12 AND situacao='A')";
        // The first line of the order the test picks.
        const QString item =
            "id_pedido={order} AND ordem=(SELECT min(ordem) FROM {s}.peditens WHERE id_pedido={order})";
        // "nothing" runs a harmless SELECT 1, so it serves as a baseline case.
        const std::pair<const char *, QString> changes[] = {
            {"nothing", "SELECT 1"},
            {"title changed", "UPDATE {s}.ctr SET valor=valor+1, docto='ALTERADO', vecto=vecto+3 WHERE " + title},
            {"title paid", "UPDATE {s}.ctr SET situacao='B', {paid}=current_date, recbt=valor, saldo=0 WHERE " + title},
            {"title gone", "DELETE FROM {s}.ctr WHERE " + title},
            {"order changed",
             "UPDATE {s}.pedidos SET obs='Pedido alterado', total=total+1, situa=4 WHERE id_pedido={order}"},
            {"order gone",
             "DELETE FROM {s}.peditens WHERE id_pedido={order}; DELETE FROM {s}.pedidos WHERE id_pedido={order}"},
            {"item changed", "UPDATE {s}.peditens SET qtd=qtd+2, obs='Item alterado' WHERE " + item},
            {"item gone", "DELETE FROM {s}.peditens WHERE " + item},
        };
        for (const char *f : {"sig", "orvane"})
            for (const auto &[name, sql] : changes)
                QTest::addRow("%s %s", f, name) << QString(f) << sql;
    }
    void serverChangesReachTheRows()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, change);
        const bool sig = flavour == "sig";
        Setup s("zd_mudancas", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        // A paid title and an open title that exist only here.
        QVERIFY(s.localExec(
            "INSERT INTO ctr (id_empresa, numer, deved, valor, saldo, data_recbto) VALUES (1, 'PAGOLOC', 1, "
            "'10.00', '0.00', '2020-01-31'); INSERT INTO ctr (id_empresa, numer, deved, valor, saldo) VALUES (1, "
            "'ABERTLOC', 1, '10.00', '10.00')"));
        // An order that goes when the server no longer has it: not invoiced.
        const QString order = s.local("SELECT min(id_pedcon) FROM pedcon WHERE data_fatur IS NULL");
        // The smallest order here that is not invoiced.
        QVERIFY(!order.isEmpty());
        // Fills the placeholders with the flavour's schema, its payment-date column and the picked
        // order.
        change.replace("{s}", flavour).replace("{paid}", sig ? "data_baixa" : "dt_baixa").replace("{order}", order);
        QVERIFY(s.server(change));
        // Cleared so the counters compared below are this run's.
        s.recorder.logs.clear();
        QVERIFY(s.run(RunType::Total));
        // The paid local title stays and the open one goes.
        QCOMPARE(s.localRows("SELECT numer FROM ctr WHERE numer LIKE '%LOC' ORDER BY 1"), QStringList({"PAGOLOC"}));
        // Deleted so the dumps can be compared with the other computer's.
        QVERIFY(s.localExec("DELETE FROM ctr WHERE numer='PAGOLOC'"));

        // Another computer whose first run brings the same: the same last
        // communication (the cancelled orders it brings count from it).
        Setup fresh(s.database, flavour, 1, 12, false);
        // The other computer takes the same last communication, which the cancelled orders it
        // brings are counted from.
        const int32_t last = s.config().dt_ult_com;
        fresh.setConfig([&](ZevCfg &c) { c.dt_ult_com = last; });
        // Its first Total run starts from an empty store.
        QVERIFY(fresh.run(RunType::Total));
        // Both stores hold the same titles, orders and items.
        for (const TableDef *t : {&Ctr::def(), &PedCon::def(), &PedICon::def()})
            QCOMPARE(s.dump(*t), fresh.dump(*t));
        // The same counters: every row the server sent, written or not.
        auto counters = [](const QStringList &logs) {
            QStringList out;
            for (const QString &l : logs)
                if (l.startsWith("Atualizados ") && (l.endsWith(" Consulta...") || l.endsWith(" Contas a Receber...")))
                    out << l;
            return out;
        };
        // One line each for titles, orders and items, with the same counts on both computers.
        QCOMPARE(counters(s.recorder.logs).size(), 3);
        QCOMPARE(counters(s.recorder.logs), counters(fresh.recorder.logs));
    }

    // A download step that stops leaves its tables as they were, what it
    // had already written and deleted included.
    void aStepThatStopsLeavesItsTables_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("server"); // what makes the step stop
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("tables");
        // An order of the server whose id another order here holds.
        const QString clash =
            "UPDATE pedcon SET numero=99999, num_entrega=0, data_fatur='2020-05-05' WHERE id_pedcon=(SELECT "
            "max(id_pedcon) FROM pedcon)";
        // The volume query needs gestao.produto.vol_m3; with it renamed the message holds the
        // failing expression.
        QTest::newRow("sig volumes") << "sig"
                                     << "ALTER TABLE gestao.produto RENAME COLUMN vol_m3 TO volume"
                                     << ""
                                     << "sum(a.qtd*b.vol_m3)" << QStringList({"pedcon", "pedicon"});
        for (const char *f : {"sig", "orvane"}) {
            // The local change gives the last order a server order's number, so writing that order
            // fails.
            QTest::addRow("%s order id taken here", f)
                << QString(f) << "" << clash << "ao gravar pedido consulta!" << QStringList({"pedcon", "pedicon"});
            // Renaming porta breaks the receivables query; the message holds its FROM clause.
            QTest::addRow("%s receivables", f)
                << QString(f) << QStringLiteral("ALTER TABLE %1.ctr RENAME COLUMN porta TO portador").arg(f) << ""
                << QStringLiteral("FROM %1.ctr").arg(f) << QStringList({"ctr"});
            // The orders were brought again; their items stay as they were.
            QTest::addRow("%s items", f) << QString(
                f) << QStringLiteral("ALTER TABLE %1.peditens RENAME COLUMN pruni TO preco").arg(f)
                                         << "" << QStringLiteral("FROM %1.peditens C").arg(f)
                                         << QStringList({"pedicon"});
        }
    }
    void aStepThatStopsLeavesItsTables()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(QString, message);
        QFETCH(QStringList, tables);
        Setup s("zd_passo_parado", flavour);
        QVERIFY(s.ok);
        // Two runs: the orders cancelled long ago that a later run no longer
        // brings are gone before the run that stops.
        QVERIFY(s.run(RunType::Total));
        // The second run leaves out the orders cancelled long ago, so the run that stops starts
        // from the same data.
        QVERIFY(s.run(RunType::Total));
        // What the steps would write and delete.
        QVERIFY(s.localExec(
            "INSERT INTO ctr (id_empresa, numer, deved, valor, saldo) VALUES (1, 'ABERTLOC', 1, '10.00', "
            "'10.00'); UPDATE pedcon SET obs='Aqui', vol_m3='9.000000'; DELETE FROM pedicon WHERE ordem=1"));
        // Changes on the server, so every step has something it would write.
        QVERIFY(s.server(
            QStringLiteral("UPDATE %1.ctr SET valor=valor+1; UPDATE %1.pedidos SET obs='No servidor'").arg(flavour)));
        if (!server.isEmpty())
            QVERIFY(s.server(server));
        if (!local.isEmpty())
            QVERIFY(s.localExec(local));
        // Dumps only the tables this row lists.
        auto state = [&] {
            QStringList dumps;
            for (const TableDef *t : allTables())
                if (tables.contains(t->label))
                    dumps << s.dump(*t);
            return dumps;
        };
        const QStringList before = state();
        // Each listed label matched a table.
        QCOMPARE(before.size(), tables.size());
        // Cleared so the message count refers to the run below.
        s.presenter.shown.clear();
        // The run stops, the tables stay as they were, and exactly one error message is shown.
        QVERIFY(!s.run(RunType::Total));
        QCOMPARE(state(), before);
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages()[0].startsWith("Erro") && s.messages()[0].contains(message), qPrintable(s.messages()[0]));
    }

    // --- orders only

    void ordersOnlyRunsNoDownloads_data() { flavours(); }
    void ordersOnlyRunsNoDownloads()
    {
        QFETCH(QString, flavour);
        Setup s("zd_sopedidos", flavour);
        QVERIFY(s.ok);
        // A run of orders only.
        QVERIFY(s.run(RunType::SomentePedidos));
        // None of these tables gets a row.
        for (const TableDef *t :
             {&Empresa::def(), &Vendedor::def(), &ZevTipoPed::def(), &Municip::def(), &Clientes::def(), &Socios::def(),
              &PedCon::def(), &PedICon::def(), &Ctr::def(), &FormaPag::def()})
            QVERIFY2(s.count("SELECT count(*) FROM " + t->label) == 0, qPrintable(t->label));
        // Only the configuration step runs, and it is the only step logged with "Atualizando".
        QVERIFY(s.logged("Atualizada 1 Configuração..."));
        QCOMPARE(s.recorder.logs.filter("Atualizando").size(), 1);
        QCOMPARE(s.config().sistema.value(), flavour);
        // The layouts come from the demo data's key/value settings.
        QCOMPARE(s.config().modelo_pedido, 3);
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestDownloadsConfig)
#include "tst_downloads_config.moc"
