// Steps 21-28 of the run: products, accessories, price lists and their
// products, tax substitution rates, stock, product costs and freight costs.
// Each runs inside the engine's local transaction: a step that stops leaves
// its tables as they were before it.
#include "sync/communication_run.h"

#include "common/stddate.h"
#include "store/handle.h"
#include "sync/download_rows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace zev::sync {

using namespace zev::store;

namespace {

// The columns of the current row converted to the types of local fields.
// A value that does not fit stops the step like a driver error; the first
// such value is kept for the message.
class Columns {
public:
    explicit Columns(const FetchedRow &s) : s_(s) {}

    QString text(int c) const { return s_.text(c); }
    int64_t whole(int c, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX)
    {
        const QString t = s_.text(c);
        if (t.isEmpty())
            return 0;
        bool ok = false;
        int64_t v = t.toLongLong(&ok);
        if (!ok) { // "12.000" from a numeric column
            const auto d = parse(t);
            ok = d && d->truncated() == *d;
            v = ok ? d->toInt64() : 0;
        }
        if (!ok || v < lo || v > hi) {
            fail(c);
            return 0;
        }
        return v;
    }
    Decimal number(int c)
    {
        const QString t = s_.text(c);
        if (t.isEmpty())
            return Decimal();
        const auto d = parse(t);
        if (!d) {
            fail(c);
            return Decimal();
        }
        return *d;
    }
    // "2026-04-15" (a timestamp's time is ignored); NULL gives no date.
    int32_t date(int c)
    {
        const QString t = s_.text(c);
        if (t.isEmpty())
            return 0;
        bool a = false, b = false, d = false;
        const int year = t.size() >= 10 && t[4] == u'-' && t[7] == u'-' ? QStringView(t).left(4).toInt(&a) : 0;
        const int month = QStringView(t).mid(5, 2).toInt(&b);
        const int day = QStringView(t).mid(8, 2).toInt(&d);
        const auto v = a && b && d ? stddate::fromYmd(year, month, day) : std::nullopt;
        if (!v) {
            fail(c);
            return 0;
        }
        return *v;
    }

    bool failed() const { return !failure_.isEmpty(); }
    const QString &failure() const { return failure_; }

private:
    static std::optional<Decimal> parse(const QString &t)
    {
        // Numbers arrive as short ASCII texts: no allocation on the way.
        std::array<char, 64> buf;
        if (t.size() >= qsizetype(buf.size()))
            return std::nullopt;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t ch = t[i].unicode();
            if (ch > 127)
                return std::nullopt;
            buf[size_t(i)] = char(ch);
        }
        return Decimal::fromString(std::string_view(buf.data(), size_t(t.size())));
    }
    void fail(int c)
    {
        if (failure_.isEmpty())
            failure_ = QStringLiteral("Valor \"%1\" da coluna %2 não pôde ser lido.").arg(s_.text(c).left(40)).arg(c);
    }

    const FetchedRow &s_;
    QString failure_;
};

// Sends a download statement and hands each row to `row`, which writes it
// and returns false when it stopped the step (after its own message). A
// statement or read error shows the driver's message (with "|" and the
// statement when `withStatement`) and stops the step. The rows are read
// ahead as eachRow() reads them.
template <class Row>
bool eachRow(CommunicationRun &r, const QString &statement, bool withStatement, Row &&row)
{
    OdbcStatement s(r.conn);
    auto failed = [&](const OdbcError &e) {
        if (withStatement)
            r.statementError(e, statement);
        else
            r.error(e.message);
        return false;
    };
    if (!s.execute(statement))
        return failed(s.error());
    QString conversion; // the first value a row could not convert
    const Prefetched done = prefetch<FetchedRow>([&](FetchedRow &f) { return readRow(s, f); },
                                                 [&](const FetchedRow &f) {
                                                     Columns c(f);
                                                     if (row(c))
                                                         return true;
                                                     conversion = c.failure();
                                                     return false;
                                                 });
    switch (done) {
    case Prefetched::Done:
        return true;
    case Prefetched::Failed:
        return failed(s.error());
    case Prefetched::Stopped:
        break;
    }
    if (!conversion.isEmpty())
        return failed({QStringLiteral("22018"), 0, conversion});
    return false;
}

// Some fields of a local product, by its key (company, id): the same result
// as reading the whole row and writing it back, without rewriting its other
// fields and their keys, and without writing at all when the product already
// holds the values. The values go into rec() before run().
class ProductFields {
public:
    ProductFields(Database &db, std::initializer_list<const char *> fields) : db_(db), t_(db)
    {
        for (const char *f : fields) {
            fields_.push_back(Produto::def().fieldIndex(f));
            columns_ << QString::fromLatin1(f);
        }
    }
    Produto &rec() { return t_.rec; }

    // Reads the fields of every product of `company` at once, for a step
    // that adds and deletes no product: run() then compares against what was
    // read, and reads again only the products it wrote.
    Result readAll(int32_t company)
    {
        Stmt s = db_.prepare(QStringLiteral("SELECT id,") + columns_.join(u',')
                             + QStringLiteral(" FROM produto WHERE id_empresa=?1"));
        if (!s.valid())
            return s.result();
        s.bind(1, int64_t(company));
        stored_.clear();
        written_.clear();
        while (s.row()) {
            std::vector<QByteArray> &v = stored_[int32_t(s.int64(0))];
            for (int c = 1; c <= int(columns_.size()); ++c)
                v.push_back(s.bytes(c));
        }
        if (Result r = s.result(); !r)
            return r;
        readCompany_ = company;
        return {};
    }

