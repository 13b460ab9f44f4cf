// The server declarations of the communication run and of a hub's
// integration: their layouts, their columns on the test server, reading rows
// into typed records, and the INSERT/UPDATE statements that write a record
// back.

#include "central.h"
#include "common/stddate.h"
#include "hub/hub_tables.h"
#include "scripted_presenter.h"
#include "store/handle.h"
#include "sync/server_tables.h"
#include "sync/sql_helpers.h"

#include <QtTest>

using namespace zev::sync;
using zev::store::FieldType;

namespace {

// Turns a calendar date into the day number the records store. Callers pass only real dates,
// because the result of fromYmd is dereferenced directly.
int32_t day(int y, int m, int d)
{
    return *zev::stddate::fromYmd(y, m, d);
}

// Finds the server declaration for a test label. A label that starts with "hub " is looked up
// among the integration's layouts by the rest of the label. For example, "hub GCLI" searches the
// hub list for "GCLI", so it never returns the communication layout of the same name. Any other
// label is matched whole against the communication layouts. Returns nullptr when nothing matches,
// which every caller checks with QVERIFY except writesAndReadsBack.
const ServerTable *declaration(const QString &label)
{
    // Both lists are static locals, so they are built once, on the first call.
    static const QList<const ServerTable *> all = {
        &Sql::server(),         &Sql2::server(),         &comm::Gven::server(), &comm::Gemp::server(),
        &comm::Gfpag::server(), &comm::Gmun::server(),   &comm::Gsoc::server(), &comm::Gpro::server(),
        &comm::Gcli::server(),  &comm::Sigcor::server(),
    };
    // The integration's own layouts, "hub GCLI".
    static const QList<const ServerTable *> hub = {
        &zev::hub::Gped::server(),     &zev::hub::Gpedi::server(),    &zev::hub::Gpauta::server(),
        &zev::hub::Gpauxpro::server(), &zev::hub::Gforpag::server(),  &zev::hub::Gcli::server(),
        &zev::hub::Gmun::server(),     &zev::hub::Funidade::server(), &zev::hub::Produto::server(),
    };
    // The prefix chooses both the list to search and whether the label is compared whole or
    // without its first four characters.
    const bool ofHub = label.startsWith(QStringLiteral("hub "));
    for (const ServerTable *t : ofHub ? hub : all)
        if (t->label == (ofHub ? label.mid(4) : label))
            return t;
    // No declaration carries this label.
    return nullptr;
}

// Maps field indices to their server column names, in the order given. This lets a list of written
// fields be compared as one comma-joined string. Each index must be within the declaration's
// columns.
QStringList columnsOf(const ServerTable &t, const std::vector<int> &fields)
{
    QStringList l;
    for (int f : fields)
        l << t.columns[size_t(f)];
    return l;
}

// Every field of a record set to a value of its type that differs from
// field to field: texts with an apostrophe, a backslash and an accent
// where the width allows.
void fill(const ServerTable &t, void *record, int seed)
{
    // The layout's definition gives each field's type, width and decimal places. fieldCount() and
    // def().fields agree in size, as layouts() checks.
    const zev::store::TableDef &def = t.def();
    for (int i = 0; i < t.fieldCount(); ++i) {
        const zev::store::FieldDesc &f = def.fields[size_t(i)];
        QString v;
        switch (f.type) {
        case FieldType::Long:
            // Long values are seed*1000 + index, so every field differs and every seed differs.
            // With seed 990, field 1 holds 990001.
            v = QString::number(seed * 1000 + i);
            break;
        case FieldType::Short:
            // Short values stay small: seed + index, for example 5 + 3 = 8.
            v = QString::number(seed + i);
            break;
        case FieldType::Byte:
            // Byte values cycle from 1 to 9 and are never 0.
            v = QString::number(i % 9 + 1);
            break;
        case FieldType::Real:
            // Real values are whole-and-a-half numbers such as 1236.5 for field 2, so they print
            // the same way back.
            v = QString::number(1234.5 + i);
            break;
        case FieldType::Decimal:
            // The decimal is index + 0.25 and is printed with the field's own places. Field 4 with
            // 2 places gives "4.25".
            v = QString::fromStdString(zev::Decimal::scaled(i * 100 + 25, 2).toString(f.places));
            break;
        case FieldType::String:
        case FieldType::Memo:
            // The leading index makes each text distinct. left(f.size) cuts it to the field's
            // width, so in narrow fields the apostrophe, backslash or accents may be cut off.
            v = (QString::number(i) + QStringLiteral("D'Á\\x;é")).left(f.size);
            break;
        case FieldType::Date:
            // A March date: the year is 2000 + index % 25 and the day is 10 + (index + seed) % 9,
            // so always 10 to 18. Changing the seed moves the day, which is why an update always
            // changes the date.
            v = QStringLiteral("%1-03-%2").arg(2000 + i % 25).arg(10 + (i + seed) % 9);
            break;
        }
        // Fields sent as NULL while blank get a time of day instead of their type's value, so that
        // they are never blank here.
        if (t.nullWhenBlank[size_t(i)])
            v = QStringLiteral("08:%1:30").arg(10 + i % 50); // a time
        // A value the field refuses fails the test and returns from fill. The message names the
        // field and the value.
        QVERIFY2(zev::store::setFieldText(def, record, i, v), qPrintable(QString::fromLatin1(f.name) + u'=' + v));
    }
}

// Renders a record as "name=value" texts, one per field. Comparing two such lists shows which
// field differs when a round trip fails.
QStringList texts(const ServerTable &t, const void *record)
{
    QStringList l;
    for (int i = 0; i < t.fieldCount(); ++i)
        l << QString::fromLatin1(t.def().fields[size_t(i)].name) + u'=' + zev::store::fieldText(t.def(), record, i);
    return l;
}

// Owns one record of a server layout. It is created by the layout's definition and destroyed by it
// when the Record goes out of scope.
struct Record {
    // Held by reference: the declaration must outlive the record, which holds for the static
    // server declarations.
    const ServerTable &t;
    void *p;
    // p points to storage whose layout only t.def() knows. It is read and written through
    // fieldText and setFieldText.
    explicit Record(const ServerTable &table) : t(table), p(table.def().create()) {}
    ~Record() { t.def().destroy(p); }
};

} // namespace

