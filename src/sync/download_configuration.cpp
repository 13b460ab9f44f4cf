// Steps 2, 3, 5 and 6 of the communication run: the configuration of the
// system, the company, the seller and the order types.
#include "sync/communication_run.h"
#include "sync/download.h"

#include "common/text.h"

#include <climits>
#include <cstring>

namespace zev::sync {

using namespace zev::store;

namespace {

// A setting's text as a whole number: 0 when it is none or out of range.
int32_t wholeNumber(const QString &text)
{
    // Decimal::fromString parses the trimmed text, and a text it cannot parse gives 0. A value
    // that fits no int32 also gives 0 rather than being clipped, so "3000000000" becomes 0.
    const auto d = Decimal::fromString(text.trimmed().toStdString());
    const long long n = d ? d->toInt64() : 0;
    return n >= INT32_MIN && n <= INT32_MAX ? int32_t(n) : 0;
}

// Holds a one-byte setting. Any whole number outside 0..255 becomes 0, so "300" gives 0 and "-1"
// also gives 0, not 255.
uint8_t byteNumber(const QString &text)
{
    const int32_t v = wholeNumber(text);
    return uint8_t(v >= 0 && v <= 255 ? v : 0);
}

// The settings of gestao.zevconfig ("Configuração" rows) that go into the
// configuration row.
struct KeySettings {
    // Kept in the order the server returned the rows. apply walks them in that order, so when a
    // name repeats, its last value wins.
    QList<QPair<QString, QString>> values; // (name, value)