    // Gives the product (company, id) the values of rec(); *found tells
    // whether there is such a product (written or already holding them).
    Result run(int32_t company, int32_t id, bool *found)
    {
        *found = false;
        std::vector<QByteArray> wanted;
        for (int f : fields_)
            wanted.push_back(fieldText(Produto::def(), &t_.rec, f).toUtf8());
        const auto known = company == readCompany_ ? stored_.constFind(id) : stored_.constEnd();
        if (known != stored_.constEnd()) {
            if (*known == wanted) {
                *found = true;
                return {};
            }
        } else if (company == readCompany_ && !written_.contains(id)) {
            return {};
        }
        if (company == readCompany_) {
            stored_.remove(id); // read again the next time
            written_.insert(id);
        }
        int64_t count = 0;
        Result r = t_.updateWhere(fields_,
                                  {QStringLiteral("id_empresa=? AND id=? AND NOT (") + sameCondition() + u')',
                                   [&] {
                                       std::vector<SqlValue> a{SqlValue::integer(company), SqlValue::integer(id)};
                                       for (const QByteArray &w : wanted)
                                           a.push_back(SqlValue::text(w));
                                       return a;
                                   }()},
                                  &count);
        if (!r)
            return r;
        if (count == 0) {
            bool exists = false;
            r = t_.exists(
                {QStringLiteral("id_empresa=? AND id=?"), {SqlValue::integer(company), SqlValue::integer(id)}},
                &exists);
            *found = exists;
            return r;
        }
        *found = true;
        return {};
    }

private:
    // The row holds the wanted values (as text, the way the store keeps them).
    QString sameCondition() const
    {
        QStringList same;
        for (const QString &c : columns_)
            same << QStringLiteral("coalesce(CAST(") + c + QStringLiteral(" AS TEXT),'') IS ?");
        return same.join(QStringLiteral(" AND "));
    }

    Database &db_;
    Table<Produto> t_;
    std::vector<int> fields_;
    QStringList columns_;
    int64_t readCompany_ = -1; // whose products readAll() read, -1 before
    QHash<int32_t, std::vector<QByteArray>> stored_;
    QSet<int32_t> written_;
};

QString num(long long v)
{
    return QString::number(v);
}

// The last communication date as the statements compare it: '2026/04/15'.
QString since(const CommunicationRun &r)
{
    return sqlTexto(r.lastCommunicationText());
}

// ZEVCFG:COD_PAUTA1..3 then the seller's COD_PAUTA1..6.
QString priceListCodes(const CommunicationRun &r)
{
    const int32_t codes[] = {r.cfg.cod_pauta1,    r.cfg.cod_pauta2,    r.cfg.cod_pauta3,
                             r.seller.cod_pauta1, r.seller.cod_pauta2, r.seller.cod_pauta3,
                             r.seller.cod_pauta4, r.seller.cod_pauta5, r.seller.cod_pauta6};
    QString list;
    for (int32_t c : codes) {
        if (!list.isEmpty())
            list += u',';
        list += num(c);
    }
    return list;
}

// The price lists of the seller's own customers, per flavour.
QString customerPriceLists(const CommunicationRun &r)
{
    if (r.flavour == QStringLiteral("orvane"))
        return QStringLiteral(" OR codigo IN (SELECT DISTINCT cod_pauta FROM orvane.clientes WHERE cod_vendedor=")
               + num(r.sellerCode()) + QStringLiteral(" AND cod_pauta>0) )");
    return QStringLiteral(" OR codigo IN (SELECT DISTINCT cod_pauta FROM sig.corrent WHERE cod_vendedor=")
           + num(r.sellerCode()) + QStringLiteral(" ) ) ");
}

// The digits of the central code followed by the company in four digits:
// code 25 of company 1 is 250001.
int32_t localPriceListId(int64_t code, int32_t company)
{
    return int32_t(code * 10000 + company % 10000);
}

// "sig": the configured company (less 9000 above 9000); "orvane": the head company.
int32_t productCompany(const CommunicationRun &r)
{
    if (r.flavour == QStringLiteral("sig"))
        return r.cfg.id_empresa > 9000 ? r.cfg.id_empresa - 9000 : r.cfg.id_empresa;
    return r.headCompany();
}

QString writeError(int code, const char *what)
{
    return QStringLiteral("Erro (%1) ").arg(code) + QString::fromUtf8(what);
}