// Tests the server declarations. Some slots check layouts and names alone. The ones that start
// with REQUIRE_CENTRAL also run statements against the test server's zs_sig and zs_orvane
// databases.
class TestServerTables : public QObject {
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void fields_data();
    void fields();
    void writtenFields_data();
    void writtenFields();
    void statements();
    void columnsExistOnTheServer_data();
    void columnsExistOnTheServer();
    void productLayoutIsTheExports();
    void readsSellerRow();
    void readsEveryMunicipality();
    void readsByPosition();
    void writesAndReadsBack_data();
    void writesAndReadsBack();
};

// One row per declaration: the label, the server table it reads, its field count and the name of
// its primary key. An empty key name stands for no primary key.
void TestServerTables::layouts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("primaryKey");
    // SQL and SQL2 read the same catalog table with 22 and 1 fields. Neither has a key.
    QTest::newRow("SQL") << "SQL"
                         << "pg_catalog.pg_namespace" << 22 << "";
    QTest::newRow("SQL2") << "SQL2"
                          << "pg_catalog.pg_namespace" << 1 << "";
    QTest::newRow("GVEN") << "GVEN"
                          << "gestao.vendedor" << 48 << "KEYID";
    QTest::newRow("GEMP") << "GEMP"
                          << "gestao.empresa" << 47 << "PK_EMPRESAS";
    QTest::newRow("GFPAG") << "GFPAG"
                           << "gestao.formapag" << 20 << "KEYID";
    QTest::newRow("GMUN") << "GMUN"
                          << "gestao.municipio" << 10 << "KEYID";
    QTest::newRow("GSOC") << "GSOC"
                          << "gestao.socios" << 8 << "PK_SOCIOS";
    QTest::newRow("GPRO") << "GPRO"
                          << "gestao.produto" << 49 << "";
    QTest::newRow("GCLI") << "GCLI"
                          << "orvane.clientes" << 146 << "KEYID";
    QTest::newRow("SIGCOR") << "SIGCOR"
                            << "sig.corrent" << 127 << "KEYID";
    QTest::newRow("hub GPED") << "hub GPED"
                              << "orvane.pedidos" << 125 << "KEYID";
    QTest::newRow("hub GPEDI") << "hub GPEDI"
                               << "orvane.peditens" << 70 << "PK_PEDITENS";
    QTest::newRow("hub GPAUTA") << "hub GPAUTA"
                                << "gestao.pauta" << 29 << "KEYID";
    QTest::newRow("hub GPAUXPRO") << "hub GPAUXPRO"
                                  << "gestao.pauxpro" << 30 << "PK_PAUXPRO";
    QTest::newRow("hub GFORPAG") << "hub GFORPAG"
                                 << "gestao.formapag" << 24 << "KEYID";
    QTest::newRow("hub GCLI") << "hub GCLI"
                              << "orvane.clientes" << 156 << "KEYID";
    QTest::newRow("hub GMUN") << "hub GMUN"
                              << "gestao.municipio" << 11 << "KEYID";
    QTest::newRow("hub FUNIDADE") << "hub FUNIDADE"
                                  << "gestao.unidade" << 5 << "PK_UNIDADE";
    // The hub's product layout is reached by the label "EXPSIGPRO" but is declared on
    // gestao.produto, the same table as GPRO with a different field count.
    QTest::newRow("hub EXPSIGPRO") << "hub EXPSIGPRO"
                                   << "gestao.produto" << 173 << "PK_PRODUTO";
}

