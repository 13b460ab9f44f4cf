// The statement helpers: the literals of SqlTexto, SqlNumero and SqlData
// (and that the server reads SqlTexto's back exactly, whatever
// standard_conforming_strings says), ExecutaSQL with and without a declared
// table, and EmpresaTabComp's memory.

#include "central.h"
#include "common/stddate.h"
#include "scripted_presenter.h"
#include "sync/server_errors.h"
#include "sync/server_tables.h"
#include "sync/sql_helpers.h"

#include <QtTest>

#include <memory>

using namespace zev::sync;

namespace {

// Turns a calendar date into a day number. Only real dates are passed, because the result of
// fromYmd is dereferenced directly.
int32_t day(int y, int m, int d)
{
    return *zev::stddate::fromYmd(y, m, d);
}

// What the server must hold after reading sqlTexto(text): the text without
// its trailing blanks and carriage returns, whatever it holds.
QString stored(const QString &text)
{
    // Trailing blanks are clipped first, then every carriage return is removed wherever it stands.
    // "abc   " becomes "abc", and "l'1\r\nl2" becomes "l'1\nl2".
    return zev::clip(text).remove(u'\r');
}

// Selects GVEN's 48 columns in the order of its fields, because the typed executaSql fills by
// position. It ends at "id_empresa=" so that the caller appends the company and the seller's code.
const char *const kSellerSql =
    "SELECT id_vendedor, id_empresa, codigo, ativo, tipo, nome, ender, num_endereco,        bairro, "
    "id_municipio, cep, ie, cnpj_cpf, contato, fone, fax,         celular, e_mail, origem_com, taxa_com, "
    "taxa_com2, forma_pag, exp_zev,         pontos_instalacao_zev, senha, data, cod_supervisor, taxa_com_super, "
    "forma_pag_super,        cod_grupo1, cod_grupo2, cod_grupo3, cod_pauta1, cod_pauta2, cod_pauta3,        "
    "desconto_max, com_ven, com_rec, bc_comissao, permitir_flex, desc_pauta_flex,        cod_pauta4, cod_pauta5, "
    "cod_pauta6, desc_rateio_com, zev_todos_clientes, permitir_analise_lucro, vl_ped_minimo   FROM "
    "gestao.vendedor  WHERE id_empresa=";

} // namespace

// Tests the literal builders without a server, and ExecutaSQL, the typed reads and EmpresaTabComp
// against zs_sig.
class TestSqlHelpers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void sqlTexto_data();
    void sqlTexto();
    void sqlTextoOfFixedField_data();
    void sqlTextoOfFixedField();
    void sqlNumero_data();
    void sqlNumero();
    void sqlData_data();
    void sqlData();
    void literalRoundTrip_data();
    void literalRoundTrip();

    void executaSql_data();
    void executaSql();
    void otherColumnsAfterTheCall();
    void columnsBeyondTheDeclaration();
    void executaSqlIntoSeller_data();
    void executaSqlIntoSeller();
    void executaSqlIntoTableFailures_data();
    void executaSqlIntoTableFailures();
    void empresaTabComp();

private:
    // Opened once in initTestCase and shared by every slot that needs the server.
    OdbcConnection db_;
    // Collects the messages the session shows. Slots clear it before checking it.
    ScriptedPresenter presenter_;
    // Stays null when the server cannot be reached. Only the slots that start with REQUIRE_CENTRAL
    // use it.
    std::unique_ptr<SqlSession> session_;
};

// Opens the connection and creates a temporary table t with three rows. Its varchar(20) nome
// column receives the literals in literalRoundTrip.
void TestSqlHelpers::initTestCase()
{
    // Returning without a failure lets the slots that need no server still run.
    if (!central::access().ok)
        return; // the tests that need the server say so
    QVERIFY2(db_.open(central::settings(QStringLiteral("zs_sig"))), qPrintable(db_.error().message));
    session_ = std::make_unique<SqlSession>(db_, &presenter_);
    // A temporary table belongs to this connection only, so it is never shared with the other
    // connections.
    QVERIFY(db_.exec(QStringLiteral("CREATE TEMP TABLE t (x int, nome varchar(20))")));
    QVERIFY(db_.exec(QStringLiteral("INSERT INTO t VALUES (1, 'um'), (2, 'dois'), (3, 'três')")));
}

