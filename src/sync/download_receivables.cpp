// Steps 14, 19 and 20 of the communication run: receivables and payment
// methods.
#include "sync/communication_run.h"
#include "sync/download.h"

namespace zev::sync {

using namespace zev::store;

namespace {

// The columns of either flavour and the field each fills.
std::vector<Column> receivableColumns(bool sig)
{
    // Each entry gives the column's name under the sig schema, its name under the orvane schema,
    // and the Ctr field it fills. Several fields differ from both source names, e.g. "porta" fills
    // "portador" and "id_tpcobr"/"cod_carteira" fill "carteira".
    static const struct {
        const char *sig;
        const char *orvane;
        const char *field;
    } kColumns[] = {
        {"numero", "numero", "numer"},
        {"docto", "docto", "docto"},
        {"deved", "deved", "deved"},
        {"emiss", "emiss", "emiss"},
        {"vecto", "vecto", "vecto"},
        {"valor", "valor", "valor"},
        {"juros", "juros", "juros"},
        {"desp_cobranca", "despcart", "desp_cobranca"},
        {"data_baixa", "dt_baixa", "data_recbto"},
        {"recbt", "recbt", "recbt"},
        {"desco", "desco", "desco"},
        {"saldo", "saldo", "saldo"},
        {"judia", "judia", "judia"},
        {"bcomis", "base_comissao", "bcomis"},
        {"comis", "taxa_comissao", "comis"},
        {"porta", "porta", "portador"},
        {"id_tpcobr", "cod_carteira", "carteira"},
    };
    std::vector<Column> out;
    for (const auto &c : kColumns)
        out.push_back({QString::fromLatin1(sig ? c.sig : c.orvane), c.field});
    return out;
}

} // namespace

// --- Steps 14 and 19: receivables

bool downloadReceivables(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Contas a Receber..."),
                   QStringLiteral("Atualizados %1 Contas a Receber..."));
    // c.sig() picks the schema: the column names and the FROM text below must both match it.
    d.columns = receivableColumns(c.sig());
    // Builds the tail of the SELECT, with the table aliased A and limited to the configured
    // company and this seller. The sig flavour always keeps only open titles (situacao 'A') or
    // those paid on or after the history literal. The orvane flavour applies the same filter,
    // against its dt_baixa column and the since literal, only on a partial run; otherwise it takes
    // every title of the seller. Both order by numero, then vecto.
    d.from = [](const RunContext &c) {
        const QString own = QStringLiteral(" A WHERE a.id_empresa=") + num(c.cfg.id_empresa)
                            + QStringLiteral(" AND a.cod_vendedor=") + num(c.sellerCode());
        if (c.sig())
            return QStringLiteral(" FROM sig.ctr") + own + QStringLiteral(" AND (a.situacao='A' OR data_baixa>=")
                   + c.historyLiteral() + QStringLiteral(") ORDER BY a.numero,a.vecto;");
        return QStringLiteral(" FROM orvane.ctr") + own
               + (c.parcial() ? QStringLiteral(" AND (a.situacao='A' OR dt_baixa>=") + c.sinceLiteral() + u')'
                              : QString())
               + QStringLiteral(" ORDER BY a.numero,a.vecto;");
    };
    d.table = &Ctr::def();
    // Local rows are matched on the numero key, and a matched row is replaced by the downloaded
    // one.
    d.key = Ctr::KEYNUMERO;
    d.replaceRow = true;
    // Every record written gets the configured company stamped on it, and the rule always asks for
    // the write.
    d.keyRule = [](Download &w) {
        w.record<Ctr>().id_empresa = w.context().cfg.id_empresa;
        return Decision::Write;
    };
    d.action = [](const Download &w) { return QStringLiteral("Atualizando CTR # ") + w.source<Ctr>().numer.value(); };
    d.writeError = [](const Download &, const Result &r) { return errorText(r, QStringLiteral("ao gravar CTR!")); };
    // Titles without a receipt date are all brought again: those the server
    // no longer sends go, whatever their company.
    d.unlisted = [](const RunContext &) { return Where{QStringLiteral("data_recbto IS NULL"), {}}; };
    // Shows the number of each title about to be removed as the current action; it always returns
    // true.
    d.beforeUnlisted = [](Download &w) {
        w.session().action(QStringLiteral("Atualizando CTR # ") + w.unlisted<Ctr>().numer.value());
        return true;
    };
    d.unlistedError = QStringLiteral("ao excluir contas a receber!");
    // The next "Parcial" brings the open titles and those paid since this
    // run: part of what a Total brings, and no title it kept goes.
    return runUnlessUnchanged(s, c, std::move(d), {{&Ctr::def(), {}}}, AfterTotal::Compares);
}