void TestServerTables::layouts()
{
    QFETCH(QString, label);
    QFETCH(QString, table);
    QFETCH(int, fields);
    QFETCH(QString, primaryKey);
    const ServerTable *t = declaration(label);
    QVERIFY(t);
    QCOMPARE(t->serverTable, table);
    // fieldCount() and the definition's field list must agree. fill and texts rely on this.
    QCOMPARE(t->fieldCount(), fields);
    QCOMPARE(int(t->def().fields.size()), fields);
    // primaryKey() gives the index of the key in keys, or a negative number when there is none. A
    // negative index then compares as an empty name.
    const int pk = t->def().primaryKey();
    QCOMPARE(pk < 0 ? QString() : t->def().keys[size_t(pk)].name, primaryKey);
    // Not a local table: the store creates nothing for it.
    for (const zev::store::TableDef *local : zev::store::allTables())
        QVERIFY(local != &t->def());
}

// Spot checks of single fields: name, type, size, places, server column and whether the field is
// read-only. Each one is numbered from 1, as the declaration counts.
void TestServerTables::fields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("number"); // from 1, as the declaration counts
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("readOnly");
    // Adds one row. The type is stored as an int, because the column is declared as int.
    auto row = [](const char *tag, const char *label, int n, const char *name, FieldType type, int size, int places,
                  const char *column,
                  bool ro) { QTest::newRow(tag) << label << n << name << int(type) << size << places << column << ro; };
    row("GVEN id", "GVEN", 1, "id", FieldType::Long, 0, 0, "id_vendedor", true);
    row("GVEN taxa_com", "GVEN", 20, "taxa_com", FieldType::Decimal, 11, 2, "taxa_com", false);
    row("GVEN data", "GVEN", 26, "data", FieldType::Date, 0, 0, "data", false);
    row("GVEN vl_ped_minimo", "GVEN", 48, "vl_ped_minimo", FieldType::Decimal, 13, 2, "vl_ped_minimo", false);
    row("GEMP telefone", "GEMP", 29, "telefone", FieldType::Decimal, 11, 0, "telefone", false);
    row("GEMP certificado", "GEMP", 26, "certificado_digital", FieldType::String, 199, 0, "certificado_digital", false);
    // A field's name and its server column can differ. GFPAG's prazo_medio reads column arred,
    // which also has a field of its own (see writtenFields).
    row("GFPAG prazo_medio", "GFPAG", 19, "prazo_medio", FieldType::Decimal, 7, 2, "arred", false);
    row("GMUN id", "GMUN", 1, "id_municipio", FieldType::Long, 0, 0, "id_municipio", true);
    row("GMUN dt_atual", "GMUN", 10, "dt_atual", FieldType::Date, 0, 0, "dt_atual", false);
    row("GSOC id", "GSOC", 1, "id_socio", FieldType::Long, 0, 0, "id_socio", true);
    // Several GPRO fields read the same column: desc_padrao and desc_ipi_bc both map to aliq_ipi,
    // and carac5 to descricao.
    row("GPRO desc_padrao", "GPRO", 24, "desc_padrao", FieldType::Decimal, 7, 2, "aliq_ipi", false);
    row("GPRO carac5", "GPRO", 32, "carac5", FieldType::String, 30, 0, "descricao", false);
    row("GPRO desc_ipi_bc", "GPRO", 49, "desc_ipi_bc", FieldType::Byte, 0, 0, "aliq_ipi", false);
    row("GCLI compl", "GCLI", 12, "compl", FieldType::String, 40, 0, "compl", false);
    row("GCLI i_ban", "GCLI", 116, "i_ban", FieldType::String, 2047, 0, "i_ban", false);
    row("GCLI desc_cliente_rede", "GCLI", 146, "desc_cliente_rede", FieldType::Byte, 0, 0, "desc_cliente_rede", false);
    // SIGCOR's first field is not read-only, unlike the first fields of GVEN, GMUN and GSOC. An
    // insert therefore writes its id.
    row("SIGCOR id", "SIGCOR", 1, "id", FieldType::Long, 0, 0, "id_corrent", false);
    row("SIGCOR fat_anul", "SIGCOR", 29, "fat_anul", FieldType::Real, 0, 0, "fat_anul", false);
    row("SIGCOR id_st", "SIGCOR", 97, "id_st", FieldType::Short, 0, 0, "id_st", false);
    row("SIGCOR obs", "SIGCOR", 109, "obs", FieldType::String, 3999, 0, "obs", false);
    row("SIGCOR cod_pauta", "SIGCOR", 127, "cod_pauta", FieldType::Long, 0, 0, "cod_pauta", false);
    // Both SQL layouts read nspname into a text of width 79 (SQL at field 22, SQL2 at field 1).
    row("SQL c22", "SQL", 22, "c22", FieldType::String, 79, 0, "nspname", false);
    row("SQL2 c1", "SQL2", 1, "c1", FieldType::String, 29, 0, "nspname", false);
}