    // Only settings whose names it knows touch the record. Any other name is ignored, and the
    // fields of absent settings keep what the server row gave them.
    void apply(ZevCfg &c) const
    {
        // The mask is rebuilt here because the loop only adds bits with +=. Without the reset, a
        // value already in the record would be added to.
        c.modelo_pedido = 0;
        for (const auto &[name, value] : values) {
            if (name == QStringLiteral("Dias Bloqueio Crédito")) {
                c.dias_bloq_credito = byteNumber(value);
            } else if (name == QStringLiteral("Dias Bloqueio Comunicação")) {
                c.dias_bloqueio = wholeNumber(value);
            } else if (name == QStringLiteral("Tipo Comunicação")) {
                // Only the first character of the communication type is kept; an empty value gives
                // an empty text.
                c.tp_com = value.left(1);
            } else if (name == QStringLiteral("Bloqueio Alterar Pauta de Preços")) {
                c.bloq_pauta = byteNumber(value);
            } else {
                // "Modelo Pedido.1" to "Modelo Pedido.4" each set bit i when their clipped value
                // is exactly "1". For example, .1 and .3 set give 1 + 4 = 5.
                for (int i = 0; i < 4; ++i)
                    if (name == QStringLiteral("Modelo Pedido.%1").arg(i + 1) && clip(value) == QStringLiteral("1"))
                        c.modelo_pedido += 1 << i;
            }
        }
    }
};

// Reads every zevconfig row of the configured company. It keeps only rows whose clipped key is
// "Configuração", as a pair of clipped name and unclipped value.
KeySettings keySettings(RunSession &s, const RunContext &c)
{
    KeySettings k;
    const QString statement = QStringLiteral("SELECT  chave, nome, valor FROM gestao.zevconfig WHERE id_empresa=")
                              + num(c.cfg.id_empresa) + u';';
    OdbcError error;
    const bool read = eachRow(
        s.connection(), statement,
        [&](const QStringList &row) {
            // Rows with fewer than three columns are dropped. Returning true asks eachRow for the
            // next row.
            if (row.size() >= 3 && clip(row[0]) == QStringLiteral("Configuração"))
                k.values.append({clip(row[1]), row[2]});
            return true;
        },
        &error);
    // k keeps whatever rows were appended before the failure.
    if (!read) // shown, and the step goes on without these settings
        s.statementError(error, statement);
    return k;
}

// Name and state of a local municipality; blank when it is absent.
template <class R>
void municipality(RunSession &s, int32_t id, R &rec)
{
    Table<Municip> m(s.local());
    m.rec.id = id;
    // Id 0 is never looked up. An id missing locally also leaves both fields blank. R must have
    // munic and uf fields.
    const bool here = id != 0 && m.get(Municip::KEYID);
    rec.munic = here ? m.rec.nome.value() : QString();
    rec.uf = here ? m.rec.estado.value() : QString();
}

// ExecutaSQL that tells a failed statement apart (its box is already shown).
bool scalar(RunSession &s, const QString &statement, QString *value)
{
    *value = s.sql().executaSql(statement);
    // Success is judged only by lastError, so an empty first column is still a success.
    return !s.sql().lastError().isSet();
}

// Where the company reads its products and groups from, and ("sig") its
// financial rate and added commission.
bool companyScalars(RunSession &s, const RunContext &c, int32_t id, Empresa &e)
{
    // One round trip: the two shared tables, then ("sig") whether the
    // company has a standard rate row and that row's two values.
    QStringList columns;
    // Adds one subselect per shared table name. coalesce takes the company that tabcomp names for
    // that table, else the company itself. These become result columns 0 and 1.
    for (const char *table : {"produtos", "grupos"})
        columns << QStringLiteral("(SELECT coalesce(b.id_empresa_tabcomp,a.id_empresa) FROM gestao.empresa A LEFT "
                                  "OUTER JOIN gestao.tabcomp B ON (b.id_empresa=a.id_empresa AND b.nome_tabcomp=")
                       + sqlTexto(QString::fromLatin1(table)) + QStringLiteral(") WHERE a.id_empresa=") + num(id)
                       + u')';
    // The common tail of three subselects. It reads the newest standard row of sig.tabdesp for the
    // company, and its closing parenthesis ends each subselect.
    const QString rates = QStringLiteral(" FROM sig.tabdesp WHERE id_empresa=") + num(id)
                          + QStringLiteral(" AND tab_padrao=1 ORDER BY data DESC LIMIT 1)");
    // In "sig" this adds columns 2 to 4: whether that row exists, then its taxa_fin, then its
    // adic_comissao.
    if (c.sig())
        columns << QStringLiteral("EXISTS (SELECT 1") + rates << QStringLiteral("(SELECT taxa_fin") + rates
                << QStringLiteral("(SELECT adic_comissao") + rates;
    QString value;
    // For example, outside "sig" the text is "SELECT (…produtos…),(…grupos…);". On failure the
    // caller's rule stops the company download.
    if (!scalar(s, QStringLiteral("SELECT ") + columns.join(u',') + u';', &value))
        return false;
    const QStringList row = s.sql().row();
    // QStringList::value gives an empty text for a missing index, and wholeNumber turns that into
    // 0.
    e.id_empresa_prod = wholeNumber(row.value(0));
    e.id_empresa_grup = wholeNumber(row.value(1));
    // The rate fields are set only when the EXISTS column reads "1". Otherwise tx_financeira and
    // adic_comissao keep the record's values.
    if (c.sig() && row.value(2) == QStringLiteral("1")) {
        const auto rate = Decimal::fromString(row.value(3).trimmed().toStdString());
        // A rate that does not parse becomes a default Decimal.
        e.tx_financeira = rate ? *rate : Decimal();
        e.adic_comissao = byteNumber(row.value(4));
    }
    return true;
}

// Server columns of zevcfg for step 2. Each fills the local field of the same name, except the one
// renamed in configurationSpec.
const char *const kConfigurationColumns[] = {
    "id_tes_dentro",     "id_tes_dentro_cf", "id_tes_dentro_rv",  "id_tes_dentro_cf_rv", "id_tes_fora",
    "id_tes_fora_cf",    "id_tes_fora_rv",   "id_tes_fora_cf_rv", "preco_com_ipi",       "dias_bloqueio",
    "cod_pauta1",        "cod_pauta2",       "cod_pauta3",        "ativar_prod_pauta",   "preco_padrao",
    "bloq_preco_pedido", "origem_descmax",   "ativa_rel_com",     "tp_estoque",          "bloq_relatorios",
    "bloq_volumes",      "bloq_frete"};

// Builds the download of one zevcfg row. settings are applied in the rule, and the written record
// is copied to *stored, so stored must outlive the download.
DownloadSpec configurationSpec(const KeySettings &settings, ZevCfg *stored)
{
    DownloadSpec d;
    for (const char *column : kConfigurationColumns)
        d.columns.push_back(
            {QString::fromLatin1(column), std::strcmp(column, "bloq_preco_pedido") == 0 ? "bloqueios1" : column});
    d.from = [](const RunContext &c) {
        return QStringLiteral(" FROM gestao.zevcfg WHERE id_empresa=") + num(c.cfg.id_empresa) + u';';
    };
    d.table = &ZevCfg::def();
    d.key = ZevCfg::KEYID_EMPRESA;
    // The local row is keyed by activeCompany, while the server row was chosen by cfg.id_empresa.
    d.keyRule = [](Download &w) {
        w.record<ZevCfg>().id_empresa = w.context().activeCompany;
        return Decision::Write;
    };
    // settings is captured by value, so the lambda does not depend on the KeySettings passed in
    // staying alive.
    d.rule = [settings](Download &w) {
        ZevCfg &x = w.record<ZevCfg>();
        x.permitir_flex = w.context().seller.permitir_flex;
        // Without flex permission, any flex balance read from the server is zeroed.
        if (x.permitir_flex == 0)
            x.saldo_flex = 0;
        x.sistema = w.context().flavour();
        // This runs after the server columns are in the record. A zevconfig setting that is
        // present, such as "Dias Bloqueio Comunicação", overrides the zevcfg value of
        // dias_bloqueio.
        settings.apply(x);
        // A zero history falls back to 360 days.
        if (x.dias_historico == 0)
            x.dias_historico = 360;
        return Decision::Write;
    };
    d.written = [stored](Download &w) {
        *stored = w.record<ZevCfg>();
        return true;
    };
    d.writeError = [](const Download &, const Result &r) { return errorText(r, QStringLiteral("ao gravar ZEVCFG!")); };
    d.doneText = QStringLiteral("Atualizada %1 Configuração...");
    return d;
}

} // namespace

// --- Step 2: configuration of the system

bool downloadConfiguration(RunSession &s, const RunContext &c, ZevCfg *stored)
{
    s.log(QStringLiteral("Atualizando Configurações do ZEV..."));
    ZevCfg written;
    // This first Download only builds the statement and converts the row. Its settings are empty
    // because zevconfig is read only once the zevcfg row is known to exist.
    Download d(s, c, configurationSpec(KeySettings(), &written));
    const QString statement = d.statement();
    s.sql().executaSql(statement); // a driver error shows its box here
    // A driver error stops the step.
    if (s.sql().lastError().isSet())
        return false;
    // Missing zevcfg row for the company: the message carries the statement after "|", and the
    // step fails.
    if (s.sql().row().isEmpty()) {
        s.error(QStringLiteral("Configuração do ZEV da empresa %1 não cadastrada no servidor!|%2")
                    .arg(c.cfg.id_empresa)
                    .arg(statement));
        return false;
    }
    s.action(QStringLiteral("Atualizando Configuração da Empresa # ") + num(c.activeCompany));
    // convert maps the server texts into the record and sets row.column when a column fails to
    // convert.
    FetchedRow row = d.convert(s.sql().row());
    if (row.column) {
        // Reported as SQLSTATE 22018, invalid character value for cast, with the conversion's own
        // message.
        s.statementError({QStringLiteral("22018"), 0, row.failure}, statement);
        return false;
    }
    std::vector<FetchedRow> rows;
    rows.push_back(std::move(row));
    // A second Download, now with the zevconfig settings, writes the already converted row through
    // the rules of configurationSpec.
    Download write(s, c, configurationSpec(keySettings(s, c), &written));
    if (!write.runRows(std::move(rows)))
        return false;
    *stored = written;
    return true;
}

// --- Step 3: the company

bool downloadCompany(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Empresa..."), QStringLiteral("Atualizada %1 Empresa..."));
    d.server = &comm::Gemp::server();
    d.columns = declaredColumns(comm::Gemp::server());
    d.from = [](const RunContext &c) {
        return QStringLiteral(" FROM gestao.empresa WHERE id_empresa=") + num(c.cfg.id_empresa) + u';';
    };
    d.readAllFirst = true; // the rules ask statements of their own
    d.table = &Empresa::def();
    d.key = Empresa::KEYID;
    // Pairs each Gemp server field with the Empresa field it fills. Address, phone and postal code
    // are built in the rule instead.
    d.fields = {{"id_empresa", "id_empresa"},
                {"razao_social", "nome"},
                {"bairro", "bairr"},
                {"fax", "fax"},
                {"cnpj", "cnpj"},
                {"inscr_estadual", "ie"},
                {"id_matriz", "id_matriz"},
                {"id_portador_padrao", "id_portador_padrao"},
                {"complemento", "complemento"},
                {"email", "email"},
                {"id_municipio", "id_municipio"}};
    d.action = [](const Download &w) {
        const auto &g = w.source<comm::Gemp>();
        return QStringLiteral("Atualizando Empresa: ") + num(g.id_empresa) + u' ' + g.razao_social.value();
    };
    d.rule = [](Download &w) {
        const auto &g = w.source<comm::Gemp>();
        Empresa &e = w.record<Empresa>();
        // The address is joined as street, comma, number. For example, "Rua A" and 12 give "Rua A,
        // 12".
        e.ender = clip(g.endereco.value()) + QStringLiteral(", ") + num(g.numero);
        municipality(w.session(), g.id_municipio, e);
        // A zero phone and a zero postal code become blank rather than "0".
        e.fone = g.telefone.isZero() ? QString() : QString::fromStdString(g.telefone.toString());
        e.cep = g.cep == 0 ? QString() : num(g.cep);
        // A failed companyScalars statement returns Stop, which ends the company download.
        return companyScalars(w.session(), w.context(), g.id_empresa, e) ? Decision::Write : Decision::Stop;
    };
    d.writeError = [](const Download &w, const Result &r) {
        const auto &g = w.source<comm::Gemp>();
        return errorText(r, QStringLiteral("ao gravar Empresa!|Empresa: ")) + num(g.id_empresa) + u' '
               + w.record<Empresa>().nome.value();
    };
    return Download(s, c, std::move(d)).run();
}

// --- Step 5: the seller, as the connection read him

bool downloadSeller(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Vendedor/Representante..."),
                   QStringLiteral("Atualizados %1 Vendedor..."));
    d.server = &comm::Gven::server();
    d.table = &Vendedor::def();
    d.key = Vendedor::PK_VENDEDOR;
    // Copies every equally named field except id and id_empresa, then adds the renamed ones.
    // id_empresa is set by the rule from the configuration.
    d.fields = sameNames(comm::Gven::def(), Vendedor::def(), {"id", "id_empresa"});
    d.fields.insert(d.fields.end(), {{"id", "id_vendedor"},
                                     {"cnpj_cpf", "cgcpf"},
                                     {"desconto_max", "tx_descmax"},
                                     {"codigo", "id_representante"}}); // one byte: the code's low 8 bits
    // By id, else by code within the company.
    d.find = [](Download &w) -> int64_t {
        // find returns the local row's position, with 0 meaning no row.
        Table<Vendedor> v(w.session().local());
        v.rec.id_vendedor = w.source<comm::Gven>().id;
        if (v.get(Vendedor::PK_VENDEDOR))
            return v.position();
        // Cleared before the second lookup, so the id set for the first search does not take part
        // in the code key.
        v.clear();
        v.rec.codigo = w.source<comm::Gven>().codigo;
        v.rec.id_empresa = w.context().cfg.id_empresa;
        return v.get(Vendedor::KEYCODIGO) ? v.position() : 0;
    };
    d.rule = [](Download &w) {
        const comm::Gven &g = w.source<comm::Gven>();
        Vendedor &l = w.record<Vendedor>();
        // The company is the configured one, not the one the server row carries.
        l.id_empresa = w.context().cfg.id_empresa;
        municipality(w.session(), g.id_municipio, l);
        // "sig" folds the sale and receipt commissions into the first rate and zeroes the second.
        // For example, 2 and 1.5 give 3.5 and 0.
        if (w.context().sig()) {
            l.taxa_comissao = g.com_ven.value() + g.com_rec.value();
            l.taxa_comissao2 = 0;
        } else {
            l.taxa_comissao = g.taxa_com.value();
            l.taxa_comissao2 = g.taxa_com2.value();
        }
        return Decision::Write;
    };
    d.writeError = [](const Download &w, const Result &r) {
        const comm::Gven &g = w.source<comm::Gven>();
        return errorText(r, QStringLiteral("ao gravar Vendedor/Representante!|Vendedor/Representante: "))
               + num(g.codigo) + u' ' + g.nome.value();
    };
    // The log is written here because runRows is called directly instead of run.
    s.log(d.logText);
    // No statement is sent. The single row is the seller already held in the context, copied into
    // a Gven record.
    std::vector<FetchedRow> rows(1);
    rows[0].source = Record(comm::Gven::def());
    *static_cast<comm::Gven *>(rows[0].source.get()) = c.seller;
    return Download(s, c, std::move(d)).runRows(std::move(rows));
}