// --- Step 20: payment methods

bool downloadPaymentMethods(RunSession &s, const RunContext &c, Handover &)
{
    DownloadSpec d(QStringLiteral("Atualizando Forma de Pagtos..."),
                   QStringLiteral("Atualizados %1 Formas de Pagtos..."));
    // The WHERE clause binds the configured company as its one parameter, so it only reaches this
    // company's payment methods.
    d.totalDelete = [](const RunContext &c) {
        return Where{QStringLiteral("id_empresa = ?"), {SqlValue::integer(c.cfg.id_empresa)}};
    };
    d.totalDeleteEach = [](const Download &w) {
        return QStringLiteral("Excluindo Forma de Pagto # ") + num(w.unlisted<FormaPag>().codigo);
    };
    d.totalDeleteError = QStringLiteral("ao excluir forma de pagtos!");
    d.server = &comm::Gfpag::server();
    // The columns come from the declared server table, and then the prazo_medio column is read
    // through a subquery instead of a plain column. This assumes fieldIndex finds that field,
    // since its result is used as an index unchecked.
    d.columns = declaredColumns(comm::Gfpag::server());
    // The subquery adds prazo*porpag over the method's installments and divides by 100. Two
    // installments of 30 and 60 days at 50 each give (1500+3000)/100 = 45.
    d.columns[size_t(comm::Gfpag::def().fieldIndex("prazo_medio"))].select =
        QStringLiteral("(SELECT (sum(prazo*porpag))/100 FROM gestao.prazopag WHERE id_formapag=a.id_formapag)");
    d.from = [](const RunContext &c) {
        // Rows are filtered by headCompany(), not by the configured company that keyRule stamps on
        // them, and only methods with integrar_zev=1 are taken. A partial run adds the dt_atual
        // cutoff.
        return QStringLiteral(" FROM gestao.formapag A WHERE id_empresa=") + num(c.headCompany())
               + QStringLiteral(" AND integrar_zev=1")
               + (c.parcial() ? QStringLiteral(" AND dt_atual>=") + c.sinceLiteral() : QString());
    };
    d.table = &FormaPag::def();
    d.key = FormaPag::KEYCODIGO;
    d.fields = sameFields({"codigo", "descr", "desco", "acresc", "numparc", "frete", "ipi", "arred", "cobr_ban",
                           "id_portador", "libera_credito", "prazo_medio"});
    // Matching is on codigo. Each record gets the configured company, and the write always goes
    // ahead.
    d.keyRule = [](Download &w) {
        w.record<FormaPag>().id_empresa = w.context().cfg.id_empresa;
        return Decision::Write;
    };
    // The digits of the central id followed by the company in four digits.
    d.rule = [](Download &w) {
        // Central id 57 with company 3 gives "57" + "0003" = "570003", stored as 570003.
        const QString company = QStringLiteral("%1").arg(w.context().cfg.id_empresa, 4, 10, QChar(u'0'));
        w.record<FormaPag>().id_formapag = (num(w.source<comm::Gfpag>().id) + company).toInt();
        return Decision::Write;
    };
    nameRows(d, QStringLiteral("Atualizando Forma de Pagto: "),
             QStringLiteral("ao gravar forma de pagto!|Forma de Pagto: "), [](const Download &w) {
                 const auto &g = w.source<comm::Gfpag>();
                 return num(g.codigo) + u' ' + g.descr.value();
             });
    // Unlike the receivables step, this runs the download directly, with no unchanged-data check.
    return Download(s, c, std::move(d)).run();
}

} // namespace zev::sync