// Checks one field of a declaration against its row. number is 1-based, so it is shifted down by
// one for every array.
void TestServerTables::fields()
{
    QFETCH(QString, label);
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(int, places);
    QFETCH(QString, column);
    QFETCH(bool, readOnly);
    const ServerTable *t = declaration(label);
    QVERIFY(t);
    const zev::store::FieldDesc &f = t->def().fields[size_t(number - 1)];
    QCOMPARE(QString::fromLatin1(f.name), name);
    QCOMPARE(int(f.type), type);
    QCOMPARE(f.size, size);
    QCOMPARE(f.places, places);
    QCOMPARE(t->columns[size_t(number - 1)], column);
    // readOnly is converted to bool before the comparison, because the row holds a bool.
    QCOMPARE(bool(t->readOnly[size_t(number - 1)]), readOnly);
}

// The exact columns, in order, that a declaration writes.
void TestServerTables::writtenFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("columns");
    // GSOC leaves out its read-only id_socio.
    QTest::newRow("GSOC: the serial id left out") << "GSOC"
                                                  << "id_cliente,nome,cpf,naciona,ma_entrada,vl_quotas,funcao";
    // GFPAG writes arred once, from the field named arred, and not again from prazo_medio.
    QTest::newRow("GFPAG: arred once, from its own field")
        << "GFPAG"
        << "id_empresa,codigo,descr,desco,acresc,numparc,frete,ipi,arred,cobr_ban,integrar_zev,lancar_fila_cf,"
           "ativa,id_carteira,id_portador,forma_pagto_normal,tipo_correntista,libera_credito";
    // GMUN writes dt_atual by its own name. The read-only id_municipio is left out.
    QTest::newRow("GMUN: dt_atual written by its own name")
        << "GMUN"
        << "codigo_ibge,codigo_estadual,nome,estado,id_regiao,cst_frete_m3,populacao,codigo_federal,dt_atual";
}

// writtenFields() gives field indices. columnsOf turns them into names so the whole list compares
// as one string.
void TestServerTables::writtenFields()
{
    QFETCH(QString, label);
    QFETCH(QString, columns);
    const ServerTable *t = declaration(label);
    QVERIFY(t);
    QCOMPARE(columnsOf(*t, t->writtenFields()).join(u','), columns);
}

