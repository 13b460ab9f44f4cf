// Steps 2, 3, 5, 6, 12-14 and 17-20 of the communication run: the
// configuration of the system, the company, the seller, the order types, the
// payment methods, the receivables and the back-office orders with their
// items.
#include "sync/communication_run.h"

#include "common/picture.h"
#include "common/stddate.h"
#include "store/handle.h"
#include "store/schema.h"
#include "sync/download_rows.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <climits>
#include <initializer_list>
#include <vector>

namespace zev::sync {

using namespace zev::store;

namespace {

QString num(long long v)
{
    return QString::number(v);
}

// A date of the filters as the statements write it: '2026/04/15'.
QString dateLiteral(int32_t day)
{
    return sqlTexto(formatDate(day, u"d010"));
}
QString lastCommunicationLiteral(const CommunicationRun &r)
{
    // The last communication as a quoted SQL text, for the partial filters.
    return sqlTexto(r.lastCommunicationText());
}
// The start of the history the receivables and the back-office orders bring:
// the last communication on a "Parcial" run, else today minus the days of
// history.
QString historyLiteral(const CommunicationRun &r)
{
    return r.parcial() ? lastCommunicationLiteral(r) : sqlTexto(r.historyStartText());
}

int fieldOf(const TableDef &def, const char *name)
{
    // Gives the index of a named field of the table. An unknown name stops a debug build at the
    // assertion.
    const int i = def.fieldIndex(name);
    Q_ASSERT_X(i >= 0, "fieldOf", name);
    return i;
}

// Copies the columns of a result row into fields of a local record, the n-th
// name taking column first + n (nullptr skips a column). NULL gives 0 or
// blank; a value that does not fit its field fails like a driver conversion
// error (22018).
bool copyColumns(const TableDef &def, void *record, const QStringList &row, int first,
                 std::initializer_list<const char *> fields, OdbcError *error)
{
    // Columns are numbered from 1, so column n is row.at(n - 1). The first argument lets a later
    // call read from the middle of the same row.
    int column = first;
    for (const char *name : fields) {
        // The counter moves on even for a nullptr name, so a skipped name still uses up its
        // column.
        const int n = column++;
        if (!name)
            continue;
        const int f = fieldOf(def, name);
        // A column past the end of the row reads as empty text, so it gives 0 or blank just like
        // NULL.
        const QString text = n - 1 < row.size() ? row.at(n - 1) : QString();
        if (setFieldText(def, record, f, text))
            continue;
        // The failing field is blanked and copying stops there. Fields named earlier keep what
        // they got, and later ones are not touched.
        setFieldText(def, record, f, QString());
        *error = {QStringLiteral("22018"), 0,
                  QStringLiteral("Valor \"%1\" da coluna %2 não cabe no campo %3:%4.")
                      .arg(text.left(40))
                      .arg(n)
                      .arg(def.prefix, QString::fromLatin1(name).toUpper())};
        return false;
    }
    return true;
}

// Name and state of a local municipality; blank when it is absent.
void municipality(CommunicationRun &r, int32_t id, QString *name, QString *state)
{
    Table<Municip> m(r.local);
    m.rec.id = id;
    // An id of 0 counts as no municipality, without a lookup.
    if (id != 0 && m.get(Municip::KEYID) == NoError) {
        *name = m.rec.nome.value();
        *state = m.rec.estado.value();
    } else {
        name->clear();
        state->clear();
    }
}

// ExecutaSQL that tells a failed statement apart (its box is already shown).
bool scalar(CommunicationRun &r, const QString &statement, QString *value)
{
    *value = r.sql->executaSql(statement);
    // The value is the first column's text. The company step reads the rest of the same row
    // through r.sql->row() right afterwards.
    return !r.sql->lastError().isSet();
}

// A setting's text as a whole number: 0 when it is none or out of range.
int32_t wholeNumber(const QString &text)
{
    // " 15 " parses to 15 after trimming. Text that does not parse gives 0, and so does a value
    // outside the 32-bit range, such as 3000000000.
    const auto d = Decimal::fromString(text.trimmed().toStdString());
    const long long n = d ? d->toInt64() : 0;
    return n >= INT32_MIN && n <= INT32_MAX ? int32_t(n) : 0;
}

// The positions of the rows a scan reads, gathered before any of them is
// deleted: deleting while scanning would make the scan read its page again
// after every row.
std::vector<int64_t> positions(TableHandle &t)
{
    std::vector<int64_t> out;
    while (t.next() == NoError)
        out.push_back(t.position());
    return out;
}

QString errorText(int code, const QString &what)
{
    // Code 5 with "gravar ZEVCFG!" gives "Erro (5) ao gravar ZEVCFG!".
    return QStringLiteral("Erro (%1) ao %2").arg(code).arg(what);
}

// The rows of a local statement with whole-number parameters, one at a time.
Result eachLocalRow(Database &db, const QString &sql, std::initializer_list<int64_t> args,
                    const std::function<void(const Stmt &)> &row)
{
    Stmt s = db.prepare(sql);
    // A statement that fails to prepare returns its result without running.
    if (!s.valid())
        return s.result();
    // Parameters are bound in order from 1, matching ?1, ?2 in the text.
    int i = 1;
    for (const int64_t a : args)
        s.bind(i++, a);
    while (s.row())
        row(s);
    // After the loop, the statement's result tells whether stepping ended normally or failed.
    return s.result();
}

} // namespace

// --- Step 2: configuration of the system

bool downloadConfiguration(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Configurações do ZEV..."));
    const QString statement =
        QStringLiteral(
            "SELECT id_tes_dentro, id_tes_dentro_cf, id_tes_dentro_rv,        id_tes_dentro_cf_rv, id_tes_fora, "
            "id_tes_fora_cf, id_tes_fora_rv,         id_tes_fora_cf_rv, preco_com_ipi, dias_bloqueio,        "
            "cod_pauta1, cod_pauta2, cod_pauta3, ativar_prod_pauta, preco_padrao,        bloq_preco_pedido, "
            "origem_descmax, ativa_rel_com, tp_estoque, bloq_relatorios, bloq_volumes, bloq_frete    FROM "
            "gestao.zevcfg  WHERE id_empresa=")
        + num(r.cfg.id_empresa) + u';';
    r.sql->executaSql(statement); // a driver error shows its box here
    if (r.sql->lastError().isSet())
        return false;
    const QStringList row = r.sql->row();
    // A missing configuration row is an error that names the company and carries the statement;
    // nothing local is changed.
    if (row.isEmpty()) {
        r.error(QStringLiteral("Configuração do ZEV da empresa %1 não cadastrada no servidor!|%2")
                    .arg(r.cfg.id_empresa)
                    .arg(statement));
        return false;
    }

    r.action(QStringLiteral("Atualizando Configuração da Empresa # ") + num(r.activeCompany));
    Table<ZevCfg> t(r.local);
    t.clear();
    // The local row is found by the active company, while the server row was selected by
    // cfg.id_empresa.
    t.rec.id_empresa = r.activeCompany;
    const bool found = t.get(ZevCfg::KEYID_EMPRESA) == NoError;
    if (!found) {
        // The record is cleared and its key set again, so a new row starts from blank fields.
        t.clear();
        t.rec.id_empresa = r.activeCompany;
    }
    OdbcError conversion;
    // The names follow the SELECT's columns in order; the server's bloq_preco_pedido lands in the
    // local bloqueios1.
    if (!copyColumns(ZevCfg::def(), &t.rec, row, 1,
                     {"id_tes_dentro",  "id_tes_dentro_cf",  "id_tes_dentro_rv", "id_tes_dentro_cf_rv",
                      "id_tes_fora",    "id_tes_fora_cf",    "id_tes_fora_rv",   "id_tes_fora_cf_rv",
                      "preco_com_ipi",  "dias_bloqueio",     "cod_pauta1",       "cod_pauta2",
                      "cod_pauta3",     "ativar_prod_pauta", "preco_padrao",     "bloqueios1",
                      "origem_descmax", "ativa_rel_com",     "tp_estoque",       "bloq_relatorios",
                      "bloq_volumes",   "bloq_frete"},
                     &conversion)) {
        r.statementError(conversion, statement);
        return false;
    }
    // Flex permission follows the seller. Without it, any flex balance kept locally is zeroed.
    t.rec.permitir_flex = r.seller.permitir_flex;
    if (t.rec.permitir_flex == 0)
        t.rec.saldo_flex = 0;
    t.rec.sistema = r.flavour;
    // The order layout is rebuilt from the settings below on every run, so a layout setting
    // removed on the server clears its bit.
    t.rec.modelo_pedido = 0;

    const QString keys = QStringLiteral("SELECT  chave, nome, valor FROM gestao.zevconfig WHERE id_empresa=")
                         + num(r.cfg.id_empresa) + u';';
    // A driver error is shown and the step goes on without these settings.
    eachRow(r, keys, [&](const FetchedRow &s) {
        // Only rows keyed "Configuração" are settings for this record. Other rows are passed over
        // and the scan goes on.
        if (clip(s.text(1)) != QStringLiteral("Configuração"))
            return true;
        const QString name = clip(s.text(2));
        const QString value = s.text(3);
        if (name == QStringLiteral("Dias Bloqueio Crédito")) {
            const int32_t v = wholeNumber(value);
            // The field is one byte wide: values outside 0 to 255 give 0, so "300" stores 0.
            t.rec.dias_bloq_credito = uint8_t(v >= 0 && v <= 255 ? v : 0);
        } else if (name == QStringLiteral("Dias Bloqueio Comunicação")) {
            t.rec.dias_bloqueio = wholeNumber(value);
        } else if (name == QStringLiteral("Tipo Comunicação")) {
            // Only the first character of the communication type is kept.
            t.rec.tp_com = value.left(1);
        } else if (name == QStringLiteral("Bloqueio Alterar Pauta de Preços")) {
            const int32_t v = wholeNumber(value);
            t.rec.bloq_pauta = uint8_t(v >= 0 && v <= 255 ? v : 0);
        } else {
            static const QString layouts[] = {QStringLiteral("Modelo Pedido.1"), QStringLiteral("Modelo Pedido.2"),
                                              QStringLiteral("Modelo Pedido.3"), QStringLiteral("Modelo Pedido.4")};
            // Each "Modelo Pedido.n" with value 1 adds bit n - 1: .1 and .3 both set give 1 + 4 =
            // 5.
            for (int i = 0; i < 4; ++i)
                if (name == layouts[i] && clip(value) == QStringLiteral("1"))
                    t.rec.modelo_pedido += 1 << i;
        }
        return true;
    });

    // A record without a history length gets 360 days.
    if (t.rec.dias_historico == 0)
        t.rec.dias_historico = 360;
    // put(false) overwrites the row the key found; add creates a new one.
    const Result rc = found ? t.put(false) : t.add();
    if (!rc) {
        r.error(errorText(rc.code(), QStringLiteral("gravar ZEVCFG!")));
        return false;
    }

    // The rest of the run works with what was just stored.
    for (const char *name : {"id_tes_dentro",  "id_tes_dentro_cf",  "id_tes_dentro_rv",  "id_tes_dentro_cf_rv",
                             "id_tes_fora",    "id_tes_fora_cf",    "id_tes_fora_rv",    "id_tes_fora_cf_rv",
                             "preco_com_ipi",  "dias_bloqueio",     "cod_pauta1",        "cod_pauta2",
                             "cod_pauta3",     "ativar_prod_pauta", "preco_padrao",      "bloqueios1",
                             "origem_descmax", "ativa_rel_com",     "tp_estoque",        "bloq_relatorios",
                             "bloq_volumes",   "bloq_frete",        "permitir_flex",     "saldo_flex",
                             "sistema",        "modelo_pedido",     "dias_bloq_credito", "tp_com",
                             "bloq_pauta",     "dt_ult_com"}) {
        // Each field is copied through its text form, so r.cfg gets the value as stored. This
        // includes dt_ult_com, which comes from the local row, not from the server. dias_historico
        // is not in the list and gets its default separately below.
        const int f = fieldOf(ZevCfg::def(), name);
        setFieldText(ZevCfg::def(), &r.cfg, f, fieldText(ZevCfg::def(), &t.rec, f));
    }
    if (r.cfg.dias_historico == 0)
        r.cfg.dias_historico = 360;

    // A blank last-communication date marks the first communication, and the reference date then
    // becomes 1900-01-01.
    r.firstCommunication = t.rec.dt_ult_com.day() == 0;
    r.lastCommunication = r.firstCommunication ? *stddate::fromYmd(1900, 1, 1) : t.rec.dt_ult_com.day();
    r.log(QStringLiteral("Atualizada 1 Configuração..."));
    return true;
}

// --- Step 3: the company

bool downloadCompany(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Empresa..."));
    const QString statement =
        QStringLiteral(
            "SELECT id_empresa, nome, razao_social, endereco, numero, bairro, id_municipio,         estado, "
            "cnpj, inscr_estadual, inscr_municipal, fax, email, nome_contato,        dt_bloq_estoque, "
            "taxa_juros, fc_juros, serie_nf, numero_nf, arq_mod_nf,         serie_gta, id_portador_padrao, "
            "integrado_siscon, cep, tp_amb_nfe,         certificado_digital, serie_nfe, numero_nfe, "
            "telefone, complemento,         cod_pais_ibge, nome_pais, cnae_fiscal, moddocfiscal, "
            "tipo_certificado,         gs1_prefixo_empresa, gs1_unidade_fabril, gs1_sequencial_sscc,         "
            "serie_nf2, numero_nf2, id_matriz, cod_ccusto_estoque, contribuinte_ipi,         pasta_dados, "
            "gera_sped_fiscal, crt, tp_imp_danfe   FROM gestao.empresa  WHERE id_empresa=")
        + num(r.cfg.id_empresa) + u';';
    // The statement selects one row by its key; it is read whole before the
    // statements that complete it are sent.
    std::vector<comm::Gemp> rows;
    // eachRecord returning false stops the step before any local write.
    if (!eachRecord<comm::Gemp>(r, statement, [&](const comm::Gemp &g) {
            rows.push_back(g);
            return true;
        }))
        return false;

    int counter = 0;
    for (const comm::Gemp &g : rows) {
        // The name shown is the company's legal name (razao_social), and so is the one stored
        // below.
        r.action(QStringLiteral("Atualizando Empresa: ") + num(g.id_empresa) + u' ' + g.razao_social.value());
        Table<Empresa> e(r.local);
        e.rec.id_empresa = g.id_empresa;
        const bool found = e.get(Empresa::KEYID) == NoError;
        if (!found) {
            e.clear();
            e.rec.id_empresa = g.id_empresa;
        }
        e.rec.nome = g.razao_social.value();
        // The street is clipped and the number appended: "Rua A" and 120 give "Rua A, 120".
        e.rec.ender = clip(g.endereco.value()) + QStringLiteral(", ") + num(g.numero);
        e.rec.bairr = g.bairro.value();
        QString munic, uf;
        municipality(r, g.id_municipio, &munic, &uf);
        e.rec.munic = munic;
        e.rec.uf = uf;
        // A zero phone or CEP is stored blank rather than as "0".
        e.rec.fone = g.telefone.isZero() ? QString() : QString::fromStdString(g.telefone.toString());
        e.rec.fax = g.fax.value();
        e.rec.cnpj = g.cnpj.value();
        e.rec.ie = g.inscr_estadual.value();
        e.rec.id_matriz = g.id_matriz;
        e.rec.id_portador_padrao = g.id_portador_padrao;
        e.rec.cep = g.cep == 0 ? QString() : num(g.cep);
        e.rec.complemento = g.complemento.value();
        e.rec.email = g.email.value();
        e.rec.id_municipio = g.id_municipio;

        QString value;
        // For each of the two shared tables, finds the company whose table this company uses: the
        // tabcomp entry when there is one, else the company itself. A failed statement stops the
        // step.
        for (const auto &[table, field] :
             {std::pair{"produtos", &e.rec.id_empresa_prod}, {"grupos", &e.rec.id_empresa_grup}}) {
            if (!scalar(r,
                        QStringLiteral("SELECT coalesce(b.id_empresa_tabcomp,a.id_empresa) FROM gestao.empresa A LEFT "
                                       "OUTER JOIN gestao.tabcomp B ON (b.id_empresa=a.id_empresa AND b.nome_tabcomp=")
                            + sqlTexto(QString::fromLatin1(table)) + QStringLiteral(") WHERE a.id_empresa=")
                            + num(g.id_empresa),
                        &value))
                return false;
            *field = wholeNumber(value);
        }
        // On "sig", the finance rate and the commission addition come from the latest default
        // expense table. With no such row, both fields keep whatever the record held.
        if (r.flavour == QStringLiteral("sig")) {
            if (!scalar(r,
                        QStringLiteral("SELECT taxa_fin,adic_comissao FROM sig.tabdesp WHERE id_empresa=")
                            + num(g.id_empresa) + QStringLiteral(" AND tab_padrao=1 ORDER BY data DESC LIMIT 1;"),
                        &value))
                return false;
            if (!r.sql->row().isEmpty()) {
                const auto rate = Decimal::fromString(r.sql->row().at(0).trimmed().toStdString());
                e.rec.tx_financeira = rate ? *rate : Decimal();
                // The second column is read only when present, and the addition is kept to a byte,
                // with 0 outside 0 to 255.
                const int32_t add = r.sql->row().size() > 1 ? wholeNumber(r.sql->row().at(1)) : 0;
                e.rec.adic_comissao = uint8_t(add >= 0 && add <= 255 ? add : 0);
            }
        }
        const Result rc = found ? e.put(false) : e.add();
        if (!rc) {
            r.error(errorText(rc.code(), QStringLiteral("gravar Empresa!|Empresa: ")) + num(g.id_empresa) + u' '
                    + e.rec.nome.value());
            return false;
        }
        ++counter;
    }
    r.log(QStringLiteral("Atualizada %1 Empresa...").arg(counter));
    return true;
}

// --- Step 5: the seller

bool downloadSeller(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Vendedor/Representante..."));
    // The seller comes from the run's r.seller, not from a statement sent here.
    const comm::Gven &g = r.seller;
    Table<Vendedor> v(r.local);
    v.rec.id_vendedor = g.id;
    // The row is found first by id, then by code within the company. So a local row of the same
    // code under another id is taken over, and its id is replaced by the server's.
    bool found = v.get(Vendedor::PK_VENDEDOR) == NoError;
    if (!found) {
        v.clear();
        v.rec.codigo = g.codigo;
        v.rec.id_empresa = r.cfg.id_empresa;
        found = v.get(Vendedor::KEYCODIGO) == NoError;
        if (!found)
            v.clear();
    }
    Vendedor &l = v.rec;
    l.id_vendedor = g.id;
    l.codigo = g.codigo;
    l.ativo = g.ativo;
    l.nome = g.nome.value();
    l.ender = g.ender.value();
    l.bairro = g.bairro.value();
    l.cep = g.cep.value();
    l.ie = g.ie.value();
    l.contato = g.contato.value();
    l.fone = g.fone.value();
    l.fax = g.fax.value();
    l.e_mail = g.e_mail.value();
    l.forma_pag = g.forma_pag.value();
    l.origem_com = g.origem_com;
    l.cod_supervisor = g.cod_supervisor;
    l.taxa_com_super = g.taxa_com_super.value();
    l.forma_pag_super = g.forma_pag_super.value();
    l.cod_grupo1 = g.cod_grupo1;
    l.cod_grupo2 = g.cod_grupo2;
    l.cod_grupo3 = g.cod_grupo3;
    l.cod_pauta1 = g.cod_pauta1;
    l.cod_pauta2 = g.cod_pauta2;
    l.cod_pauta3 = g.cod_pauta3;
    l.cod_pauta4 = g.cod_pauta4;
    l.cod_pauta5 = g.cod_pauta5;
    l.cod_pauta6 = g.cod_pauta6;
    l.bc_comissao = g.bc_comissao.value();
    l.desc_pauta_flex = g.desc_pauta_flex.value();
    l.desc_rateio_com = g.desc_rateio_com.value();
    l.zev_todos_clientes = g.zev_todos_clientes;
    l.permitir_analise_lucro = g.permitir_analise_lucro;
    l.vl_ped_minimo = g.vl_ped_minimo.value();
    l.id_empresa = r.cfg.id_empresa;
    l.cgcpf = g.cnpj_cpf.value();
    l.tx_descmax = g.desconto_max.value();
    l.data = g.data.day();
    // Keeps only the low byte of the code: code 300 gives 300 & 0xFF = 44.
    l.id_representante = uint8_t(uint32_t(g.codigo) & 0xFFu); // the field is one byte wide
    QString munic, uf;
    municipality(r, g.id_municipio, &munic, &uf);
    l.munic = munic;
    l.uf = uf;
    // On "orvane" both commission rates are copied. Elsewhere the first rate is sales plus receipt
    // commission (2.5 and 1.5 give 4), and the second is zero.
    if (r.flavour == QStringLiteral("orvane")) {
        l.taxa_comissao = g.taxa_com.value();
        l.taxa_comissao2 = g.taxa_com2.value();
    } else {
        l.taxa_comissao = g.com_ven.value() + g.com_rec.value();
        l.taxa_comissao2 = 0;
    }
    const Result rc = found ? v.put(false) : v.add();
    if (!rc) {
        r.error(errorText(rc.code(), QStringLiteral("gravar Vendedor/Representante!|Vendedor/Representante: "))
                + num(g.codigo) + u' ' + g.nome.value());
        return false;
    }
    r.log(QStringLiteral("Atualizados 1 Vendedor..."));
    return true;
}

// --- Step 6: order types

bool downloadOrderTypes(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Tipos de Pedido..."));
    const QString statement =
        QStringLiteral("SELECT id_zevtipoped, id_empresa, cod_vendedor, descricao, ativo, cod_tes, "
                       "cod_tes_nc, id_estlocal   FROM gestao.zevtipoped   WHERE id_empresa=")
        + num(r.cfg.id_empresa) + QStringLiteral(" AND (cod_vendedor=") + num(r.sellerCode())
        + QStringLiteral(" OR cod_vendedor IS NULL);");
    int counter = 0;
    bool stopped = false;
    Table<ZevTipoPed> t(r.local);
    eachRow(r, statement, [&](const FetchedRow &s) {
        // Each row is copied into a fresh record, so nothing of the previous row carries over.
        ZevTipoPed row;
        OdbcError conversion;
        if (!copyColumns(
                ZevTipoPed::def(), &row, s.row(), 1,
                {"id", "id_empresa", "cod_vendedor", "descricao", "ativo", "cod_tes", "cod_tes_nc", "id_estlocal"},
                &conversion)) {
            // A value that does not fit ends the scan after its box without setting stopped, so
            // the run goes on just as for a refused statement.
            r.statementError(conversion, statement);
            return false;
        }
        r.action(QStringLiteral("Atualizando Tipo Pedido: ") + num(row.id) + u' ' + row.descricao.value());
        t.rec.id = row.id;
        // The lookup only chooses between put and add; the server's row then replaces the whole
        // record, key included.
        const bool found = t.get(ZevTipoPed::KEYID) == NoError;
        t.rec = row;
        const Result rc = found ? t.put(false) : t.add();
        if (!rc) {
            r.error(errorText(rc.code(), QStringLiteral("gravar zevtipoped!|ID: ")) + num(row.id) + u' '
                    + row.descricao.value());
            stopped = true;
            return false;
        }
        ++counter;
        return true;
    });
    // A statement the server refuses leaves the order types as they are and
    // the run goes on; only a failed local write stops it.
    if (stopped)
        return false;
    r.log(QStringLiteral("Atualizados %1 Tipos de Pedido...").arg(counter));
    return true;
}

// --- Step 20: payment methods

bool downloadPaymentMethods(CommunicationRun &r)
{
    const int32_t company = r.cfg.id_empresa;
    // On a total run every local payment method of the company is deleted first, so methods the
    // server no longer sends do not stay.
    if (r.total()) {
        Table<FormaPag> t(r.local);
        t.setFilter(QStringLiteral("id_empresa = ?"), {SqlValue::integer(company)});
        t.set(FormaPag::PK_FORMAPAG);
        for (const int64_t pos : positions(t)) {
            // A row that can no longer be read at its position is skipped.
            if (t.reget(pos) != NoError)
                continue;
            r.action(QStringLiteral("Excluindo Forma de Pagto # ") + num(t.rec.codigo));
            if (const Result rc = t.del(); !rc) {
                r.error(errorText(rc.code(), QStringLiteral("excluir forma de pagtos!")));
                return false;
            }
        }
    }
    r.log(QStringLiteral("Atualizando Forma de Pagtos..."));
    QString statement =
        QStringLiteral(
            "SELECT id_formapag, id_empresa, codigo, descr, desco, acresc, numparc,        frete, ipi, arred, "
            "cobr_ban, integrar_zev, lancar_fila_cf, ativa,        id_carteira, id_portador, "
            "forma_pagto_normal, tipo_correntista,        (SELECT (sum(prazo*porpag))/100 FROM "
            "gestao.prazopag WHERE id_formapag=a.id_formapag), libera_credito   FROM gestao.formapag A  "
            "WHERE id_empresa=")
        + num(r.headCompany()) + QStringLiteral(" AND integrar_zev=1");
    // A partial run brings only the methods changed since the last communication.
    if (r.parcial())
        statement += QStringLiteral(" AND dt_atual>=") + lastCommunicationLiteral(r);
    int counter = 0;
    Table<FormaPag> t(r.local);
    // The company as four digits with leading zeros: 3 gives "0003".
    const QString companyDigits = QStringLiteral("%1").arg(company, 4, 10, QChar(u'0'));
    if (!eachRecord<comm::Gfpag>(r, statement, [&](const comm::Gfpag &g) {
            r.action(QStringLiteral("Atualizando Forma de Pagto: ") + num(g.codigo) + u' ' + g.descr.value());
            t.clear();
            t.rec.codigo = g.codigo;
            t.rec.id_empresa = company;
            // The local row is found by code within the configured company, while the server rows
            // were selected under the head company.
            const bool found = t.get(FormaPag::KEYCODIGO) == NoError;
            if (!found) {
                t.clear();
                t.rec.codigo = g.codigo;
                t.rec.id_empresa = company;
            }
            FormaPag &l = t.rec;
            // The digits of the central id followed by the company in four digits.
            l.id_formapag = (num(g.id) + companyDigits).toInt();
            l.descr = g.descr.value();
            l.desco = g.desco.value();
            l.acresc = g.acresc.value();
            l.numparc = g.numparc;
            l.frete = g.frete;
            l.ipi = g.ipi;
            l.arred = g.arred.toDouble();
            l.cobr_ban = g.cobr_ban;
            l.id_portador = g.id_portador;
            l.libera_credito = g.libera_credito;
            l.prazo_medio = g.prazo_medio.value();
            const Result rc = found ? t.put(false) : t.add();
            if (!rc) {
                r.error(errorText(rc.code(), QStringLiteral("gravar forma de pagto!|Forma de Pagto: ")) + num(g.codigo)
                        + u' ' + g.descr.value());
                return false;
            }
            ++counter;
            return true;
        }))
        return false;
    r.log(QStringLiteral("Atualizados %1 Formas de Pagtos...").arg(counter));
    return true;
}

// --- Steps 14 and 19: receivables

bool downloadReceivables(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Contas a Receber..."));
    const int32_t company = r.cfg.id_empresa;
    // Titles without a receipt date are all brought again: those the server
    // no longer sends go, whatever their company, once the download is over.
    // Those it sends again are written only where they changed.
    Table<Ctr> t(r.local);
    // Holds the rowids of the local titles the server sent in this run.
    QSet<int64_t> sent;
    QString statement;
    if (r.flavour == QStringLiteral("sig")) {
        // On "sig", open titles and titles received since the history start always come. On other
        // flavours, the open-or-received filter applies only on a partial run; otherwise every
        // title of the seller comes.
        statement =
            QStringLiteral("SELECT numero,docto,deved,emiss,vecto,valor,juros,desp_cobranca,data_baixa,recbt,"
                           "desco,saldo,judia,bcomis,comis,porta,id_tpcobr   FROM sig.ctr A   WHERE a.id_empresa=")
            + num(company) + QStringLiteral(" AND a.cod_vendedor=") + num(r.sellerCode())
            + QStringLiteral(" AND (a.situacao='A' OR data_baixa>=") + historyLiteral(r) + QStringLiteral(")")
            + QStringLiteral(" ORDER BY a.numero,a.vecto;");
    } else {
        statement = QStringLiteral("SELECT numero,docto,deved,emiss,vecto,valor,juros,despcart,dt_baixa,recbt,desco,"
                                   "saldo,judia,base_comissao,taxa_comissao,porta,cod_carteira   FROM orvane.ctr A   "
                                   "WHERE a.id_empresa=")
                    + num(company) + QStringLiteral(" AND a.cod_vendedor=") + num(r.sellerCode());
        if (r.parcial())
            statement += QStringLiteral(" AND (a.situacao='A' OR dt_baixa>=") + lastCommunicationLiteral(r) + u')';
        statement += QStringLiteral(" ORDER BY a.numero,a.vecto;");
    }
    int counter = 0;
    if (!eachRow(r, statement, [&](const FetchedRow &s) {
            Ctr row;
            OdbcError conversion;
            if (!copyColumns(Ctr::def(), &row, s.row(), 1,
                             {"numer", "docto", "deved", "emiss", "vecto", "valor", "juros", "desp_cobranca",
                              "data_recbto", "recbt", "desco", "saldo", "judia", "bcomis", "comis", "portador",
                              "carteira"},
                             &conversion)) {
                r.statementError(conversion, statement);
                return false;
            }
            row.id_empresa = company;
            r.action(QStringLiteral("Atualizando CTR # ") + row.numer.value());
            t.rec = row;
            bool same = false;
            int64_t rowid = 0;
            // locate puts the row matching the key into rowid and reports through same whether
            // that row already holds these values.
            Result rc = t.locate(Ctr::KEYNUMERO, &rowid, &same);
            // A matching row that differs is updated where it changed. A row that is the same is
            // left alone but still counts, and no row means a new title.
            if (rc && rowid > 0 && !same) {
                rc = t.putIfChanged(rowid);
            } else if (rc && rowid == 0) {
                rc = t.add();
                rowid = t.position();
            }
            if (!rc) {
                r.error(errorText(rc.code(), QStringLiteral("gravar CTR!")));
                return false;
            }
            // Every title the server sent goes into sent, whether it was written or not, so the
            // cleanup below leaves it in place.
            sent.insert(rowid);
            ++counter;
            return true;
        }))
        return false;

    std::vector<int64_t> gone;
    // Only titles without a receipt date are candidates for removal; received titles stay whether
    // or not the server still sends them.
    if (const Result rc = eachLocalRow(r.local, QStringLiteral("SELECT rowid FROM ctr WHERE data_recbto IS NULL"), {},
                                       [&](const Stmt &s) {
                                           if (!sent.contains(s.int64(0)))
                                               gone.push_back(s.int64(0));
                                       });
        !rc) {
        r.error(errorText(rc.code(), QStringLiteral("excluir contas a receber!")));
        return false;
    }
    Table<Ctr> old(r.local);
    // Deletion starts only after the server scan has ended; a row that can no longer be read is
    // skipped.
    for (const int64_t pos : gone) {
        if (old.reget(pos) != NoError)
            continue;
        r.action(QStringLiteral("Atualizando CTR # ") + old.rec.numer.value());
        if (const Result rc = old.del(); !rc) {
            r.error(errorText(rc.code(), QStringLiteral("excluir contas a receber!")));
            return false;
        }
    }
    r.log(QStringLiteral("Atualizados %1 Contas a Receber...").arg(counter));
    return true;
}

// --- Steps 12 and 17: back-office orders

namespace {

// Deletes the local items of back-office orders, by order number (as the
// scan of KEYNUM_PEDIDO finds them); false after the box.
bool deleteItems(CommunicationRun &r, int32_t company, const QSet<int32_t> &numbers)
{
    // The numbers are sorted so the deletes go in key order; an empty set deletes nothing.
    std::vector<int32_t> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    const QString where = QStringLiteral("num_pedido=? AND id_empresa=? AND ")
                          + schema::optionalCondition(PedICon::def(), PedICon::KEYNUM_PEDIDO);
    Table<PedICon> items(r.local);
    for (const int32_t number : sorted) {
        // One delete per order number removes all of that order's items in the company.
        const Result rc = items.deleteWhere({where, {SqlValue::integer(number), SqlValue::integer(company)}});
        if (!rc) {
            r.error(errorText(rc.code(), QStringLiteral("excluir item pedido consulta!")));
            return false;
        }
    }
    return true;
}

// A back-office order by (number, delivery), as KEYNUMERO finds it within a company.
qint64 orderKey(int32_t number, int32_t delivery)
{
    // Packs the number into the high 32 bits and the delivery into the low 32 bits, as unsigned so
    // a negative delivery cannot spill into the number. For example, (7, 2) gives 7 × 4294967296 +
    // 2 = 30064771074. With non-negative deliveries, sorting these keys orders by number, then
    // delivery.
    return (qint64(number) << 32) | quint32(delivery);
}
// A back-office item by (order id, line), as KEYID_PEDCON finds it.
qint64 itemKey(int32_t order, int32_t line)
{
    // Uses the same packing, with the order id in the high half and the line in the low half.
    return orderKey(order, line);
}

// Deletes rows of a table by position.
Result deleteRows(TableHandle &t, const std::vector<int64_t> &rowids)
{
    // Stops at the first failing delete and returns its result; an empty list returns the default
    // result.
    for (const int64_t rowid : rowids)
        if (Result r = t.deleteWhere({QStringLiteral("rowid=?"), {SqlValue::integer(rowid)}}); !r)
            return r;
    return {};
}

// The company's back-office orders here, as KEYNUMERO finds them: numero and
// num_entrega, then the other columns asked for; false after an error.
Result localOrders(CommunicationRun &r, int32_t company, const QString &columns,
                   const std::function<void(const Stmt &)> &row)
{
    // numero is column 0 and num_entrega column 1, so any columns asked for start at 2. The single
    // parameter ?1 is the company.
    return eachLocalRow(r.local,
                        QStringLiteral("SELECT numero, num_entrega") + (columns.isEmpty() ? QString() : u',' + columns)
                            + QStringLiteral(" FROM pedcon WHERE id_empresa=?1 AND ")
                            + schema::optionalCondition(PedCon::def(), PedCon::KEYNUMERO),
                        {company}, row);
}

// The volumes of the "sig" orders: sum(qtd*vol_m3) of each order's items,
// with the products of the head company, as ExecutaSQL reads the first
// column. Orders without items, or whose products have no volume, get "".
// Sent for many orders at a time; false after the box.
bool orderVolumes(CommunicationRun &r, const std::vector<int32_t> &ids, QHash<int32_t, QString> *volumes)
{
    constexpr size_t kBatch = 20000; // one statement for the orders of most sellers
    // Ids are sent in slices: 45000 ids go as 20000, 20000 and 5000.
    for (size_t from = 0; from < ids.size(); from += kBatch) {
        QStringList list;
        for (size_t i = from; i < std::min(ids.size(), from + kBatch); ++i)
            list << num(ids[i]);
        const QString statement =
            QStringLiteral(
                "SELECT a.id_pedido, sum(a.qtd*b.vol_m3) from sig.peditens A LEFT OUTER JOIN gestao.produto b ON "
                "(b.id_erp=(CASE WHEN a.id_varprod>0 THEN a.id_varprod ELSE a.produ END) AND b.id_empresa=")
            + num(r.headCompany()) + QStringLiteral(") WHERE a.id_pedido IN (") + list.join(u',')
            + QStringLiteral(") GROUP BY a.id_pedido");
        OdbcStatement s(r.conn);
        bool ok = s.execute(statement);
        while (ok) {
            const OdbcStatement::Fetch f = s.fetch();
            // A row adds an entry and the loop goes on. Reaching the end is success, and any other
            // fetch outcome is a failure shown with its statement.
            if (f != OdbcStatement::Fetch::Row) {
                ok = f == OdbcStatement::Fetch::End;
                break;
            }
            Sql value;
            // The sum passes through a field of the Sql table, so its text takes the form
            // ExecutaSQL would give it. Ids missing from the result get no entry at all.
            setFieldText(Sql::def(), &value, 0, s.text(2));
            volumes->insert(s.text(1).toInt(), fieldText(Sql::def(), &value, 0));
        }
        if (!ok) {
            r.show(SqlSession::errorBox(s.error(), statement));
            return false;
        }
    }
    return true;
}

} // namespace

bool downloadBackOfficeOrders(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Pedidos Consulta..."));
    const bool sig = r.flavour == QStringLiteral("sig");
    const int32_t company = r.cfg.id_empresa;
    const QString code = num(r.sellerCode());
    const QString head = num(r.headCompany());
    // Last communication minus 60 days: the cancelled orders still shown.
    const QString cancelledSince = dateLiteral(r.lastCommunication - 60);
    QString statement;
    if (sig) {
        // Invoices are looked up under the configured company minus 9000 when it is above 9000:
        // 9002 gives 2.
        const int32_t invoiceCompany = company > 9000 ? company - 9000 : company;
        // The first part brings deliveries ('E') linked to a parent order ('P'): the parent's
        // number goes to numero and the delivery's own number to num_entrega. The second part
        // brings the orders themselves, except statuses 3 to 6, though status 5 is kept when dated
        // since cancelledSince. In that part num_entrega and sit_ped are null.
        statement =
            QStringLiteral(
                "SELECT b.numero,coalesce(b.data,a.data) as data,a.dtprevent,a.data_emissao,a.situa,a.clien,"
                "a.conta,a.cod_vendedor,c.descr,a.total,a.obs,a.tipo,b.num_ped_zev,a.numero,d.numero,"
                "d.chave_acesso_nfe,b.situa as sit_ped,null,a.id_pedido   FROM sig.pedidos A      LEFT OUTER "
                "JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND a.id_empresa=b.id_empresa AND "
                "b.tipo='P')      LEFT OUTER JOIN gestao.formapag C ON (c.id_empresa=")
            + head + QStringLiteral(" AND a.cod_formapag=c.codigo)    ")
            + QStringLiteral("  LEFT OUTER JOIN gestao.nf D ON (a.numero=d.num_entrega AND d.id_empresa=")
            + num(invoiceCompany) + QStringLiteral(")    ") + QStringLiteral("  WHERE a.id_empresa=") + num(company)
            + QStringLiteral(" AND a.tipo='E' AND a.cod_vendedor=") + code
            + QStringLiteral(" and b.id_pedido is not null") + QStringLiteral(" AND coalesce(a.data,b.data)>=")
            + historyLiteral(r) + QStringLiteral(" UNION ALL ")
            + QStringLiteral("SELECT a.numero,a.data,a.dtprevent,a.data_emissao,a.situa,a.clien,a.conta,a.cod_vendedor,"
                             "b.descr,a.total,a.obs,a.tipo,a.num_ped_zev,null,null,null,null,c.descricao,a.id_pedido ")
            + QStringLiteral("  FROM sig.pedidos A ")
            + QStringLiteral("  LEFT OUTER JOIN gestao.formapag B ON (b.id_empresa=1 AND a.cod_formapag=b.codigo) ")
            + QStringLiteral("  LEFT OUTER JOIN sig.sitpedido C ON (c.id_sitpedido=a.situa) ")
            + QStringLiteral("  WHERE a.id_empresa=") + num(company)
            + QStringLiteral(" AND a.tipo='P' AND a.cod_vendedor=") + code
            + QStringLiteral(" AND (a.situa NOT IN (3,4,5,6) or (a.situa=5 AND a.data>=") + cancelledSince
            + QStringLiteral("))") + QStringLiteral("  ORDER BY data;");
    } else {
        // On other flavours all of the seller's orders come. A partial run keeps only orders not
        // yet issued, issued since the last communication, or dated since it.
        statement =
            QStringLiteral("SELECT a.numero,a.data,a.previ,a.dtemi,a.situa,a.clien,a.conta,a.cod_vendedor,b.descr,"
                           "a.total,a.obs,a.tipo,a.num_ped_zev,c.numero,c.chave_acesso_nfe,a.id_pedido   FROM "
                           "orvane.pedidos A   LEFT OUTER JOIN gestao.formapag B ON (a.id_empresa=b.id_empresa AND "
                           "a.cod_formapag=b.codigo)   LEFT OUTER JOIN gestao.nf C ON (a.numero=c.num_pedido AND "
                           "c.id_empresa=")
            + head + QStringLiteral(")    ") + QStringLiteral("  WHERE a.id_empresa=") + num(company)
            + QStringLiteral(" AND a.cod_vendedor=") + code;
        if (r.parcial()) {
            const QString since = lastCommunicationLiteral(r);
            statement += QStringLiteral(" AND (a.dtemi IS NULL OR a.dtemi>=") + since + QStringLiteral(" OR a.data>=")
                         + since + u')';
        }
        statement += QStringLiteral(" ORDER BY a.data");
    }

    // The orders here: each one the server sends again is written only where
    // it changed, and its items are replaced by the server's in the item
    // step; those it no longer sends go with their items, unless invoiced.
    struct Here {
        int64_t rowid;
        bool open; // no invoice date
        Decimal volume;
        bool sent = false;
        PedCon rec{}; // as written, once sent
    };
    // Holds the local orders by orderKey, read once before any server row is written.
    QHash<qint64, Here> here;
    if (const Result rc = localOrders(r, company, QStringLiteral("rowid, data_fatur IS NULL, vol_m3"),
                                      [&](const Stmt &s) {
                                          // Column 2 is the rowid, 3 is 1 when there is no invoice
                                          // date, and 4 is the stored volume; a null volume
                                          // becomes zero.
                                          const auto volume = s.isNull(4)
                                                                  ? std::nullopt
                                                                  : Decimal::fromString(s.bytes(4).toStdString());
                                          here.insert(orderKey(int32_t(s.int64(0)), int32_t(s.int64(1))),
                                                      {s.int64(2), s.int64(3) != 0, volume ? *volume : Decimal()});
                                      });
        !rc) {
        r.error(errorText(rc.code(), QStringLiteral("gravar pedido consulta!")));
        return false;
    }
    std::vector<qint64> keys;   // the orders the server returned, in their order
    QSet<int32_t> withoutItems; // numbers of the orders that went
    // Cleared on each run, so it holds only the orders resent in this run.
    r.backOfficeResent.clear();
    int counter = 0;
    Table<PedCon> t(r.local);
    if (!eachRow(r, statement, [&](const FetchedRow &s) {
            PedCon row;
            OdbcError conversion;
            const bool ok =
                sig ? copyColumns(PedCon::def(), &row, s.row(), 1,
                                  {"numero", "data_pedido", "data_prev_fatur", "data_fatur", "situacao", "id_cliente",
                                   "contato", "id_vendedor", "prazo", "valor_total", "obs", "tipo", "num_ped_zev",
                                   "num_entrega", "num_nf", "chave_nfe", "sit_ped", "sit_descr", "id_pedcon"},
                                  &conversion)
                    : copyColumns(PedCon::def(), &row, s.row(), 1,
                                  {"numero", "data_pedido", "data_prev_fatur", "data_fatur", "situacao", "id_cliente",
                                   "contato", "id_vendedor", "prazo", "valor_total", "obs", "tipo", "num_ped_zev",
                                   "num_nf", "chave_nfe", "id_pedcon"},
                                  &conversion);
            if (!ok) {
                r.statementError(conversion, statement);
                return false;
            }
            row.id_empresa = company;
            // Statuses are narrowed. On "sig", 5 becomes 4 and anything above 5 becomes 1 (7 gives
            // 1); elsewhere anything above 4 becomes 1.
            if (sig) {
                if (row.situacao == 5)
                    row.situacao = 4;
                else if (row.situacao > 5)
                    row.situacao = 1;
            } else if (row.situacao > 4) {
                row.situacao = 1;
            }
            r.action(QStringLiteral("Atualizando Pedido # ") + num(row.numero));
            const qint64 key = orderKey(row.numero, row.num_entrega);
            // A row whose key fields are all zero is not in the key: never found.
            const bool keyed = row.numero != 0 || row.num_entrega != 0 || company != 0;
            auto found = keyed ? here.find(key) : here.end();
            t.rec = row;
            Result rc;
            if (found != here.end()) {
                // The stored volume is carried into the record, so putIfChanged does not see the
                // row's blank volume as a change. On "sig" the volume step below recomputes it.
                t.rec.vol_m3 = found->volume;
                rc = t.putIfChanged(found->rowid);
                // backOfficeResent tells the item step whose items to replace, so that step must
                // run after this one.
                r.backOfficeResent.insert(row.numero);
            } else {
                rc = t.add();
                // A new row is entered in here as invoiced (open false), so the cleanup never
                // removes it. A later server row with the same key finds this entry and updates
                // the row.
                if (rc && keyed)
                    found = here.insert(key, {t.position(), false, Decimal()});
            }
            if (!rc) {
                r.error(errorText(rc.code(), QStringLiteral("gravar pedido consulta!")));
                return false;
            }
            if (keyed) {
                // rec keeps the record as written, for the volume step. keys may hold a key twice
                // when the server repeats a row.
                found->sent = true;
                found->rec = t.rec;
                keys.push_back(key);
            }
            ++counter;
            return true;
        }))
        return false;

    {
        // Orders the server no longer returns go, unless they were invoiced.
        std::vector<std::pair<qint64, int64_t>> gone; // (key, rowid), in KEYNUMERO order
        for (auto h = here.cbegin(); h != here.cend(); ++h)
            if (h->open && !h->sent)
                gone.emplace_back(h.key(), h->rowid);
        // Sorting the pairs deletes in number-then-delivery order.
        std::sort(gone.begin(), gone.end());
        Table<PedCon> old(r.local);
        for (const auto &[key, rowid] : gone) {
            if (old.reget(rowid) != NoError)
                continue;
            r.action(QStringLiteral("Atualizando Pedido ## ") + num(old.rec.numero));
            const int32_t number = old.rec.numero;
            if (const Result rc = old.del(); !rc) {
                r.error(errorText(rc.code(), QStringLiteral("excluir pedido consulta!")));
                return false;
            }
            withoutItems.insert(number);
        }
    }
    // The items of every removed order go, by order number.
    if (!deleteItems(r, company, withoutItems))
        return false;

    if (sig) {
        // The volume of each order from its items. PEDCON:SIT_PED keeps the
        // status the order download brought: nothing else fills it.
        std::vector<int32_t> ids;
        QSet<int32_t> asked;
        // Each order id is asked for only once, even when its key appears twice in keys.
        for (const qint64 key : keys) {
            const int32_t id = here[key].rec.id_pedcon;
            if (!asked.contains(id)) {
                asked.insert(id);
                ids.push_back(id);
            }
        }
        QHash<int32_t, QString> volumes;
        if (!orderVolumes(r, ids, &volumes))
            return false;
        for (const qint64 key : keys) {
            Here &h = here[key];
            r.action(QStringLiteral("Atualizando Pedido ### ") + num(h.rec.numero));
            const QString volume = volumes.value(h.rec.id_pedcon).trimmed();
            const auto v = Decimal::fromString(volume.toStdString());
            // A blank or unparsable volume counts as zero.
            const decltype(PedCon::vol_m3) computed = v && !volume.isEmpty() ? *v : Decimal();
            if (computed.value() == h.rec.vol_m3.value())
                continue; // the row holds it already
            h.rec.vol_m3 = computed;
            t.rec = h.rec;
            // Writes over the row the order occupies, where anything changed.
            if (const Result rc = t.putIfChanged(h.rowid); !rc) {
                r.error(errorText(rc.code(), QStringLiteral("atualizar pedido consulta!")));
                return false;
            }
        }
    }
    r.log(QStringLiteral("Atualizados %1 Pedido(s) Consulta...").arg(counter));
    return true;
}

// --- Steps 13 and 18: back-office order items

bool downloadBackOfficeItems(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Itens do Pedido Consulta..."));
    const bool sig = r.flavour == QStringLiteral("sig");
    const int32_t company = r.cfg.id_empresa;
    const QString code = num(r.sellerCode());
    const QString head = num(r.headCompany());
    QString statement;
    if (sig) {
        // Columns are: order number, product (the variant when positive), note, quantity, discount
        // percentage (descv 10 of total 200 gives 5), unit price, delivery number, description,
        // order id and line. The two parts select the same orders as the order step; in the 'P'
        // part the delivery is null.
        statement =
            QStringLiteral(
                "SELECT b.numero,CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END,c.obs,c.qtd,CASE "
                "WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 END as tx_desc,c.pruni,a.numero,p.descr_det,"
                "a.id_pedido,c.ordem   FROM sig.peditens C    LEFT OUTER JOIN sig.pedidos A ON "
                "(a.id_pedido=c.id_pedido)      LEFT OUTER JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND "
                "a.id_empresa=b.id_empresa AND b.tipo='P')      LEFT OUTER JOIN gestao.produto P ON "
                "(p.id_erp=(CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END) AND p.id_empresa=")
            + head + QStringLiteral(")") + QStringLiteral("  WHERE a.id_empresa=") + num(company)
            + QStringLiteral(" AND a.tipo='E' AND a.cod_vendedor=") + code
            + QStringLiteral(" and b.id_pedido is not null") + QStringLiteral(" AND coalesce(a.data,b.data)>=")
            + historyLiteral(r) + QStringLiteral(" UNION ALL ")
            + QStringLiteral(
                " SELECT a.numero,CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END,c.obs,c.qtd,CASE "
                "WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 END as tx_desc,c.pruni,null,p.descr_det,"
                "a.id_pedido,c.ordem  ")
            + QStringLiteral("    FROM sig.peditens C    ")
            + QStringLiteral("    LEFT OUTER JOIN sig.pedidos A ON (a.id_pedido=c.id_pedido)    ")
            + QStringLiteral(
                "   LEFT OUTER JOIN gestao.produto P ON (p.id_erp=(CASE WHEN c.id_varprod>0 THEN c.id_varprod "
                "ELSE c.produ END) AND p.id_empresa=")
            + head + QStringLiteral(")") + QStringLiteral("    WHERE a.id_empresa=") + num(company)
            + QStringLiteral(" AND a.tipo='P' AND a.cod_vendedor=") + code
            + QStringLiteral(" AND (a.situa NOT IN (3,4,5,6) or (a.situa=5 AND a.data>=")
            + dateLiteral(r.lastCommunication - 60) + QStringLiteral(")) ");
    } else {
        // On other flavours the columns are the same except there is no delivery column, and a
        // partial run filters as the order step does.
        statement =
            QStringLiteral("SELECT a.numero,c.produ,c.obs,c.qtd,CASE WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 "
                           "END as tx_desc,c.pruni,p.descr_det,a.id_pedido,c.ordem   FROM orvane.peditens C    LEFT "
                           "OUTER JOIN orvane.pedidos A ON (c.id_pedido=a.id_pedido)   LEFT OUTER JOIN "
                           "gestao.formapag B ON (a.id_empresa=b.id_empresa AND a.cod_formapag=b.codigo)   LEFT "
                           "OUTER JOIN gestao.produto P ON (p.id_erp=c.produ AND p.id_empresa=")
            + head + QStringLiteral(")") + QStringLiteral("  WHERE a.id_empresa=") + num(company)
            + QStringLiteral(" AND a.cod_vendedor=") + code;
        if (r.parcial()) {
            const QString since = lastCommunicationLiteral(r);
            statement += QStringLiteral(" AND (a.dtemi IS NULL OR a.dtemi>=") + since + QStringLiteral(" OR a.data>=")
                         + since + u')';
        }
        statement += QStringLiteral(" ORDER BY a.data");
    }

    // The orders here, as KEYNUMERO finds them.
    QSet<qint64> orders;
    // Holds the local orders by orderKey, so items of orders that are not here can be skipped.
    if (const Result rc =
            localOrders(r, company, QString(),
                        [&](const Stmt &s) { orders.insert(orderKey(int32_t(s.int64(0)), int32_t(s.int64(1)))); });
        !rc) {
        r.error(errorText(rc.code(), QStringLiteral("gravar item do pedido consulta!")));
        return false;
    }
    // The items of the orders the order step brought again: the server's
    // items replace them. An item the server sends again under the same key
    // is written over its row only where it changed; the rest go at the end.
    QHash<qint64, int64_t> replaced; // (id_pedcon, ordem) -> rowid, until the server sends it
    std::vector<int64_t> unkeyed;    // replaced items without a key
    if (const Result rc = eachLocalRow(
            r.local,
            QStringLiteral("SELECT rowid, id_pedcon, ordem, num_pedido FROM pedicon WHERE id_empresa=?1 AND ")
                + schema::optionalCondition(PedICon::def(), PedICon::KEYNUM_PEDIDO),
            {company},
            [&](const Stmt &s) {
                // Only items of orders the order step brought again are candidates for
                // replacement; items of other orders are left as they are.
                if (!r.backOfficeResent.contains(int32_t(s.int64(3))))
                    return;
                // Items whose id_pedcon and ordem are both zero cannot be matched, so they are
                // always removed at the end.
                if (s.int64(1) != 0 || s.int64(2) != 0)
                    replaced.insert(itemKey(int32_t(s.int64(1)), int32_t(s.int64(2))), s.int64(0));
                else
                    unkeyed.push_back(s.int64(0));
            });
        !rc) {
        r.error(errorText(rc.code(), QStringLiteral("excluir item pedido consulta!")));
        return false;
    }
    int counter = 0;
    Table<PedICon> item(r.local);
    if (!eachRow(r, statement, [&](const FetchedRow &s) {
            PedICon row;
            int32_t delivery = 0;
            OdbcError conversion;
            bool ok;
            if (sig) {
                PedCon key;
                // The seventh column, the delivery number, is skipped for the item and read into a
                // PedCon only for its num_entrega. On 'P' rows it is null and gives 0.
                ok = copyColumns(PedICon::def(), &row, s.row(), 1,
                                 {"num_pedido", "id_produto", "comple", "qtdade", "descp", "preco_unit", nullptr,
                                  "descr_produto", "id_pedcon", "ordem"},
                                 &conversion)
                     && copyColumns(PedCon::def(), &key, s.row(), 7, {"num_entrega"}, &conversion);
                delivery = key.num_entrega;
            } else {
                ok = copyColumns(PedICon::def(), &row, s.row(), 1,
                                 {"num_pedido", "id_produto", "comple", "qtdade", "descp", "preco_unit",
                                  "descr_produto", "id_pedcon", "ordem"},
                                 &conversion);
            }
            if (!ok) {
                r.statementError(conversion, statement);
                return false;
            }
            // Items are matched to local orders by number and delivery; on other flavours the
            // delivery stays 0.
            if (!orders.contains(orderKey(row.num_pedido, delivery)))
                return true; // an item of an order that is not here
            r.action(QStringLiteral("Atualizando Itens do Pedido # ") + num(row.num_pedido));
            row.id_empresa = company;
            item.rec = row;
            // A replaced item under the same (id_pedcon, ordem) is written over where it changed
            // and taken out of the map. A second server item with the same key is therefore added
            // as a new row.
            const auto old = replaced.constFind(itemKey(row.id_pedcon, row.ordem));
            Result rc;
            if (old != replaced.constEnd()) {
                rc = item.putIfChanged(*old);
                replaced.erase(old);
            } else {
                rc = item.add();
            }
            if (!rc) {
                QString text = errorText(rc.code(), QStringLiteral("gravar item do pedido consulta!"));
                // On "sig" the error also carries the driver text and the statement.
                if (sig)
                    text += u'|' + rc.text() + u'|' + statement;
                r.error(text);
                return false;
            }
            ++counter;
            return true;
        }))
        return false;
    // What remains is the replaced items the server did not send again, plus every unkeyed one.
    std::vector<int64_t> gone(replaced.cbegin(), replaced.cend());
    gone.insert(gone.end(), unkeyed.cbegin(), unkeyed.cend());
    if (const Result rc = deleteRows(item, gone); !rc) {
        r.error(errorText(rc.code(), QStringLiteral("excluir item pedido consulta!")));
        return false;
    }
    r.log(QStringLiteral("Atualizados %1 Itens do Pedido Consulta...").arg(counter));
    return true;
}

} // namespace zev::sync