// --- Literals

void TestSqlHelpers::sqlTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Joinville" << 0 << "'Joinville'";
    QTest::newRow("plain drops trailing blanks") << "abc   " << 0 << "'abc'";
    // Only trailing blanks are dropped. Leading ones are kept.
    QTest::newRow("leading blanks stay") << "  abc" << 0 << "'  abc'";
    QTest::newRow("apostrophe doubled") << "D'Ávila" << 0 << "'D''Ávila'";
    QTest::newRow("apostrophe drops trailing blanks") << "D'Ávila   " << 0 << "'D''Ávila'";
    // Carriage returns are dropped anywhere, even when the text also has an apostrophe.
    QTest::newRow("apostrophe drops carriage returns") << "l1'\r\nl2\r" << 0 << "'l1''\nl2'";
    QTest::newRow("plain drops carriage returns") << "l1\r\nl2" << 0 << "'l1\nl2'";
    // A backslash switches the literal to E'' form with each backslash doubled, so the server
    // reads it the same way whatever standard_conforming_strings says.
    QTest::newRow("backslash in E form") << "C:\\temp" << 0 << "E'C:\\\\temp'";
    QTest::newRow("backslash and apostrophe") << "a\\'b " << 0 << "E'a\\\\''b'";
    // The apostrophe is doubled, so the whole input stays one literal.
    QTest::newRow("injection stays text") << "x'); DROP TABLE t; --" << 0 << "'x''); DROP TABLE t; --'";
    QTest::newRow("empty, mode 0") << "" << 0 << "''";
    QTest::newRow("blank, mode 0") << "   " << 0 << "''";
    QTest::newRow("blank, mode 1") << "   " << 1 << "Null";
    QTest::newRow("empty, mode 1") << "" << 1 << "Null";
    QTest::newRow("blank, mode 2") << "  " << 2 << "' '";
    QTest::newRow("text, mode 1") << "x" << 1 << "'x'";
    QTest::newRow("text, mode 2") << "x " << 2 << "'x'";
    // A NUL ends the text. A NUL at the start makes it blank, which then follows the mode's rule
    // for blank texts.
    QTest::newRow("NUL first, mode 0") << QStringLiteral("\0abc") << 0 << "''";
    QTest::newRow("NUL first, mode 1") << QStringLiteral("\0abc") << 1 << "Null";
    QTest::newRow("NUL first, mode 2") << QStringLiteral("\0abc") << 2 << "' '";
    QTest::newRow("text ends at NUL") << QStringLiteral("ab\0c'd") << 0 << "'ab'";
}

void TestSqlHelpers::sqlTexto()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QCOMPARE(zev::sync::sqlTexto(text, mode), expected);
}

// The same rules for a fixed text field of width 10, which also limits how much of the text is
// sent.
void TestSqlHelpers::sqlTextoOfFixedField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three letters in ten") << "abc" << 0 << "'abc'";
    QTest::newRow("three letters, mode 1") << "abc" << 1 << "'abc'";
    QTest::newRow("blank field, mode 0") << "" << 0 << "''";
    QTest::newRow("longer than the field") << "abcdefghijkl" << 0 << "'abcdefghij'";
    // Nine letters and one character of two UTF-16 units make eleven units. The character is not
    // split at the tenth unit, so only the nine letters are sent.
    QTest::newRow("a character of two units at the limit")
        << QString("abcdefghi") + QString::fromUcs4(U"\U0001F600") << 0 << "'abcdefghi'";
    QTest::newRow("blank field, mode 1") << "" << 1 << "Null";
    QTest::newRow("blank field, mode 2") << "" << 2 << "' '";
    QTest::newRow("apostrophe, the same way") << "D'Ávila" << 0 << "'D''Ávila'";
}