// --- Step 6: order types

bool downloadOrderTypes(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Tipos de Pedido..."),
                   QStringLiteral("Atualizados %1 Tipos de Pedido..."));
    // id_zevtipoped fills the local id. The other columns keep their names.
    d.columns =
        std::vector<Column>{{QStringLiteral("id_zevtipoped"), "id"}}
        + sameColumns({"id_empresa", "cod_vendedor", "descricao", "ativo", "cod_tes", "cod_tes_nc", "id_estlocal"});
    // Selects the company's order types of this seller, plus those with no seller.
    d.from = [](const RunContext &c) {
        return QStringLiteral(" FROM gestao.zevtipoped WHERE id_empresa=") + num(c.cfg.id_empresa)
               + QStringLiteral(" AND (cod_vendedor=") + num(c.sellerCode())
               + QStringLiteral(" OR cod_vendedor IS NULL);");
    };
    // A statement the server refuses leaves the order types as they are and
    // the run goes on; only a failed local write stops it.
    d.statementErrorStops = false;
    d.table = &ZevTipoPed::def();
    d.key = ZevTipoPed::KEYID;
    // nameRows fills the action and write-error texts from these labels and the id-and-description
    // text.
    nameRows(d, QStringLiteral("Atualizando Tipo Pedido: "), QStringLiteral("ao gravar zevtipoped!|ID: "),
             [](const Download &w) {
                 const ZevTipoPed &x = w.source<ZevTipoPed>();
                 return num(x.id) + u' ' + x.descricao.value();
             });
    return Download(s, c, std::move(d)).run();
}

} // namespace zev::sync