// Whether two records of a layout hold the same values in every field.
bool sameRecord(const TableDef &def, const void *a, const void *b)
{
    for (const FieldDesc &f : def.fields) {
        const void *x = f.member(const_cast<void *>(a));
        const void *y = f.member(const_cast<void *>(b));
        bool same = false;
        switch (f.type) {
        case FieldType::Long:
        case FieldType::Date:
            same = *static_cast<const int32_t *>(x) == *static_cast<const int32_t *>(y);
            break;
        case FieldType::Short:
            same = *static_cast<const int16_t *>(x) == *static_cast<const int16_t *>(y);
            break;
        case FieldType::Byte:
            same = *static_cast<const uint8_t *>(x) == *static_cast<const uint8_t *>(y);
            break;
        case FieldType::Real:
            same = *static_cast<const double *>(x) == *static_cast<const double *>(y);
            break;
        case FieldType::Decimal:
            same = *static_cast<const Decimal *>(x) == *static_cast<const Decimal *>(y);
            break;
        case FieldType::String:
        case FieldType::Memo:
            same = *static_cast<const QString *>(x) == *static_cast<const QString *>(y);
            break;
        }
        if (!same)
            return false;
    }
    return true;
}

// The end of a Total run's product step: every active product of the active
// company that the download did not list becomes inactive.
bool deactivateUnlisted(CommunicationRun &r, std::vector<int32_t> listed)
{
    r.action(QStringLiteral("Inativando os Produtos..."));
    // Listed products were written under ZEVCFG:ID_EMPRESA; should the
    // active company be another, none of its products was listed.
    if (r.activeCompany != r.cfg.id_empresa)
        listed.clear();
    std::sort(listed.begin(), listed.end());
    std::vector<int32_t> unlisted;
    {
        Stmt s = r.local.prepare(QStringLiteral("SELECT id FROM produto WHERE id_empresa=?1 AND ativo<>0"));
        s.bind(1, int64_t(r.activeCompany));
        while (s.row()) {
            const auto id = int32_t(s.int64(0));
            if (!std::binary_search(listed.begin(), listed.end(), id))
                unlisted.push_back(id);
        }
        if (!s.result()) {
            r.error(writeError(s.result().code(), "ao gravar produto!"));
            return false;
        }
    }
    Table<Produto> p(r.local);
    for (int32_t id : unlisted) {
        const Result rc = p.deactivateWhere(
            {QStringLiteral("id_empresa=? AND id=?"), {SqlValue::integer(r.activeCompany), SqlValue::integer(id)}});
        if (!rc) {
            r.error(writeError(rc.code(), "ao gravar produto!|Produto: ") + num(id));
            return false;
        }
    }
    return true;
}

} // namespace