void TestSqlHelpers::sqlTextoOfFixedField()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    const zev::Str<10> field(text);
    QCOMPARE(zev::sync::sqlTexto(field, mode), expected);
}

// The values are computed here and only compared in sqlNumero(). Zero of any type goes as Null,
// and numberText keeps 0 as "0".
void TestSqlHelpers::sqlNumero_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    QTest::newRow("long 0") << zev::sync::sqlNumero(0) << "Null";
    QTest::newRow("long") << zev::sync::sqlNumero(90001) << "90001";
    QTest::newRow("negative") << zev::sync::sqlNumero(-5) << "-5";
    QTest::newRow("byte") << zev::sync::sqlNumero(uint8_t(7)) << "7";
    QTest::newRow("big") << zev::sync::sqlNumero(1234567890123LL) << "1234567890123";
    // A Dec prints with the places of its type: scaled(125, 1) is 12.5 and prints as "12.50".
    QTest::newRow("dec(11,2)") << zev::sync::sqlNumero(zev::Dec<11, 2>(zev::Decimal::scaled(125, 1))) << "12.50";
    QTest::newRow("dec(11,2) zero") << zev::sync::sqlNumero(zev::Dec<11, 2>(0)) << "Null";
    // -12345678 scaled by 2 is -123456.78. At four places it prints as "-123456.7800", with no
    // grouping.
    QTest::newRow("dec(15,4) no grouping")
        << zev::sync::sqlNumero(zev::Dec<15, 4>(zev::Decimal::scaled(-12345678, 2))) << "-123456.7800";
    // A Decimal with an explicit number of places: 0.5 at 3 places gives "0.500".
    QTest::newRow("decimal with places") << zev::sync::sqlNumero(zev::Decimal::scaled(5, 1), 3) << "0.500";
    QTest::newRow("real") << zev::sync::sqlNumero(0.1) << "0.1";
    QTest::newRow("real 1234.5") << zev::sync::sqlNumero(1234.5) << "1234.5";
    QTest::newRow("real 0") << zev::sync::sqlNumero(0.0) << "Null";
    // Reals are printed in plain form without an exponent, both large and small.
    QTest::newRow("real large") << zev::sync::sqlNumero(1e15) << "1000000000000000";
    QTest::newRow("real small") << zev::sync::sqlNumero(-0.000125) << "-0.000125";
    QTest::newRow("plain form keeps 0") << zev::sync::numberText(0) << "0";
}

void TestSqlHelpers::sqlNumero()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

// A day number of zero or below means no date and goes as Null. Any other day goes as a quoted ISO
// date.
void TestSqlHelpers::sqlData_data()
{
    QTest::addColumn<int>("dayNumber");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no date") << 0 << "Null";
    QTest::newRow("negative") << -3 << "Null";
    QTest::newRow("2026-04-15") << day(2026, 4, 15) << "'2026-04-15'";
    QTest::newRow("first of 1801") << day(1801, 1, 1) << "'1801-01-01'";
    QTest::newRow("leap day") << day(2024, 2, 29) << "'2024-02-29'";
}

void TestSqlHelpers::sqlData()
{
    QFETCH(int, dayNumber);
    QFETCH(QString, expected);
    QCOMPARE(zev::sync::sqlData(dayNumber), expected);
}