void TestServerTables::statements()
{
    // GPRO names aliq_ipi from eight fields and descricao from five: each is
    // written once, from the field of that name or else the first.
    const ServerTable &pro = comm::Gpro::server();
    const std::vector<int> w = pro.writtenFields();
    // 49 fields less the 7 extra fields that name aliq_ipi and the 4 extra that name descricao
    // leaves 38 written fields.
    QCOMPARE(int(w.size()), 49 - 7 - 4);
    QVERIFY(std::find(w.begin(), w.end(), pro.fieldIndex("aliq_ipi")) != w.end());
    QVERIFY(std::find(w.begin(), w.end(), pro.fieldIndex("desc_padrao")) == w.end());
    // carac1 is written for descricao and carac2 is not, so carac1 is the first of the fields that
    // name it.
    QVERIFY(std::find(w.begin(), w.end(), pro.fieldIndex("carac1")) != w.end());
    QVERIFY(std::find(w.begin(), w.end(), pro.fieldIndex("carac2")) == w.end());

    // id_socio is set but is read-only: the INSERT leaves it out, while primaryKeyCondition uses
    // it.
    comm::Gsoc soc;
    soc.id_socio = 5;
    soc.id_cliente = 77;
    soc.nome = QStringLiteral("D'Ávila \\ Irmãos");
    soc.naciona = QStringLiteral("brasileira");
    soc.ma_entrada = day(2020, 1, 31);
    soc.vl_quotas = zev::Decimal::scaled(150050, 2);
    // The apostrophe is doubled, and the backslash turns the literal into E'' form with the
    // backslash doubled. Blank cpf and funcao go as ''. The date goes quoted in ISO form, and
    // scaled(150050, 2) goes as 1500.50.
    QCOMPARE(insertStatement(soc),
             QStringLiteral("INSERT INTO gestao.socios (id_cliente, nome, cpf, naciona, ma_entrada, vl_quotas, funcao) "
                            "VALUES (77, E'D''Ávila \\\\ Irmãos', '', 'brasileira', '2020-01-31', 1500.50, '');"));
    // Of the three column groups, the first sends its columns as NULL (even ma_entrada, which
    // holds a date) and the second leaves funcao out of the statement.
    QCOMPARE(insertStatement(soc, {{"cpf", "ma_entrada"}, {"funcao"}, {}}),
             QStringLiteral("INSERT INTO gestao.socios (id_cliente, nome, cpf, naciona, ma_entrada, vl_quotas) "
                            "VALUES (77, E'D''Ávila \\\\ Irmãos', NULL, 'brasileira', NULL, 1500.50);"));
    // With no date and a zero amount, the UPDATE below writes ma_entrada=Null but writes vl_quotas
    // as 0.00, not as Null.
    soc.ma_entrada = 0;
    soc.vl_quotas = 0;
    // The condition is built from the key field alone, so the zeroed fields do not change it.
    QCOMPARE(primaryKeyCondition(soc), QStringLiteral("id_socio=5"));
    // The second group leaves out nome, cpf, naciona and funcao. Only id_cliente, ma_entrada and
    // vl_quotas remain in SET.
    QCOMPARE(updateStatement(soc, primaryKeyCondition(soc), {{}, {"nome", "cpf", "naciona", "funcao"}, {}}),
             QStringLiteral("UPDATE gestao.socios SET id_cliente=77, ma_entrada=Null, vl_quotas=0.00 "
                            "WHERE id_socio=5;"));
    // A column name the declaration does not have throws std::logic_error instead of being
    // skipped.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, insertStatement(soc, {{"nao_existe"}, {}, {}}));

    // A product's time goes as NULL while blank: the server takes no '' for it.
    zev::hub::Produto p;
    // The commas around the text show that hora is neither the first nor the last column in SET.
    QVERIFY(updateStatement(p, QStringLiteral("id_produto=1")).contains(QStringLiteral(", hora=NULL, ")));
    p.hora = QStringLiteral("08:15:00");
    QVERIFY(updateStatement(p, QStringLiteral("id_produto=1")).contains(QStringLiteral(", hora='08:15:00', ")));
}

// Each layout is run against the database that holds its table. The five shared communication
// layouts run on both databases, GCLI only on zs_orvane, SIGCOR only on zs_sig, and every hub
// layout on zs_orvane.
void TestServerTables::columnsExistOnTheServer_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("label");
    for (const char *db : {"zs_sig", "zs_orvane"})
        for (const char *label : {"GVEN", "GEMP", "GFPAG", "GMUN", "GSOC"})
            QTest::addRow("%s %s", label, db) << db << label;
    QTest::newRow("GCLI zs_orvane") << "zs_orvane"
                                    << "GCLI";
    QTest::newRow("SIGCOR zs_sig") << "zs_sig"
                                   << "SIGCOR";
    for (const char *label :
         {"GPED", "GPEDI", "GPAUTA", "GPAUXPRO", "GFORPAG", "GCLI", "GMUN", "FUNIDADE", "EXPSIGPRO"})
        QTest::addRow("hub %s zs_orvane", label) << "zs_orvane" << QStringLiteral("hub ") + QLatin1String(label);
    // GPRO is read from a join of several tables (its aliq_ipi and descricao
    // columns are not gestao.produto's) and never written: nothing to check.
}

// LIMIT 0 returns no rows, but the server still resolves every column in selectList(), so a
// misspelled or missing column fails with the server's message.
void TestServerTables::columnsExistOnTheServer()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, database);
    QFETCH(QString, label);
    const ServerTable *t = declaration(label);
    QVERIFY(t);
    OdbcConnection db;
    QVERIFY(db.open(central::settings(database)));
    OdbcStatement s(db);
    QVERIFY2(s.execute(QStringLiteral("SELECT ") + t->selectList() + QStringLiteral(" FROM ") + t->serverTable
                       + QStringLiteral(" LIMIT 0")),
             qPrintable(s.error().message));
    // One result column per field confirms that selectList() names each field exactly once.
    QCOMPARE(s.columnCount(), t->fieldCount());
}