bool downloadProducts(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Produtos..."));
    const int32_t company = r.cfg.id_empresa;
    // A Total run leaves inactive every product of the company that the
    // server no longer lists. They are found once the download is over (the
    // step's transaction makes the order invisible), so that the products the
    // server lists are not written twice.
    std::vector<int32_t> listed;

    const bool sig = r.flavour == QStringLiteral("sig");
    QString sql =
        QStringLiteral(
            "SELECT a.id_erp, a.id_empresa, a.codigo, a.referencia, a.cod_barra,        a.unidade, a.tipo, a.cod_ncm, "
            "a.ex_ipi, a.cod_grupo, a.cod_subgrupo, d.cod_st,        a.ativo, a.vl_preco1, a.vol_m3, a.descr_det, "
            "a.data_reajuste,         a.vl_preco2, a.vl_preco3, a.peso_liquido, a.peso_bruto, a.qtd_volume, "
            "a.taxa_comissao,         c.desc_padrao, c.desc_max, e.aliq_ipi, a.preco_promocional,        f.carac1, "
            "f.carac2, f.carac3, f.carac4, f.carac5, a.cod_acess1, a.cod_acess2, a.cod_acess3, a.id_prodvinc, "
            "a.classe_abc, a.permite_acessorios,        "
            "a.subcategoria,a.qtd_embalagem,e.aliq_pis,e.aliq_cofins,a.grupo_st,a.lote_mul_venda,a.permitir_dif_lote,"
            "a.tx_desc_lote ")
        + (sig ? QStringLiteral(
               ",coalesce((SELECT peso FROM sig.pcpperfil WHERE id_empresa=a.id_empresa  AND "
               "codigo=a.referencia LIMIT 1),a.peso_metro)"
               ",(SELECT peso_liq FROM sig.pesomed WHERE id_produto=a.id_erp ORDER BY data DESC LIMIT 1)")
               : QStringLiteral(",0,0"))
        + QStringLiteral(",desc_ipi_bc") + QStringLiteral("  FROM gestao.produto A  ")
        + QStringLiteral("  LEFT OUTER JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND b.id_empresa=")
        + num(r.company.id_empresa_grup) + QStringLiteral(") ")
        + QStringLiteral("  LEFT OUTER JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo AND c.id_empresa=")
        + num(r.company.id_empresa_grup) + QStringLiteral(") ")
        + QStringLiteral("  LEFT OUTER JOIN gestao.produto D ON (a.id_erp=d.id_erp AND d.id_empresa=")
        + num(productCompany(r)) + QStringLiteral(") ")
        + QStringLiteral("  LEFT OUTER JOIN gestao.st E ON (e.codigo=d.cod_st AND e.id_empresa=") + num(r.headCompany())
        + QStringLiteral(") ") + QStringLiteral("  LEFT OUTER JOIN gestao.produto1 F ON (f.id_produto=a.id_produto) ")
        + QStringLiteral("  WHERE (c.produto_variacao=0 OR a.id_prodvinc>0) AND a.id_empresa=")
        + num(r.company.id_empresa_prod)
        + QStringLiteral(
            "  AND a.lista_pauta=1 AND a.id_erp IS NOT NULL AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1 ");
    if (r.parcial())
        sql += QStringLiteral(" AND d.dt_atual>=") + since(r);
    if (r.cfg.ativar_prod_pauta) {
        const QString customers =
            (sig ? QStringLiteral("sig.corrent") : QStringLiteral("orvane.clientes")).leftJustified(50, u' ');
        sql += QStringLiteral(" AND ( ")
               + QStringLiteral(
                   " a.id_erp IN(SELECT DISTINCT CASE WHEN m.id_varprod=0 OR m.id_varprod IS NULL THEN m.id_prod "
                   "ELSE m.id_varprod END ")
               + QStringLiteral("             FROM gestao.pauxpro M ")
               + QStringLiteral("             LEFT OUTER JOIN gestao.pauta N ON (m.id_pauta=n.id_pauta) ")
               + QStringLiteral("             WHERE n.ativo=1 AND n.codigo IN (") + priceListCodes(r)
               + QStringLiteral(") ") + QStringLiteral("            ) ") + QStringLiteral(" or ")
               + QStringLiteral(
                   " a.id_erp IN(SELECT DISTINCT CASE WHEN c1.id_varprod=0 OR c1.id_varprod IS NULL THEN c1.id_prod "
                   "ELSE c1.id_varprod END ")
               + QStringLiteral("             FROM ") + customers + QStringLiteral(" as a1 ")
               + QStringLiteral(
                   "             LEFT OUTER JOIN gestao.pauta b1 ON(b1.codigo=a1.cod_pauta and b1.id_empresa=")
               + num(r.company.id_matriz) + QStringLiteral(") ")
               + QStringLiteral("             LEFT OUTER JOIN gestao.pauxpro c1 ON(c1.id_pauta=b1.id_pauta) ")
               + QStringLiteral("             WHERE a1.cod_vendedor=") + num(r.sellerCode())
               + QStringLiteral(" and b1.pauta_exclusiva_cliente=1 ") + QStringLiteral("            ) ")
               + QStringLiteral(")");
    } else {
        sql += QStringLiteral(" AND a.tipo IN ('00','04')");
    }
    sql += QStringLiteral(" ORDER BY a.codigo");

    ServerCursor<comm::Gpro> q(r.conn);
    if (!q.open(sql)) {
        r.error(q.error().message);
        return false;
    }
    const QString origin = r.cfg.origem_descmax.value();
    const int prices = r.cfg.preco_padrao;
    Table<Produto> p(r.local);
    int counter = 0;
    for (;;) {
        const ServerQuery::Result res = q.next();
        if (res == ServerQuery::Result::End)
            break;
        if (res == ServerQuery::Result::Error) {
            r.error(q.error().message);
            return false;
        }
        const comm::Gpro &g = q.rec;
        r.action(QStringLiteral("Atualizando Produto: ") + g.codigo.value() + u' ' + g.descr_det.value());
        auto failed = [&](int rc) {
            r.error(writeError(rc, "ao gravar produto!|Produto: ") + num(g.id_erp) + u' ' + g.descr_det.value());
            return false;
        };

        // Another product holding the code gives it up: "*" + its id + "*".
        p.clear();
        p.rec.codigo = g.codigo.value();
        p.rec.id_empresa = company;
        bool found = false;
        if (p.get(Produto::KEYCODIGO) == NoError) {
            if (p.rec.id != g.id_erp) {
                p.rec.codigo = u'*' + num(p.rec.id) + u'*';
                if (const Result rc = p.put(false); !rc)
                    return failed(rc.code());
            } else {
                found = true; // the row itself: no second read
            }
        }
        if (!found) {
            p.clear();
            p.rec.id = g.id_erp;
            p.rec.id_empresa = company;
            found = p.get(Produto::KEYID) == NoError;
            if (!found) {
                p.clear();
                p.rec.id = g.id_erp;
                p.rec.id_empresa = company;
            }
        }

        const Produto before = found ? p.rec : Produto{};
        Produto &x = p.rec;
        x.codigo = g.codigo.value();
        x.cod_barras = g.cod_barra.value();
        x.nome = g.descr_det.value();
        x.refer = g.referencia.value();
        x.unida = g.unidade.value();
        x.tipo = g.tipo.value();
        x.grupo = g.cod_grupo;
        x.subgr = g.cod_subgrupo;
        x.ativo = g.ativo;
        x.cod_ncm = g.cod_ncm ? num(g.cod_ncm) : QString();
        x.cod_st = g.cod_st;
        x.classe_abc = g.classe_abc.value();
        x.ex_ipi = g.ex_ipi.value();
        x.preco_promocional = g.preco_promocional;
        x.cod_acess1 = g.cod_acess1;
        x.cod_acess2 = g.cod_acess2;
        x.cod_acess3 = g.cod_acess3;
        x.id_prodvinc = g.id_prodvinc;
        x.permite_acessorios = g.permite_acessorios.value();
        x.subcategoria = g.subcategoria;
        x.qtd_embalagem = g.qtd_embalagem.value();
        x.grupo_st = g.grupo_st.value();
        x.lote_mul_venda = g.lote_mul_venda.value();
        x.permitir_dif_lote = g.permitir_dif_lote;
        x.tx_desc_lote = g.tx_desc_lote.value();
        x.taxa_comissao = g.taxa_comissao.value();
        x.qtd_volume = g.qtd_volume.value();
        x.desc_ipi_bc = g.desc_ipi_bc;
        x.aliq_ipi = g.aliq_ipi.value();
        x.aliq_pis = g.aliq_pis.value();
        x.aliq_cofins = g.aliq_cofins.value();
        x.vol_m3 = g.vol_m3.value();
        x.pesol = g.peso_liquido.value();
        x.pesob = g.peso_bruto.value();
        x.datap = g.data_reajuste;
        x.desc_padrao = g.desc_padrao.value();
        x.carac1 = g.carac1.value();
        x.carac2 = g.carac2.value();
        x.carac3 = g.carac3.value();
        x.carac4 = g.carac4.value();
        x.carac5 = g.carac5.value();
        x.peso_metro = g.peso_metro.value();
        x.peso_fator = g.peso_fator.value();
        switch (prices) {
        case 1:
        case 2:
        case 3:
            x.preco = (prices == 1 ? g.vl_preco1 : prices == 2 ? g.vl_preco2 : g.vl_preco3).value();
            x.prec2 = 0;
            x.prec3 = 0;
            break;
        default:
            x.preco = g.vl_preco1.value();
            x.prec2 = g.vl_preco2.value();
            x.prec3 = g.vl_preco3.value();
        }
        if (origin == QStringLiteral("R"))
            x.desc_max = r.seller.desconto_max.value();
        else if (origin == QStringLiteral("A") && r.seller.desconto_max.value().sign() > 0)
            x.desc_max = r.seller.desconto_max.value();
        else
            x.desc_max = g.desc_max.value();

        // A product that comes unchanged is not written again.
        if (!found || !sameRecord(Produto::def(), &before, &x)) {
            if (const Result rc = found ? p.put(false) : p.add(); !rc)
                return failed(rc.code());
        }
        if (r.total())
            listed.push_back(g.id_erp);
        ++counter;
    }
    if (r.total() && !deactivateUnlisted(r, std::move(listed)))
        return false;
    r.log(QStringLiteral("Atualizados ") + num(counter) + QStringLiteral(" Produtos..."));
    return true;
}