// Each text is run under both settings of standard_conforming_strings, because these are the texts
// whose reading depends on it.
void TestSqlHelpers::literalRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("standard");
    const QList<QPair<const char *, QString>> texts = {
        {"plain", QStringLiteral("Distribuidora Horizonte")},
        {"apostrophes", QStringLiteral("D'Ávila '' fim'")},
        {"backslashes", QStringLiteral("C:\\temp\\novo \\\\ \\n")},
        {"backslash at the end", QStringLiteral("pasta\\")},
        {"backslash before apostrophe", QStringLiteral("a\\'b\\''c")},
        {"E prefix inside", QStringLiteral("E'x\\'")},
        {"semicolons", QStringLiteral("x'; DROP TABLE t; --")},
        {"accents", QStringLiteral("ação É € ñ ü Ç")},
        {"CR/LF", QStringLiteral("linha 1\r\nlinha 2\r\n")},
        {"CR/LF with apostrophe", QStringLiteral("l'1\r\nl2")},
        {"trailing blanks", QStringLiteral("abc   ")},
        {"trailing blanks with backslash", QStringLiteral("a\\b   ")},
        {"tab and percent", QStringLiteral("50%\tdesc")},
    };
    for (const auto &[name, text] : texts) {
        QTest::addRow("%s, standard strings on", name) << text << true;
        QTest::addRow("%s, standard strings off", name) << text << false;
    }
}

// Sends sqlTexto's literal to the server and checks that what the server holds equals
// stored(text), first as a selected value and then as a value written to a table.
void TestSqlHelpers::literalRoundTrip()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, text);
    QFETCH(bool, standard);
    // Selecting current_setting alongside the literal confirms that the setting took effect for
    // this very statement.
    QVERIFY(db_.exec(QStringLiteral("SET standard_conforming_strings = ") + (standard ? "on" : "off")));
    OdbcStatement s(db_);
    QVERIFY2(s.execute(QStringLiteral("SELECT current_setting('standard_conforming_strings'), ")
                       + zev::sync::sqlTexto(text)),
             qPrintable(s.error().message));
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::Row);
    QCOMPARE(s.text(1), standard ? QStringLiteral("on") : QStringLiteral("off"));
    QCOMPARE(s.text(2), stored(text));
    // And through a table, as the uploads write.
    QVERIFY(s.execute(QStringLiteral("UPDATE t SET nome = left(") + zev::sync::sqlTexto(text)
                      + QStringLiteral(", 20) WHERE x = 1")));
    QVERIFY(s.execute(QStringLiteral("SELECT nome FROM t WHERE x = 1")));
    QCOMPARE(s.fetch(), OdbcStatement::Fetch::Row);
    QCOMPARE(s.text(1), stored(text).left(20));
    // Restores the default so that later slots do not run under the setting chosen here.
    QVERIFY(db_.exec(QStringLiteral("RESET standard_conforming_strings")));
}

// --- ExecutaSQL

void TestSqlHelpers::executaSql_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("caption"); // of the error box, "" for none
    QTest::newRow("update") << "UPDATE t SET x = x WHERE x > 0"
                            << "1"
                            << "";
    QTest::newRow("update without rows") << "UPDATE t SET x = 0 WHERE x < 0"
                                         << "1"
                                         << "";
    QTest::newRow("begin") << "begin;"
                           << "1"
                           << "";
    QTest::newRow("rollback") << "rollback;"
                              << "1"
                              << "";
    QTest::newRow("select without rows") << "SELECT x FROM t WHERE x < 0"
                                         << ""
                                         << "";
    QTest::newRow("lower-case select without rows") << "select x from t where x < 0"
                                                    << ""
                                                    << "";
    // The leading blank keeps the statement from being taken as a SELECT, so an empty result set
    // gives "1".
    QTest::newRow("not a select without rows") << " SELECT x FROM t WHERE x < 0"
                                               << "1"
                                               << "";
    QTest::newRow("select") << "SELECT count(*) FROM t"
                            << "3"
                            << "";
    QTest::newRow("select text") << "SELECT nome FROM t WHERE x = 3"
                                 << "três"
                                 << "";
    QTest::newRow("select null") << "SELECT NULL"
                                 << ""
                                 << "";
    // Starting with WITH, the statement is not a SELECT, but it returns a row, so its first column
    // is the result.
    QTest::newRow("rows from a non-select") << "WITH a AS (SELECT 5 AS v) SELECT v FROM a"
                                            << "5"
                                            << "";
    QTest::newRow("numeric as text") << "SELECT 1.5::numeric(10,4)"
                                     << "1.5000"
                                     << "";
    QTest::newRow("date as text") << "SELECT DATE '2026-04-15'"
                                  << "2026-04-15"
                                  << "";
    QTest::newRow("syntax error") << "SELEC 1"
                                  << ""
                                  << "Erro SQL (42601)";
    QTest::newRow("unknown table") << "UPDATE nao_existe SET x = 1"
                                   << ""
                                   << "Erro SQL (42P01)";
    QTest::newRow("division by zero") << "SELECT 1/0"
                                      << ""
                                      << "Erro SQL (22012)";
}