// The hub reads the back office's export into the product layout by the
// columns' names: every one of them is in expsig.produto too.
void TestServerTables::productLayoutIsTheExports()
{
    REQUIRE_CENTRAL();
    const ServerTable &t = zev::hub::Produto::server();
    OdbcConnection db;
    QVERIFY(db.open(central::settings(QStringLiteral("zs_orvane"))));
    OdbcStatement s(db);
    // The same select list is read from expsig.produto instead of the declared gestao.produto.
    QVERIFY2(s.execute(QStringLiteral("SELECT ") + t.selectList() + QStringLiteral(" FROM expsig.produto LIMIT 0")),
             qPrintable(s.error().message));
    QCOMPARE(s.columnCount(), t.fieldCount());
}

// Reads one known seller of the test database through a cursor and checks its fields by type:
// integers, texts, decimals at two places, and a date as a day number.
void TestServerTables::readsSellerRow()
{
    REQUIRE_CENTRAL();
    OdbcConnection db;
    QVERIFY(db.open(central::settings(QStringLiteral("zs_sig"))));
    ServerCursor<comm::Gven> c(db);
    QVERIFY(c.open(QStringLiteral("SELECT ") + comm::Gven::server().selectList()
                   + QStringLiteral(" FROM gestao.vendedor WHERE id_empresa=1 AND codigo=12")));
    // next() fills c.rec and reports Row. The expected values below are the test database's row
    // for company 1, code 12.
    QCOMPARE(c.next(), ServerQuery::Result::Row);
    const comm::Gven &v = c.rec;
    QCOMPARE(v.id, 3);
    QCOMPARE(v.id_empresa, 1);
    QCOMPARE(v.codigo, 12);
    QCOMPARE(v.ativo, 1);
    QCOMPARE(v.tipo, 2);
    QCOMPARE(v.nome.value(), QStringLiteral("Carlos Eduardo Martins"));
    QCOMPARE(v.bairro.value(), QStringLiteral("Garcia"));
    QCOMPARE(v.cep.value(), QStringLiteral("89010-304"));
    QCOMPARE(v.ie.value(), QStringLiteral("ISENTO"));
    QCOMPARE(v.cnpj_cpf.value(), QStringLiteral("99.444.809/0001-70"));
    QCOMPARE(v.e_mail.value(), QStringLiteral("carlos.martins@repr.example"));
    QCOMPARE(v.taxa_com.toString(), std::string("5.00"));
    QCOMPARE(v.senha.value(), QStringLiteral("123456"));
    QCOMPARE(int(v.data), day(2018, 6, 10));
    QCOMPARE(v.cod_supervisor, 3);
    QCOMPARE(v.cod_pauta2, 4);
    QCOMPARE(v.cod_pauta3, 5);
    QCOMPARE(v.desconto_max.toString(), std::string("10.00"));
    // A column with nothing in it reads as an empty text.
    QCOMPARE(v.bc_comissao.value(), QString());
    QCOMPARE(v.permitir_flex, 1);
    QCOMPARE(v.desc_pauta_flex.toString(), std::string("3.00"));
    QCOMPARE(v.permitir_analise_lucro, 1);
    QCOMPARE(v.vl_ped_minimo.toString(), std::string("300.00"));
    // The filter matches one row only, so the second next() reports End.
    QCOMPARE(c.next(), ServerQuery::Result::End);
    QCOMPARE(c.rec.id, 0); // cleared at the end
}