bool downloadAccessories(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Acessórios..."));
    QString sql =
        QStringLiteral("SELECT a.id_acessorio,b.codigo,a.descricao,a.preco,b.nome,a.ativo FROM orvane.acessorio A   "
                       "LEFT OUTER JOIN gestao.grupo B ON (a.id_subgrupo=b.id_grupo)   WHERE a.id_empresa=")
        + num(r.headCompany());
    if (r.parcial())
        sql += QStringLiteral(" AND (a.dt_atual>=") + since(r) + QStringLiteral(" OR b.da>=") + since(r) + u')';
    sql += QStringLiteral(" ORDER BY a.id_acessorio;");

    Table<Acessorio> t(r.local);
    int counter = 0;
    const bool ok = eachRow(r, sql, false, [&](Columns &c) {
        const int32_t id = int32_t(c.whole(1));
        const int32_t subgroup = int32_t(c.whole(2));
        const QString description = c.text(3);
        const Decimal price = c.number(4);
        const QString subgroupName = c.text(5);
        const uint8_t active = uint8_t(c.whole(6, 0, 255));
        if (c.failed())
            return false;
        r.action(QStringLiteral("Atualizando Acessório: ") + num(id) + QStringLiteral(": ") + description);
        t.clear();
        t.rec.id_acessorio = id;
        const bool found = t.get(Acessorio::PK_ACESSORIO) == NoError;
        if (!found) {
            t.clear();
            t.rec.id_acessorio = id;
        }
        t.rec.id_empresa = r.cfg.id_empresa;
        t.rec.cod_subgrupo = subgroup;
        t.rec.descricao = description;
        t.rec.preco = price;
        t.rec.descr_subgrupo = subgroupName;
        t.rec.ativo = active;
        if (const Result rc = found ? t.put(false) : t.add(); !rc) {
            r.error(writeError(rc.code(), "ao gravar acessório!"));
            return false;
        }
        ++counter;
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados ") + num(counter) + QStringLiteral(" Acessórios..."));
    return true;
}

bool downloadPriceLists(CommunicationRun &r)
{
    if (r.total()) {
        r.action(QStringLiteral("Excluindo Pautas..."));
        Table<Pauta> lists(r.local);
        const Result rc = lists.deleteWhere({QStringLiteral("id_empresa=?"), {SqlValue::integer(r.activeCompany)}});
        if (!rc) {
            r.error(writeError(rc.code(), "ao exclui pauta de preços!"));
            return false;
        }
    }
    r.log(QStringLiteral("Atualizando Pauta de Preços..."));
    QString sql =
        QStringLiteral(
            "SELECT codigo,num_pauta,dt_cadast,descricao,obs,ativo,dt_ini,dt_fim,bc_comissao,bloq_descontos,   "
            "vl_pedido1,vl_pedido2,vl_pedido3,vl_pedido4,vl_pedido5,tx_desconto1,tx_desconto2,tx_desconto3,"
            "tx_desconto4,tx_desconto5,pauta_exclusiva_cliente    FROM gestao.pauta    WHERE ativo=1 AND (codigo IN (")
        + priceListCodes(r) + u')' + customerPriceLists(r);
    if (r.parcial())
        sql += QStringLiteral(" AND (dt_atual>=") + since(r) + u')';
    sql += QStringLiteral(" ORDER BY codigo;");

    const int32_t company = r.cfg.id_empresa;
    Table<Pauta> t(r.local);
    int counter = 0;
    const bool ok = eachRow(r, sql, false, [&](Columns &c) {
        const int32_t code = int32_t(c.whole(1));
        r.action(QStringLiteral("Atualizando Pauta # ") + num(code));
        const int32_t id = localPriceListId(code, company);
        t.clear();
        t.rec.id = id;
        const bool found = t.get(Pauta::KEYID) == NoError;
        if (!found) {
            t.clear();
            t.rec.id = id;
        }
        Pauta &x = t.rec;
        x.id_empresa = company;
        x.codigo = code;
        x.num_pauta = c.text(2);
        x.dt_cadast = c.date(3);
        x.descricao = c.text(4);
        x.obs = c.text(5);
        x.ativo = uint8_t(c.whole(6, 0, 255));
        x.dt_ini = c.date(7);
        x.dt_fim = c.date(8);
        x.bc_comissao = c.text(9);
        x.bloq_descontos = uint8_t(c.whole(10, 0, 255));
        x.vl_pedido1 = c.number(11);
        x.vl_pedido2 = c.number(12);
        x.vl_pedido3 = c.number(13);
        x.vl_pedido4 = c.number(14);
        x.vl_pedido5 = c.number(15);
        x.tx_desconto1 = c.number(16);
        x.tx_desconto2 = c.number(17);
        x.tx_desconto3 = c.number(18);
        x.tx_desconto4 = c.number(19);
        x.tx_desconto5 = c.number(20);
        x.pauta_exclusiva_cliente = uint8_t(c.whole(21, 0, 255));
        if (c.failed())
            return false;
        if (const Result rc = found ? t.put(false) : t.add(); !rc) {
            r.error(writeError(rc.code(), "ao gravar pauta de preços!"));
            return false;
        }
        ++counter;
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados ") + num(counter) + QStringLiteral(" Pauta de Preços..."));
    return true;
}

bool downloadPriceListProducts(CommunicationRun &r)
{
    if (r.total()) {
        r.action(QStringLiteral("Excluindo Produtos das Pautas..."));
        Table<PauxPro> listed(r.local);
        const Result rc =
            listed.deleteWhere({QStringLiteral("id_pauta%10000=?"), {SqlValue::integer(r.activeCompany % 10000)}});
        if (!rc) {
            r.error(writeError(rc.code(), "ao excluir Pauta x Produto!"));
            return false;
        }
    }
    r.log(QStringLiteral("Atualizando Produtos da Pauta de Preços..."));
    QString sql =
        QStringLiteral("SELECT b.codigo,a.id_produto,preco1,preco2,preco3,a.bc_comissao,a.id_varprod,a.tp_pauta,"
                       "a.valor_pauta_icms_st, divisor, tx_comissao, tx_icms FROM gestao.vpauxpro A LEFT OUTER JOIN "
                       "gestao.pauta B ON (a.id_pauta=b.id_pauta) WHERE b.ativo=1 AND (b.codigo IN (")
        + priceListCodes(r) + u')' + customerPriceLists(r);
    if (r.parcial())
        sql += QStringLiteral(" AND (a.dt_atual>=") + since(r) + u')';
    sql += QStringLiteral(" ORDER BY b.codigo,a.id_produto;");

    const int32_t company = r.cfg.id_empresa;
    const int prices = r.cfg.preco_padrao;
    Table<PauxPro> t(r.local);
    ProductFields promotion(r.local, {"preco_promocional"});
    promotion.rec().preco_promocional = 1;
    int counter = 0;
    const bool ok = eachRow(r, sql, true, [&](Columns &c) {
        const int32_t code = int32_t(c.whole(1));
        const int32_t product = int32_t(c.whole(2));
        const int32_t variant = int32_t(c.whole(7));
        const int32_t id = variant > 0 ? variant : product;
        const int32_t list = localPriceListId(code, company);
        r.action(QStringLiteral("Atualizando Produto da Pauta # ") + num(code) + u'/' + num(id));
        t.clear();
        t.rec.id_prod = id;
        t.rec.id_pauta = list;
        const bool found = t.get(PauxPro::KEYPRODUTO) == NoError;
        if (!found) {
            t.clear();
            t.rec.id_prod = id;
            t.rec.id_pauta = list;
        }
        PauxPro &x = t.rec;
        switch (prices) {
        case 1:
        case 2:
        case 3:
            x.preco1 = c.number(2 + prices);
            break;
        default:
            x.preco1 = c.number(3);
            x.preco2 = c.number(4);
            x.preco3 = c.number(5);
        }
        x.bc_comissao = c.text(6);
        x.valor_pauta_icms_st = c.number(9);
        x.divisor = c.number(10);
        x.tx_comissao = c.number(11);
        x.tx_icms = c.number(12);
        const bool promotional = c.whole(8) == 1;
        if (c.failed())
            return false;
        if (const Result rc = found ? t.put(false) : t.add(); !rc) {
            r.error(writeError(rc.code(), "ao gravar produto na pauta de preços!"));
            return false;
        }
        if (promotional) {
            bool product = false;
            if (const Result rc = promotion.run(company, id, &product); !rc) {
                r.error(writeError(rc.code(), "ao gravar produto!"));
                return false;
            }
        }
        ++counter;
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados ") + num(counter) + QStringLiteral(" Produtos da Pauta de Preços..."));
    return true;
}

bool downloadStRates(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando ST ICMS..."));
    QString sql =
        QStringLiteral("SELECT b.codigo,uf,st_especifica,perc_bc_icms,aliq_icms,modal_bc_icmsst,         "
                       "aliq_icmsst,somar_icmsst_nf, perc_marg_vl_icmsst, contribuinte_icms, perc_red_bc_icmsst   FROM "
                       "gestao.sticms A   LEFT OUTER JOIN gestao.st B ON (a.id_st=b.id_st)  WHERE id_empresa=")
        + num(r.headCompany())
        + QStringLiteral(" AND b.codigo IN (SELECT DISTINCT cod_st FROM gestao.produto WHERE id_empresa=")
        + num(productCompany(r)) + u')';
    if (r.parcial())
        sql += QStringLiteral(" AND dt_atual>=") + since(r);

    Table<StIcms> t(r.local);
    int counter = 0;
    const bool ok = eachRow(r, sql, false, [&](Columns &c) {
        const int32_t code = int32_t(c.whole(1));
        const QString state = c.text(2);
        const QString specific = c.text(3);
        const uint8_t taxpayer = uint8_t(c.whole(10, 0, 255));
        r.action(QStringLiteral("Atualizando ST ICMS: ") + num(code) + u' ' + state + u' ' + specific);
        t.clear();
        t.rec.id_empresa = r.activeCompany;
        t.rec.cod_st = code;
        t.rec.uf = state;
        t.rec.st_especifica = specific;
        t.rec.contribuinte_icms = taxpayer;
        const bool found = t.get(StIcms::KEYCOD_ST2) == NoError;
        StIcms &x = t.rec;
        // The key fields as the server has them (a case-insensitive match may differ in case).
        x.id_empresa = r.activeCompany;
        x.cod_st = code;
        x.uf = state;
        x.st_especifica = specific;
        x.contribuinte_icms = taxpayer;
        x.perc_bc_icms = c.number(4);
        x.aliq_icms = c.number(5);
        x.modal_bc_icmsst = c.text(6);
        x.aliq_icmsst = c.number(7);
        x.somar_icmsst_nf = uint8_t(c.whole(8, 0, 255));
        x.perc_marg_vl_icmsst = c.number(9);
        x.perc_red_bc_icmsst = c.number(11);
        if (c.failed())
            return false;
        if (const Result rc = found ? t.put(false) : t.add(); !rc) {
            r.error(writeError(rc.code(), "ao gravar ST ICMS!"));
            return false;
        }
        ++counter;
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados ") + num(counter) + QStringLiteral(" ST ICMS..."));
    return true;
}

bool downloadStock(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Estoque..."));
    const QString place = r.cfg.ativa_entrega_imediata ? num(r.cfg.id_estlocal) : QStringLiteral("a.cod_estlocal");
    const QString kind = r.cfg.tp_estoque.value();
    const QString quantity = kind == QStringLiteral("E")   ? QStringLiteral("d.qtdade-d.qtd_empenhada")
                             : kind == QStringLiteral("P") ? QStringLiteral("d.qtdade-d.qtd_empenhada-d.qtd_pedidos")
                             : kind == QStringLiteral("Z") ? QStringLiteral("0")
                                                           : QStringLiteral("d.qtdade");
    QString sql =
        QStringLiteral("SELECT a.id_empresa, a.id_erp, ") + quantity + QStringLiteral(" ")
        + QStringLiteral("  FROM gestao.produto A   ")
        + QStringLiteral("  LEFT OUTER JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND a.id_empresa=b.id_empresa)  ")
        + QStringLiteral(
            "  LEFT OUTER JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo AND a.id_empresa=c.id_empresa)  ")
        + QStringLiteral("  LEFT OUTER JOIN gestao.estsaldo D ON (a.id_erp=d.id_produto AND d.id_empresa=")
        + num(r.cfg.id_empresa) + QStringLiteral(" AND ") + place + QStringLiteral("=d.id_estlocal) ")
        + QStringLiteral("  WHERE (c.produto_variacao=0 OR a.id_prodvinc>0) AND a.id_empresa=") + num(r.headCompany())
        + QStringLiteral(
            " AND a.id_erp IS NOT NULL AND a.lista_pauta=1 AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1 ");
    if (!r.total())
        sql += QStringLiteral(" AND d.data>=") + since(r);
    sql += QStringLiteral(" ORDER BY a.id_erp");

    // A Total run brings the stock of every product: read them all at once.
    ProductFields stock(r.local, {"qtd_estoque"});
    if (r.total()) {
        if (const Result rc = stock.readAll(r.cfg.id_empresa); !rc) {
            r.error(writeError(rc.code(), "ao gravar produto/estoque!"));
            return false;
        }
    }
    int counter = 0;
    const bool ok = eachRow(r, sql, false, [&](Columns &c) {
        const int32_t id = int32_t(c.whole(2));
        const Decimal qty = c.number(3);
        if (c.failed())
            return false;
        stock.rec().qtd_estoque = qty;
        bool product = false;
        if (const Result rc = stock.run(r.cfg.id_empresa, id, &product); !rc) {
            r.error(writeError(rc.code(), "ao gravar produto/estoque!"));
            return false;
        }
        counter += product ? 1 : 0; // not a product of this representative
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados ") + num(counter) + QStringLiteral(" Estoques..."));
    return true;
}

bool downloadCosts(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Custo dos Produtos..."));
    const int32_t costCompany = r.sql->empresaTabComp(QStringLiteral("cstpadrao"), r.cfg.id_empresa);
    const QString sql =
        QStringLiteral(
            "SELECT a.id_produto,dt_atual_custo,valor FROM ( SELECT A1.id_produto,max(A1.data) as dt_atual_custo   "
            "FROM gestao.cstpadrao A1   LEFT OUTER JOIN gestao.produto B1 ON (A1.id_produto=B1.id_erp AND "
            "B1.id_empresa=")
        + num(r.headCompany()) + QStringLiteral(") ") + QStringLiteral("  WHERE A1.id_empresa=") + num(costCompany)
        + QStringLiteral(" AND B1.tipo IN ('00','04') ") + QStringLiteral("  GROUP BY A1.id_produto ")
        + QStringLiteral(") A ")
        + QStringLiteral(
            "  LEFT OUTER JOIN gestao.cstpadrao B ON (a.id_produto=b.id_produto AND a.dt_atual_custo=b.data);");

    ProductFields cost(r.local, {"dt_atual_custo", "vl_custo"});
    if (const Result rc = cost.readAll(r.cfg.id_empresa); !rc) {
        r.error(writeError(rc.code(), "ao gravar custo do produto!"));
        return false;
    }
    int counter = 0;
    const bool ok = eachRow(r, sql, false, [&](Columns &c) {
        const int32_t id = int32_t(c.whole(1));
        const int32_t day = c.date(2);
        const Decimal value = c.number(3);
        if (c.failed())
            return false;
        cost.rec().dt_atual_custo = day;
        cost.rec().vl_custo = value;
        bool product = false;
        if (const Result rc = cost.run(r.cfg.id_empresa, id, &product); !rc) {
            r.error(writeError(rc.code(), "ao gravar custo do produto!|Produto: ") + num(id));
            return false;
        }
        counter += product ? 1 : 0; // not a product of this representative
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados Custo de ") + num(counter) + QStringLiteral(" Produtos..."));
    return true;
}

bool downloadFreight(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Custo dos Fretes..."));
    const QString sql = QStringLiteral(
        "SELECT a.id_regiao,a.id_mun_carreg,a.dt_atual,vl_custo_m3,vl_custo_kg,tx_frete,c.descricao AS "
        "nm_regiao,d.nome,"
        "d.estado  FROM (SELECT id_regiao,id_mun_carreg,max(data) as dt_atual    FROM sig.fretexreg    GROUP BY "
        "id_regiao,id_mun_carreg) A LEFT OUTER JOIN sig.fretexreg B ON (a.id_regiao=b.id_regiao AND "
        "a.id_mun_carreg=b.id_mun_carreg AND a.dt_atual=b.data) LEFT OUTER JOIN sig.regiao C ON "
        "(a.id_regiao=c.id_regiao) LEFT OUTER JOIN gestao.municipio D ON (b.id_mun_carreg=d.id_municipio); ");

    Table<CstFrete> t(r.local);
    int counter = 0;
    const bool ok = eachRow(r, sql, false, [&](Columns &c) {
        const int32_t region = int32_t(c.whole(1));
        const int32_t town = int32_t(c.whole(2));
        t.clear();
        t.rec.id_regiao = region;
        t.rec.id_mun_carreg = town;
        const bool found = t.get(CstFrete::KEY_REGIAO_MUN_CARREG) == NoError;
        if (!found) {
            t.clear();
            t.rec.id_regiao = region;
            t.rec.id_mun_carreg = town;
        }
        CstFrete &x = t.rec;
        x.dt_atual = c.date(3);
        x.vl_custo_m3 = c.number(4);
        x.vl_custo_kg = c.number(5);
        x.tx_frete = c.number(6);
        x.nm_regiao = c.text(7);
        x.nm_mun_carreg = clip(c.text(8)) + u'/' + c.text(9);
        if (c.failed())
            return false;
        if (const Result rc = found ? t.put(false) : t.add(); !rc) {
            r.error(writeError(rc.code(), "ao gravar custo do frete!|Região ") + num(region)
                    + QStringLiteral(" - Mun. Carga: ") + num(town));
            return false;
        }
        ++counter;
        return true;
    });
    if (!ok)
        return false;
    r.log(QStringLiteral("Atualizados Custo de ") + num(counter) + QStringLiteral(" Fretes..."));
    return true;
}

} // namespace zev::sync
