// The products step of the chain: the back office's export (expsig) of the
// products this hub has, to the central product table with their units,
// and to the back-office product file.
#include "hub/hub_run.h"
#include "hub/hub_tables.h"
#include "hub/product_file.h"
#include "hub/publish.h"
#include "store/handle.h"
#include "store/tables.h"
#include "sync/sql_helpers.h"

#include <QSet>

namespace zev::hub {

using sync::RunSession;

namespace {

QString num(long long v)
{
    return QString::number(v);
}

// The export's products of company 1 in the product layout, each column
// taken from the product (the groups' table has columns of the same names).
QString exportQuery()
{
    QStringList cols;
    for (const QString &c : Produto::server().columns)
        cols << QStringLiteral("A.") + c;
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
           + QStringLiteral(" FROM expsig.produto A   LEFT OUTER JOIN tmpgrupo B ON (a.cod_grupo=b.codigo AND "
                            "a.id_empresa=b.id_empresa)   LEFT OUTER JOIN tmpgrupo C ON (a.cod_subgrupo=c.codigo AND "
                            "a.id_empresa=c.id_empresa)   WHERE a.id_empresa=1  AND a.lista_pauta=1 AND a.id_erp IS "
                            "NOT NULL AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1;");
}

// The category of the back-office file from the product's type; another
// type leaves it as it was.
void setCategory(Gpro &g, const QString &type)
{
    static const std::pair<const char *, uint8_t> kTypes[] = {{"00", 1}, {"04", 2}, {"06", 6}, {"01", 3},
                                                              {"07", 4}, {"09", 5}, {"02", 7}};
    for (const auto &[t, c] : kTypes)
        if (type.trimmed() == QLatin1String(t))
            g.categ = c;
}

void fillProductFile(const Produto &p, Gpro &g)
{
    const store::TableDef &from = Produto::def();
    const store::TableDef &to = Gpro::def();
    const auto put = [&](const char *target, const char *source) {
        store::copyField(from, &p, source, to, &g, target);
    };
    put("codigo", "codigo");
    put("codigo_barras", "cod_barra");
    put("refer", "referencia");
    put("descr_det", "descr_det");
    put("nome", "descricao");
    put("grupo", "cod_grupo");
    put("subgr", "cod_subgrupo");
    put("marca", "cod_marca");
    put("id_estlocal", "cod_estlocal");
    setCategory(g, p.tipo.value());
    put("unida", "unidade");
    put("pesol", "peso_liquido");
    put("pesob", "peso_bruto");
    put("peso_embal", "peso_embal");
    put("est_minimo", "estoque_minimo");
    put("est_maximo", "est_maximo");
    put("data", "data_cadastro");
    put("listar_pauta", "lista_pauta");
    put("ex_tipi", "ex_ipi");
    g.genero = int16_t(p.cod_genero.value().trimmed().toInt());
    put("preco_venda1", "vl_preco1");
    put("preco_venda2", "vl_preco2");
    put("preco_venda3", "vl_preco3");
    put("med_compr", "comprimento");
    put("med_larg", "largura");
    put("med_espe", "altura");
    put("qt_vol", "qtd_volume");
    put("id_est", "id_erp_estoque");
    for (const char *same : {"controlar_estoque",     "ativo",
                             "taxa_comissao",         "produto_grade",
                             "preco_dif_grade",       "cod_ncm",
                             "cod_class_servico",     "cnpj_produtor",
                             "codigo_selo",           "qtd_selo_und",
                             "produto_especifico",    "preco_max_cons",
                             "qtd_trib_ipi_und",      "qtd_trib_pis_und",
                             "qtd_trib_pisst_und",    "qtd_trib_cofins_und",
                             "qtd_trib_cofinsst_und", "vl_unid_trib_ipi",
                             "vl_unid_trib_pis",      "vl_unid_trib_pisst",
                             "vl_unid_trib_cofins",   "vl_unid_trib_cofinsst",
                             "taxa_margem1",          "taxa_margem2",
                             "taxa_margem3",          "preco_pratic_sug",
                             "preco_promocional",     "desc_adic",
                             "complemento",           "utilizacao",
                             "local_estoque",         "permite_acessorios",
                             "validade_dias",         "temp_armaz",
                             "req_insumos_estrutura", "ind_est",
                             "versao_estrutura"})
        put(same, same);
}

class ProductStep {
public:
    ProductStep(RunSession &s, const HubContext &c, store::Database &file) : s_(s), c_(c), file_(file) {}
    // False when the run stops.
    bool product(Produto &p);
    int count() const { return count_; }

private:
    void unit(const Produto &p);
    void productFile(const Produto &p);