// A success must show nothing and leave no error. A failure must show exactly one box with an Ok
// button, whose text is the server's error followed by "|Comando SQL: " and the statement.
void TestSqlHelpers::executaSql()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, statement);
    QFETCH(QString, result);
    QFETCH(QString, caption);
    presenter_.clear();
    QCOMPARE(session_->executaSql(statement), result);
    if (caption.isEmpty()) {
        QVERIFY2(presenter_.shown.isEmpty(), qPrintable(presenter_.captions().join(u',')));
        QVERIFY(!session_->lastError().isSet());
        return;
    }
    QCOMPARE(presenter_.shown.size(), 1);
    const zev::Message &m = presenter_.shown.first();
    QCOMPARE(m.caption, caption);
    QCOMPARE(m.text, zev::sync::serverErrorText(session_->lastError()) + QStringLiteral("|Comando SQL: ") + statement);
    QVERIFY(!session_->lastError().message.isEmpty());
    QCOMPARE(m.buttons, int(zev::Button::Ok));
}

// After executaSql, the session still holds the whole row. c(n) counts columns from 1 and is read
// as the declared layout's fields, while row() keeps the raw texts.
void TestSqlHelpers::otherColumnsAfterTheCall()
{
    REQUIRE_CENTRAL();
    QCOMPARE(session_->executaSql(QStringLiteral("SELECT 'a', 'b', NULL, 'd  ', 12.50::numeric(7,2)")),
             QStringLiteral("a"));
    QCOMPARE(session_->c(1), QStringLiteral("a"));
    QCOMPARE(session_->c(2), QStringLiteral("b"));
    QCOMPARE(session_->c(3), QString());
    // NULL reads as an empty text, and isNull tells it apart from an empty string.
    QVERIFY(session_->isNull(3));
    QVERIFY(!session_->isNull(2));
    QCOMPARE(session_->c(4), QStringLiteral("d"));          // the text field drops trailing blanks,
    QCOMPARE(session_->row().at(3), QStringLiteral("d  ")); // the row keeps them
    QCOMPARE(session_->c(5), QStringLiteral("12.50"));
    QCOMPARE(session_->sql().c2.value(), QStringLiteral("b"));
    // A column past the end of the row reads as empty.
    QCOMPARE(session_->c(6), QString());
    QCOMPARE(session_->row().size(), 5);

    // A statement without a row leaves nothing of the earlier one.
    QCOMPARE(session_->executaSql(QStringLiteral("SELECT 'x', 'y' WHERE false")), QString());
    QCOMPARE(session_->c(2), QString());
    QVERIFY(session_->row().isEmpty());
}

// Sends 26 columns: a text of 100 characters, then the numbers 1 to 25. The typed fields stop
// earlier, while row() keeps every column whole.
void TestSqlHelpers::columnsBeyondTheDeclaration()
{
    REQUIRE_CENTRAL();
    QStringList cols;
    for (int i = 1; i <= 25; ++i)
        cols << QString::number(i);
    const QString wide = QString(QStringLiteral("é")).repeated(100);
    // The result is the first column, cut to the field's 79 characters.
    QCOMPARE(session_->executaSql(QStringLiteral("SELECT ") + zev::sync::sqlTexto(wide) + u',' + cols.join(u',')),
             wide.left(79));
    QCOMPARE(session_->c(1).size(), 79); // SQL:C1 is cstring(80)
    QCOMPARE(session_->row().at(0), wide);
    // Column 22 holds 21, because the text takes column 1. Column 23 is empty because the
    // declaration ends at field 22.
    QCOMPARE(session_->c(22), QStringLiteral("21"));
    QCOMPARE(session_->c(23), QString());
    QCOMPARE(session_->row().size(), 26);
    QCOMPARE(session_->row().at(25), QStringLiteral("25"));
}