// Reads the whole municipality table and checks that the cursor returns exactly as many rows as
// count(*) reports, each one freshly read.
void TestServerTables::readsEveryMunicipality()
{
    REQUIRE_CENTRAL();
    OdbcConnection db;
    QVERIFY(db.open(central::settings(QStringLiteral("zs_orvane"))));
    SqlSession session(db);
    // executaSql returns the first column of the first row as text, here the count.
    const int count = session.executaSql(QStringLiteral("SELECT count(*) FROM gestao.municipio")).toInt();
    QVERIFY(count > 10);
    // The columns are listed in the order of GMUN's ten fields, because the cursor fills the
    // fields by position.
    const QString sql = QStringLiteral("SELECT id_municipio, codigo_ibge, codigo_estadual, nome, estado, id_regiao,"
                                       "        cst_frete_m3, populacao, codigo_federal, dt_atual   FROM "
                                       "gestao.municipio ORDER BY id_municipio");
    ServerCursor<comm::Gmun> c(db);
    QVERIFY(c.open(sql));
    int rows = 0, lastId = 0;
    bool joinville = false;
    // The loop stops on End or on an error. The error check after the loop keeps a failed read
    // from passing as the end of the table.
    while (c.next() == ServerQuery::Result::Row) {
        ++rows;
        // Ids must rise strictly, which checks ORDER BY and that each record holds the new row's
        // id.
        QVERIFY(c.rec.id_municipio > lastId);
        lastId = c.rec.id_municipio;
        QVERIFY(!c.rec.nome.isEmpty());
        QCOMPARE(c.rec.estado.value().size(), 2);
        // One known municipality is checked field by field, including that its update date was
        // read as a real day.
        if (c.rec.nome == QStringLiteral("Joinville")) {
            joinville = true;
            QCOMPARE(c.rec.codigo_ibge, 4209102);
            QCOMPARE(c.rec.estado.value(), QStringLiteral("SC"));
            QVERIFY(c.rec.dt_atual > 0);
        }
    }
    // Together with the row count, this shows that the loop stopped at End.
    QVERIFY(!c.error().isSet());
    QCOMPARE(rows, count);
    QVERIFY(joinville);
}

// Checks that an untyped SELECT fills the seller record by column position.
void TestServerTables::readsByPosition()
{
    REQUIRE_CENTRAL();
    OdbcConnection db;
    QVERIFY(db.open(central::settings(QStringLiteral("zs_sig"))));
    SqlSession session(db);
    comm::Gven v;
    // Seed 5 fills every field beforehand, so the checks below show that fields were overwritten
    // or cleared rather than left over.
    fill(comm::Gven::server(), &v, 5);
    QVERIFY(!v.nome.isEmpty() && v.data > 0);
    // Fewer columns than fields: the rest is emptied, not kept from before;
    // NULL reads as 0 or blank; extra columns are ignored.
    QCOMPARE(session.executaSql(QStringLiteral("SELECT 1, NULL, '3', 0, 2, ' Ana  '"), v), QStringLiteral("1"));
    // The columns are 1, NULL, '3', 0, 2 and ' Ana  '. They land in id, id_empresa (NULL becomes
    // 0), codigo (the text '3' becomes 3), ativo, tipo and nome. nome keeps its leading blank and
    // drops the trailing ones.
    QCOMPARE(v.id, 1);
    QCOMPARE(v.id_empresa, 0);
    QCOMPARE(v.codigo, 3);
    QCOMPARE(v.tipo, 2);
    QCOMPARE(v.nome.value(), QStringLiteral(" Ana"));
    QCOMPARE(v.ender.value(), QString());
    QCOMPARE(int(v.data), 0);
    QVERIFY(v.taxa_com.isZero());
    QCOMPARE(v.vl_ped_minimo.isZero(), true);
    // Sixty numbered columns, with column 26 replaced by a timestamp. Column 48 holds 48, and
    // columns 49 to 60 are beyond GVEN's 48 fields.
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many << QString::number(i);
    QCOMPARE(session.executaSql(QStringLiteral("SELECT ") + many.mid(0, 25).join(u',')
                                    + QStringLiteral(", '2026-04-15 10:30:00'::timestamp, ") + many.mid(26).join(u','),
                                v),
             QStringLiteral("1"));
    // Field 26 is the date. Only the day of the timestamp is kept.
    QCOMPARE(int(v.data), day(2026, 4, 15));
    // Field 48, vl_ped_minimo, gets column 48's value 48, printed at two places.
    QCOMPARE(v.vl_ped_minimo.toString(), std::string("48.00"));
}

// Each written layout is run under both settings of standard_conforming_strings, because the texts
// from fill hold backslashes and apostrophes.
void TestServerTables::writesAndReadsBack_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("standard");
    for (bool standard : {true, false}) {
        const char *scs = standard ? "standard strings on" : "standard strings off";
        QTest::addRow("GCLI, %s", scs) << "zs_orvane"
                                       << "GCLI" << standard;
        QTest::addRow("SIGCOR, %s", scs) << "zs_sig"
                                         << "SIGCOR" << standard;
        QTest::addRow("GSOC, %s", scs) << "zs_sig"
                                       << "GSOC" << standard;
        QTest::addRow("GMUN, %s", scs) << "zs_orvane"
                                       << "GMUN" << standard;
        for (const char *label :
             {"GPED", "GPEDI", "GPAUTA", "GPAUXPRO", "GFORPAG", "GCLI", "GMUN", "FUNIDADE", "EXPSIGPRO"})
            QTest::addRow("hub %s, %s", label, scs)
                << "zs_orvane" << QStringLiteral("hub ") + QLatin1String(label) << standard;
    }
}

