// zevrel: the reports of the "Relatórios" menu as PDF or CSV, without a
// window, for the office and for scripts.
//   zevrel --relatorio NOME [--pasta NOME | --dados CAMINHO] [--empresa ID]
//          [the report's selection options] --saida ARQUIVO.pdf|ARQUIVO.csv
// The selection options are the fields of the report's window, with the
// same checks and messages. Exit 0 when the file was written; 1 with the
// reason for a selection the window would refuse, a company that is not
// configured or a file that cannot be written; 2 for a wrong command line
// or a data folder that cannot be used.
#include "common/command_line.h"
#include "common/config_files.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "common/write_file.h"
#include "reports/listings/report_catalogue.h"
#include "store/conventions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <set>

using namespace zev;
using namespace zev::reports;
using namespace zev::reports::listings;

namespace {

// Prints the reason to standard error with the tool's prefix and hands back the exit code, so
// callers can write `return fail(code, text)`.
int fail(int code, const QString &text)
{
    QTextStream(stderr) << "zevrel: " << text << Qt::endl;
    return code;
}

// DD/MM/AAAA or AAAA-MM-DD; nullopt when it is not a date.
std::optional<int32_t> readDate(const QString &text)
{
    const QString t = text.trimmed();
    // The ISO form is tried first and needs exactly four, two and two digits.
    const auto iso = QRegularExpression(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$")).match(t);
    if (iso.hasMatch())
        return stddate::fromYmd(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
    // The Brazilian form takes one or two digits for day and month, so "5/3/2024" becomes
    // fromYmd(2024, 3, 5).
    const auto br = QRegularExpression(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$")).match(t);
    if (br.hasMatch())
        return stddate::fromYmd(br.captured(3).toInt(), br.captured(2).toInt(), br.captured(1).toInt());
    return std::nullopt;
}

QString choicesText(const SelectionField &f)
{
    QStringList out;
    for (const SelectionChoice &c : f.choices)
        out << QStringLiteral("%1 =%2").arg(c.value).arg(c.text.trimmed().isEmpty() ? c.text : u' ' + c.text.trimmed());
    return out.join(QStringLiteral(", "));
}

QString optionHelp(const SelectionField &f)
{
    QString prompt = f.prompt;
    // '&' marks the keyboard accelerator in the window's label and would show up literally in help
    // text.
    prompt.remove(u'&');
    prompt = prompt.trimmed();
    // Date, Choice and Number prompts get a hint about the value's form. Check, Text and Note fall
    // back to the bare prompt.
    switch (f.kind) {
    case SelectionKind::Date:
        return prompt + QStringLiteral(" DD/MM/AAAA ou AAAA-MM-DD");
    case SelectionKind::Choice:
        return prompt + u' ' + choicesText(f) + QStringLiteral(" (padrão %1)").arg(f.initial);
    case SelectionKind::Check:
        return prompt;
    case SelectionKind::Number:
        return prompt + QStringLiteral(" código (0: todos)");
    case SelectionKind::Text:
    case SelectionKind::Note:
        break;
    }
    return prompt;
}

QString reportsHelp()
{
    QString out = QStringLiteral("Relatórios (--relatorio) e suas opções:\n");
    // Each report lists its non-Note fields. Check fields get no VALOR because they are plain
    // flags.
    for (const ReportDecl &r : reportCatalogue()) {
        out += QStringLiteral("  %1: %2\n").arg(r.name, r.title);
        for (const SelectionField &f : r.fields)
            if (f.kind != SelectionKind::Note)
                out += QStringLiteral("      --%1%2  %3\n")
                           .arg(f.option, f.kind == SelectionKind::Check ? QString() : QStringLiteral(" VALOR"),
                                optionHelp(f));
    }
    return out;
}

// The report's selection from the command line; empty when it is sound.
QString readSelection(const QCommandLineParser &p, const ReportDecl &r, Selection *sel)
{
    // The parser accepts the options of every report, so an option that belongs to another report
    // has to be refused here by name.
    std::set<QString> own;
    for (const SelectionField &f : r.fields)
        own.insert(f.option);
    for (const ReportDecl &other : reportCatalogue())
        for (const SelectionField &f : other.fields)
            if (!f.option.isEmpty() && !own.count(f.option) && p.isSet(f.option))
                return QStringLiteral("a opção --%1 não vale para o relatório %2.").arg(f.option, r.name);
    for (const SelectionField &f : r.fields) {
        if (f.kind == SelectionKind::Note)
            continue;
        // The window's initial value is stored before looking at the command line, so an unset
        // option keeps the same default the window would show. Text fields get this number entry
        // too.
        sel->numbers[f.name] = f.initial;
        if (!p.isSet(f.option))
            continue;
        const QString v = p.value(f.option).trimmed();
        switch (f.kind) {
        case SelectionKind::Date: {
            const auto d = readDate(v);
            if (!d)
                return QStringLiteral("--%1: \"%2\" não é uma data (DD/MM/AAAA ou AAAA-MM-DD).").arg(f.option, v);
            sel->numbers[f.name] = *d;
            break;
        }
        case SelectionKind::Number: {
            bool ok = false;
            const int n = v.toInt(&ok);
            // A negative number is refused. Zero passes and, as the help says, means all.
            if (!ok || n < 0)
                return QStringLiteral("--%1: \"%2\" não é um código.").arg(f.option, v);
            sel->numbers[f.name] = n;
            break;
        }
        case SelectionKind::Choice: {
            bool ok = false;
            const int n = v.toInt(&ok);
            bool known = false;
            // A value that is not a number never matches, even if some choice has value 0, because
            // ok stays false.
            for (const SelectionChoice &c : f.choices)
                known = known || (ok && c.value == n);
            if (!known)
                return QStringLiteral("--%1 deve ser %2.").arg(f.option, choicesText(f));
            sel->numbers[f.name] = n;
            break;
        }
        case SelectionKind::Check:
            // A Check option takes no value. Its presence sets 1, and its absence leaves
            // f.initial.
            sel->numbers[f.name] = 1;
            break;
        case SelectionKind::Text:
            // The length is taken after trimming and compared with the width of the field's
            // picture.
            if (v.size() > Picture(f.picture).width())
                return QStringLiteral("--%1: no máximo %2 caracteres.").arg(f.option).arg(Picture(f.picture).width());
            sel->texts[f.name] = v;
            break;
        case SelectionKind::Note:
            break;
        }
    }
    return {};
}

// The company asked for, else the first configured one; 0 when none.
int32_t chooseCompany(store::Database &db, int32_t asked)
{
    // With a company asked for, the query only confirms that it exists. Without one, it takes the
    // lowest configured id. No row yields 0, which main reads as "not configured"; that works
    // because main never passes an asked value below 1.
    store::Stmt s = db.prepare(asked ? QStringLiteral("SELECT id_empresa FROM zevcfg WHERE id_empresa = ?1")
                                     : QStringLiteral("SELECT id_empresa FROM zevcfg ORDER BY id_empresa LIMIT 1"));
    if (asked)
        s.bind(1, int64_t(asked));
    return s.row() ? int32_t(s.int64(0)) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // These calls come before the QGuiApplication is built.
    cli::paintWithoutDisplay();
    cli::silenceQtWarnings();
    QGuiApplication app(argc, argv);
    cli::loadQtTranslations();
    QCommandLineParser p;
    // The description is built before parsing, so --help also prints every report with its
    // options.
    p.setApplicationDescription(QStringLiteral("Grava um relatório em PDF ou CSV, sem janela.\n\n") + reportsHelp());
    p.addOptions(cli::dataFolderOptions());
    p.addOptions({{QStringLiteral("relatorio"), QStringLiteral("O relatório (lista abaixo)."), QStringLiteral("NOME")},
                  {QStringLiteral("empresa"), QStringLiteral("Empresa ativa (padrão: a primeira configurada)."),
                   QStringLiteral("ID")},
                  {QStringLiteral("saida"),
                   QStringLiteral("Arquivo a gravar: .pdf, ou .csv para planilhas (UTF-8, \";\", vírgula decimal)."),
                   QStringLiteral("ARQUIVO")}});
    // Reports can share an option name, and QCommandLineParser refuses a name added twice, so each
    // option is registered once.
    std::set<QString> declared;
    for (const ReportDecl &r : reportCatalogue())
        for (const SelectionField &f : r.fields) {
            if (f.option.isEmpty() || !declared.insert(f.option).second)
                continue;
            QCommandLineOption o(f.option, QStringLiteral("Seleção do relatório (lista abaixo)."));
            if (f.kind != SelectionKind::Check)
                o.setValueName(QStringLiteral("VALOR"));
            p.addOption(o);
        }
    p.addHelpOption();
    // A nonzero result from cli::parse is the exit code for a bad command line and ends the run at
    // once.
    if (const int wrong = cli::parse(p, QStringLiteral("zevrel")))
        return wrong;
    // Configuration problems are only warnings; the run goes on.
    for (const QString &problem : cfg::configProblems())
        QTextStream(stderr) << "zevrel: aviso: " << problem << Qt::endl;

    QString folder;
    if (const QString wrong = cli::dataFolderOption(p, &folder); !wrong.isEmpty())
        return fail(2, wrong);
    const QString name = p.value(QStringLiteral("relatorio")).trimmed();
    const ReportDecl *report = findReport(name);
    // Whatever findReport matches must equal the typed name exactly, or the name is treated as
    // unknown.
    if (!report || name != report->name) {
        QStringList names;
        for (const ReportDecl &r : reportCatalogue())
            names << r.name;
        // An empty name lists the reports joined by '|'. An unknown one lists them joined by
        // commas.
        return fail(
            2,
            name.isEmpty()
                ? QStringLiteral("informe o relatório: --relatorio %1.").arg(names.join(u'|'))
                : QStringLiteral("relatório \"%1\" desconhecido; use %2.").arg(name, names.join(QStringLiteral(", "))));
    }
    Selection sel;
    // The selection is checked before any data folder is opened, so mistakes on the command line
    // exit with 2 without touching data.
    if (const QString wrong = readSelection(p, *report, &sel); !wrong.isEmpty())
        return fail(2, wrong);
    int32_t asked = 0;
    if (p.isSet(QStringLiteral("empresa"))) {
        bool ok = false;
        asked = p.value(QStringLiteral("empresa")).trimmed().toInt(&ok);
        // Only a positive id is accepted. A value of 0 would otherwise be taken by chooseCompany
        // as "first configured".
        if (!ok || asked <= 0)
            return fail(2, QStringLiteral("--empresa deve ser o número de uma empresa."));
    }
    const QString output = p.value(QStringLiteral("saida")).trimmed();
    // The format comes from the extension, in any case. "-" also passes the check but is not
    // ".csv", so it is written as PDF.
    const bool csv = output.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (output.isEmpty() || (!csv && !output.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && output != u"-"))
        return fail(2, QStringLiteral("informe o arquivo a gravar: --saida ARQUIVO.pdf ou ARQUIVO.csv."));
    // A destination that cannot be written exits with 1, as the header gives, not 2.
    if (const QString refused = files::refusal(output, files::Use::Output); !refused.isEmpty())
        return fail(1, refused);
    QString why;
    // A data folder that cannot be opened exits with 2 and the reason from openForTool.
    const std::unique_ptr<store::Database> db = store::openForTool(folder, &why);
    if (!db)
        return fail(2, why);
    const int32_t company = chooseCompany(*db, asked);
    if (!company)
        return fail(1, asked ? QStringLiteral("a empresa %1 não está configurada nesta pasta.").arg(asked)
                             : QStringLiteral("nenhuma empresa configurada nesta pasta."));
    // A field's company permission is checked only when the field has a predicate and its selected
    // value is nonzero. An unchecked box or a zero code never asks.
    for (const SelectionField &f : report->fields)
        if (f.allowed && sel.number(f.name) && !f.allowed(*db, company))
            return fail(
                1,
                QStringLiteral("a empresa %1 não permite \"%2\".").arg(company).arg(f.prompt.trimmed().remove(u'&')));
    // The window's message is preferred, with its line breaks flattened so the reason fits on one
    // stderr line. The command-line wording is used only when that message is empty.
    if (const auto problem = checkSelection(*report, sel, *db, company))
        return fail(1,
                    problem->message.isEmpty() ? problem->commandLine : QString(problem->message).replace(u'\n', u' '));

    // Today's date and the current time are taken once, so the whole report shares a single
    // timestamp.
    ListingContext ctx(*db, company, stddate::today(), stdtime::now());
    std::unique_ptr<ReportSink> sink;
    if (csv)
        sink = std::make_unique<CsvStream>(output);
    else
        sink = std::make_unique<PdfStream>(
            output, PdfInfo{report->title, QStringLiteral("ZEV+"), report->title, QStringLiteral("ZEV+")});
    const Outcome outcome = report->run(ctx, sel, *sink);
    QString error;
    // On a failed run the sink is abandoned instead of finished.
    if (outcome != Outcome::Done) {
        sink->abandon();
        return fail(1, QStringLiteral("não foi possível ler os dados do relatório."));
    }
    // finish can still fail while writing, and then its error text becomes the exit-1 reason.
    if (!sink->finish(&error))
        return fail(1, error);
    // When the report goes to standard output, the confirmation goes to standard error so it does
    // not mix with the report's bytes.
    const bool toStdout = files::isStandardOutput(QFile::encodeName(output).toStdString());
    QTextStream(toStdout ? stderr : stdout)
        << QStringLiteral("%1 gravado em %2")
               .arg(report->title, toStdout ? QStringLiteral("a saída padrão") : QFileInfo(output).absoluteFilePath())
        << Qt::endl;
    return 0;
}