// Each row gives the company and code to look for, with the id, name, street and date expected. An
// id of 0 means no row and every expected field blank.
void TestSqlHelpers::executaSqlIntoSeller_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("street");
    QTest::addColumn<int>("date");
    QTest::newRow("seller 12") << 1 << 12 << 3 << "Carlos Eduardo Martins"
                               << "Rua das Palmeiras" << day(2018, 6, 10);
    QTest::newRow("apostrophe in the street") << 1 << 15 << 4 << "Juliana Prates"
                                              << "Rua Pe. José D'Ângelo" << day(2019, 7, 10);
    QTest::newRow("no such seller") << 1 << 999 << 0 << ""
                                    << "" << 0;
}

// The record is prefilled so that a missing row must clear it. The typed call returns "1" for a
// row and an empty text otherwise, and shows no message either way.
void TestSqlHelpers::executaSqlIntoSeller()
{
    REQUIRE_CENTRAL();
    QFETCH(int, company);
    QFETCH(int, code);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, street);
    QFETCH(int, date);
    presenter_.clear();
    comm::Gven ven;
    ven.nome = QStringLiteral("antes");
    ven.codigo = 77;
    const QString r = session_->executaSql(QString::fromLatin1(kSellerSql) + QString::number(company)
                                               + QStringLiteral(" AND codigo=") + QString::number(code) + u';',
                                           ven);
    QCOMPARE(r, id ? QStringLiteral("1") : QString());
    QVERIFY(presenter_.shown.isEmpty());
    QCOMPARE(ven.id, id);
    QCOMPARE(ven.nome.value(), name);
    QCOMPARE(ven.ender.value(), street);
    QCOMPARE(int(ven.data), date);
    if (!id) { // cleared, not left as it was
        QCOMPARE(ven.codigo, 0);
        return;
    }
    QCOMPARE(ven.codigo, code);
    QCOMPARE(ven.id_empresa, company);
    QCOMPARE(ven.taxa_com.value(), zev::Decimal(5));
    QCOMPARE(ven.taxa_com2.toString(), std::string("3.00"));
    QCOMPARE(ven.vl_ped_minimo.toString(), std::string("300.00"));
    QCOMPARE(ven.forma_pag.value(), QStringLiteral("F"));
    // The fixture's seller 15 is inactive and seller 12 is active.
    QCOMPARE(ven.ativo, code == 15 ? 0 : 1);
    QCOMPARE(ven.cod_pauta1, 1);
    QCOMPARE(ven.cod_supervisor, 3);
}

// Each statement fails either on the server or while its values are read into GVEN's fields by
// position.
void TestSqlHelpers::executaSqlIntoTableFailures_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("caption");
    // 'abc' lands in the integer id and cannot be read as a number.
    QTest::newRow("text into a number") << "SELECT 'abc'"
                                        << "Erro SQL (22018)";
    // 99999999999 is larger than a 32-bit integer can hold, so it does not fit the integer id.
    QTest::newRow("number too large") << "SELECT 99999999999"
                                      << "Erro SQL (22018)";
    // Every column fits its field until the 26th, data, which gets 'ontem' and cannot be read as a
    // date.
    QTest::newRow("not a date") << "SELECT 1, 1, 1, 1, 1, 'n', 'e', 'n', 'b', 1, 'c', 'i', 'c', 'c', 'f', 'f', "
                                   "'c', 'e', 1, 1, 1, 'f', 1, 1, 's', 'ontem'"
                                << "Erro SQL (22018)";
    QTest::newRow("syntax error") << "SELEC id_vendedor FROM gestao.vendedor"
                                  << "Erro SQL (42601)";
}