    RunSession &s_;
    const HubContext &c_;
    store::Database &file_;
    QSet<QString> knownUnits_; // units the central has or refused: "CX/1"
    int count_ = 0;
};

bool ProductStep::product(Produto &p)
{
    if (s_.actionWanted())
        s_.action(QStringLiteral("Atualizando Produto: ") + num(p.id_erp) + u' ' + p.descricao.value());
    store::Table<store::Produto> here(s_.local());
    here.rec.id = p.id_erp;
    here.rec.id_empresa = c_.company;
    if (!here.get(store::Produto::KEYID))
        return true; // not a product of this hub: passed over, not counted
    p.idxfti = QString();
    sync::OdbcError e;
    const auto fail = [&](bool isNew) {
        s_.send(QStringLiteral("rollback;"), nullptr); // a broken connection took it back already
        Message m = Message::error(e.message + QStringLiteral("|Novo: ") + num(isNew ? 1 : 0) + QStringLiteral("|Id: ")
                                   + num(p.id_erp));
        m.caption = QStringLiteral("Erro (%1)/produto").arg(int(store::FileSystemError));
        s_.show(m);
        return false;
    };
    // The unit first, on its own: a unit refused does not undo the product.
    unit(p);
    // Two round trips: the start with the read of the central row, then the
    // write with the commit.
    sync::OdbcStatement q(s_.connection());
    if (!q.execute(QStringLiteral("begin;SELECT id_produto FROM gestao.produto WHERE id_erp=") + num(p.id_erp)
                   + QStringLiteral(" AND id_empresa=") + num(p.id_empresa) + QStringLiteral(" FOR UPDATE;"))) {
        e = q.error();
        return fail(true);
    }
    QString found;
    switch (q.fetch()) {
    case sync::OdbcStatement::Fetch::Row:
        found = q.text(1).trimmed();
        break;
    case sync::OdbcStatement::Fetch::End:
        break;
    default:
        e = q.error();
        return fail(true);
    }
    q.close();
    const bool isNew = found.isEmpty();
    const QString write =
        isNew ? sync::insertStatement(p) : sync::updateStatement(p, QStringLiteral("id_produto=") + found);
    if (!sendTogether(s_, {write, QStringLiteral("commit;")}, &e))
        return fail(isNew);
    productFile(p);
    ++count_;
    return true;
}

// The product's unit, added to the central units when missing; a failure
// is shown and the step goes on.
void ProductStep::unit(const Produto &p)
{
    const QString unit = p.unidade.value().trimmed();
    const QString key = unit.toUpper() + u'/' + num(p.id_empresa);
    if (knownUnits_.contains(key))
        return; // asked once per run
    const QString there =
        s_.sql().executaSql(QStringLiteral("SELECT id_unidade FROM gestao.unidade WHERE upper(unidade)=upper(")
                            + sync::sqlTexto(unit) + QStringLiteral(") AND id_empresa=") + num(p.id_empresa) + u';');
    if (!there.isEmpty()) {
        knownUnits_.insert(key);
        return;
    }
    Funidade u;
    u.id_empresa = p.id_empresa;
    u.unidade = unit;
    u.descricao = unit;
    u.ativa = 1;
    sync::OdbcError e;
    knownUnits_.insert(key); // added or refused: tried once per run
    if (s_.send(sync::insertStatement(u), &e))
        return;
    Message m = Message::error(e.message + QStringLiteral("|Unidade: ") + unit);
    m.caption = QStringLiteral("Erro (%1)/unidade").arg(int(store::FileSystemError));
    s_.show(m);
}

// The product in the back-office file; a failure is shown and the step goes on.
void ProductStep::productFile(const Produto &p)
{
    store::Table<Gpro> g(file_);
    g.rec.id = p.id_erp;
    const bool isNew = !g.get(Gpro::KEYID);
    if (isNew) {
        g.clear();
        g.rec.id = p.id_erp;
    }
    fillProductFile(p, g.rec);
    store::Result r = isNew ? g.add() : g.put(false);
    if (!r && r.code() == store::DuplicateKey && r.duplicateKey() == Gpro::KEYCODIGO_BARRAS) {
        g.rec.codigo_barras = QString();
        r = isNew ? g.add() : g.put(false);
    }
    if (!r)
        s_.notice((isNew ? QStringLiteral("Erro (%1) ao grava Produto (tps) # ")
                         : QStringLiteral("Erro (%1) ao atualizar Produto(tps) # "))
                      .arg(r.code())
                  + num(p.id_erp));
}

} // namespace

bool publishProducts(RunSession &s, HubContext &c)
{
    s.log(QStringLiteral("Atualizando Produto..."));
    // Checked once: the Part's run showed a box for every product.
    if (const QString problem = productFolderProblem(c.settings.pastaTps); !problem.isEmpty()) {
        s.error(problem);
        return false;
    }
    QString why;
    const std::unique_ptr<store::Database> file = openProductFile(c.settings.pastaTps, &why);
    if (!file) {
        s.error(why);
        return false;
    }
    // The export is read on a connection of its own, through a cursor, while
    // the products are written on the run's.
    sync::ConnectionSettings readSettings = connectionOf(c.settings);
    readSettings.useDeclareFetch = true;
    readSettings.fetchRows = 500;
    sync::OdbcConnection reader;
    if (!reader.open(readSettings)) {
        s.error(QStringLiteral("ERRO CONEXÃO BANCO DE DADOS.|") + reader.error().message);
        return false;
    }
    const QString temp = QStringLiteral("CREATE TEMP TABLE tmpgrupo AS (SELECT * FROM expsig.grupo);");
    // What the run sends is one list, whichever connection sends it.
    s.connection().tellObserver(temp);
    if (!reader.exec(temp)) {
        s.statementError(reader.error(), temp);
        return false;
    }
    const QString query = exportQuery();
    store::Transaction tx(*file, std::chrono::seconds(2));
    if (!tx.started()) {
        s.error(QStringLiteral("Erro (%1) ao abrir o arquivo de produtos!").arg(tx.result().code()));
        return false;
    }
    ProductStep step(s, c, *file);
    {
        sync::ServerCursor<Produto> rows(reader);
        s.connection().tellObserver(query);
        if (!rows.open(query)) {
            s.statementError(rows.error(), query);
            return false;
        }
        for (;;) {
            const auto r = rows.next();
            if (r == sync::ServerQuery::Result::End)
                break;
            if (r == sync::ServerQuery::Result::Error) {
                s.statementError(rows.error(), query);
                return false; // the file's transaction goes back
            }
            if (s.cancelled() || !step.product(rows.rec))
                return false;
            s.countRows();
        }
    }
    if (const store::Result r = tx.commit(); !r) {
        s.error(QStringLiteral("Erro (%1) ao gravar o arquivo de produtos!").arg(r.code()));
        return false;
    }
    const QString drop = QStringLiteral("DROP TABLE tmpgrupo;");
    s.connection().tellObserver(drop);
    if (!reader.exec(drop))
        s.statementError(reader.error(), drop); // the step goes on
    s.log(QStringLiteral("Atualizados ") + num(step.count()) + QStringLiteral(" Produtos..."));
    return true;
}

} // namespace zev::hub