// Inserts a filled record, finds it again, compares every field, updates it by its primary key and
// compares again, all inside a transaction that is rolled back.
void TestServerTables::writesAndReadsBack()
{
    REQUIRE_CENTRAL();
    QFETCH(QString, database);
    QFETCH(QString, label);
    QFETCH(bool, standard);
    // Dereferenced directly: every label in the data names a declaration.
    const ServerTable &t = *declaration(label);
    OdbcConnection db;
    QVERIFY(db.open(central::settings(database)));
    // The presenter collects every error message the session would show. An empty list means no
    // statement failed.
    ScriptedPresenter presenter;
    SqlSession session(db, &presenter);
    // The setting changes how the server reads backslashes in plain '' literals, so both settings
    // must give the same stored values.
    QCOMPARE(session.executaSql(QStringLiteral("SET standard_conforming_strings = ") + (standard ? "on" : "off")),
             QStringLiteral("1"));
    // Everything written below is undone by the rollback at the end, leaving the shared databases
    // unchanged.
    QCOMPARE(session.executaSql(QStringLiteral("begin;")), QStringLiteral("1"));

    Record written(t);
    // Seed 990 fills every field with a distinct value.
    fill(t, written.p, 990);
    QCOMPARE(session.executaSql(insertStatement(t, written.p)), QStringLiteral("1"));
    // On failure the first message shown is printed.
    QVERIFY2(presenter.shown.isEmpty(), qPrintable(presenter.shown.value(0).text));

    // Found again by a column it wrote (the serial id is the server's).
    const int key = t.def().primaryKey();
    const int keyField = t.def().keys[size_t(key)].comps.front().field;
    const int findField = t.readOnly[size_t(keyField)] ? keyField + 1 : keyField;
    // sqlValue renders the field as the same literal the INSERT used, so the WHERE compares like
    // with like.
    const QString where = t.columns[size_t(findField)] + u'=' + sqlValue(t, written.p, findField);
    const QString select = QStringLiteral("SELECT ") + t.selectList() + QStringLiteral(" FROM ") + t.serverTable
                           + QStringLiteral(" WHERE ") + where;
    Record read(t);
    // The typed executaSql returns "1" when a row was read into the record.
    QCOMPARE(session.executaSql(select, t, read.p), QStringLiteral("1"));
    // A key the server assigned is only known now. It must be positive, and it is copied into the
    // written record so the full comparison below can match.
    if (t.readOnly[size_t(keyField)]) {
        QVERIFY(zev::store::fieldText(t.def(), read.p, keyField).toInt() > 0);
        QVERIFY(
            zev::store::setFieldText(t.def(), written.p, keyField, zev::store::fieldText(t.def(), read.p, keyField)));
    }
    // Every field, by name, must read back as it was written.
    QCOMPARE(texts(t, read.p), texts(t, written.p));

    // Changed and written over its row, by its primary key.
    fill(t, written.p, 991);
    // The key is restored so that primaryKeyCondition addresses the same row. The search field is
    // restored so that the select built earlier still finds it.
    QVERIFY(zev::store::setFieldText(t.def(), written.p, keyField, zev::store::fieldText(t.def(), read.p, keyField)));
    QVERIFY(zev::store::setFieldText(t.def(), written.p, findField, zev::store::fieldText(t.def(), read.p, findField)));
    const QString update = updateStatement(t, written.p, primaryKeyCondition(t, written.p));
    OdbcStatement s(db);
    // A plain OdbcStatement is used here because it reports how many rows the UPDATE touched,
    // which must be exactly one.
    QVERIFY2(s.execute(update), qPrintable(s.error().message));
    QCOMPARE(s.affectedRows(), 1);
    QCOMPARE(session.executaSql(select, t, read.p), QStringLiteral("1"));
    QCOMPARE(texts(t, read.p), texts(t, written.p));

    QCOMPARE(session.executaSql(QStringLiteral("rollback;")), QStringLiteral("1"));
    // After the rollback the row is gone, so the typed select returns an empty result.
    QCOMPARE(session.executaSql(select, t, read.p), QString());
    // No statement in the whole sequence showed an error.
    QVERIFY(presenter.shown.isEmpty());
}

// The test's main function, with no GUI application.
QTEST_GUILESS_MAIN(TestServerTables)
#include "tst_server_tables.moc"