// Every failure returns an empty result and shows exactly one box. Its caption holds the SQLSTATE
// and its text ends with the statement.
void TestSqlHelpers::executaSqlIntoTableFailures()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, statement);
    QFETCH(QString, caption);
    presenter_.clear();
    comm::Gven ven;
    QCOMPARE(session_->executaSql(statement, ven), QString());
    QCOMPARE(presenter_.captions(), QStringList{caption});
    QVERIFY(presenter_.shown.first().text.endsWith(QStringLiteral("|Comando SQL: ") + statement));
}

// Checks which statements EmpresaTabComp sends and what it remembers. It uses a fresh session,
// whose memory starts empty.
void TestSqlHelpers::empresaTabComp()
{
    REQUIRE_CENTRAL();
    QStringList sent;
    // The observer records every statement sent on db_.
    db_.setStatementObserver([&](const QString &sql) { sent << sql; });
    // Removes the observer on any exit, including a failed check, because the observer refers to
    // the local list sent.
    const auto stopObserving = qScopeGuard([this] { db_.setStatementObserver(nullptr); });
    SqlSession session(db_, &presenter_);
    presenter_.clear();

    // The first call for a name and a company queries gestao.tabcomp. The stored id, 1, is the
    // result.
    QCOMPARE(session.empresaTabComp(QStringLiteral("produtos"), 2), 1);
    QCOMPARE(sent, QStringList{QStringLiteral("SELECT id_empresa_tabcomp FROM gestao.tabcomp WHERE id_empresa=2 "
                                              "AND nome_tabcomp='produtos';")});
    // The answer is remembered per name and company, so repeating a call sends nothing.
    QCOMPARE(session.empresaTabComp(QStringLiteral("produtos"), 2), 1);
    QCOMPARE(sent.size(), 1); // the second call sends nothing
    QCOMPARE(session.empresaTabComp(QStringLiteral("grupos"), 2), 1);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(session.empresaTabComp(QStringLiteral("grupos"), 2), 1);
    QCOMPARE(sent.size(), 2);
    // With no row, the result is the company passed in.
    QCOMPARE(session.empresaTabComp(QStringLiteral("produtos"), 1), 1); // no row: the company itself
    QCOMPARE(sent.size(), 3);
    // The apostrophe is quoted into the literal. The name matches nothing, so the result is the
    // company, 2.
    QCOMPARE(session.empresaTabComp(QStringLiteral("x'y"), 2), 2); // quoted, not an error
    QCOMPARE(sent.size(), 4);
    QVERIFY(presenter_.shown.isEmpty());

    // A failure shows what went wrong in "Erro", gives the company and is
    // remembered like a result.
    OdbcConnection empty; // a database without gestao.tabcomp
    QVERIFY(empty.open(central::settings(QStringLiteral("zs_w1252"))));
    SqlSession failing(empty, &presenter_);
    // On failure, the company is returned. The box is captioned "Erro" and holds only the server's
    // error text, with no statement appended.
    QCOMPARE(failing.empresaTabComp(QStringLiteral("grupost"), 2), 2);
    QCOMPARE(presenter_.captions(), QStringList{QStringLiteral("Erro")});
    QCOMPARE(presenter_.shown.first().text, zev::sync::serverErrorText(failing.lastError()));
    QCOMPARE(failing.lastError().sqlState, QStringLiteral("42P01"));
    // The failure is remembered like a result: the repeated call sends no statement and shows no
    // second box.
    const uint64_t before = empty.statementCount();
    QCOMPARE(failing.empresaTabComp(QStringLiteral("grupost"), 2), 2);
    QCOMPARE(empty.statementCount(), before);
    QCOMPARE(presenter_.shown.size(), 1);
}

// The test's main function, with no GUI application.
QTEST_GUILESS_MAIN(TestSqlHelpers)
#include "tst_sql_helpers.moc"
