/*
 * Builds the UpdateREPRE form for one representative or supervisor: user, address and settings
 * entries plus two pages of linked sellers. Only one of these pages is visible, chosen by whether
 * tipo is "R". The representative page lists the sellers whose id_representante equals this row's
 * id, and it links or unlinks a seller by writing that field on the seller. The supervisor page
 * lists SupXVen rows and links by adding or deleting them. linkable() reads the seller into ven_,
 * and the write that follows uses that record. Every add and remove is written at once and then
 * reloads its list.
 */
#include "catalogue/representative_form.h"

#include "catalogue/voar_file.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "common/text.h"
#include "customers/customer_rules.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

namespace {
// A column of the supervisor's list computed from its row.
BrowseColumn computed(const QString &header, int width, std::function<QString(const SupXVen &)> text)
{
    BrowseColumn c;
    c.header = header;
    c.width = width;
    // Wraps a typed text function into the untyped column callback. The rows handed in must be
    // SupXVen records.
    c.text = [text = std::move(text)](const void *r) { return text(*static_cast<const SupXVen *>(r)); };
    return c;
}
} // namespace

// First tries the code in the given company. If that fails, the record is cleared except for the
// code, the key is positioned there, and the next row is accepted only if it still has that code.
// For example, code 12 missing in the active company but present in another company returns that
// other company's seller.
bool readSeller(Table<Vendedor> &ven, int32_t code, int32_t company)
{
    ven.clear();
    ven.rec.codigo = code;
    ven.rec.id_empresa = company;
    if (ven.get(Vendedor::KEYCODIGO) == NoError)
        return true;
    ven.clear();
    ven.rec.codigo = code;
    ven.setFrom(Vendedor::KEYCODIGO);
    if (ven.next() == NoError && ven.rec.codigo == code)
        return true;
    ven.clear();
    return false;
}

RepresentativeForm::RepresentativeForm(Table<Representante> &rep, Request request, int32_t company,
                                       Presenter *presenter, const QString &voarFolder)
    : repTable_(rep), rec_(rep.rec), company_(company), voarFolder_(voarFolder), ven_(rep.db()), listVen_(rep.db()),
      rowVen_(rep.db()), sup_(rep.db()),
      form_(rep, request, QStringLiteral("Vendedores"), QStringLiteral("UpdateREPRE"), presenter)
{
    FormOptions o;
    // Batch insert: inserts work in batch, as the header states.
    o.batchInsert = true;
    form_.setOptions(o);
    // A duplicate id is reported under the name "Identificador".
    form_.setDuplicateText(Representante::KEYID, QStringLiteral("Identificador"));
    form_.setPageTitle(User, QStringLiteral("Usuario"));
    form_.addPage(QStringLiteral("Configurações"));
    form_.addPage(QStringLiteral("Vendedores do Representante"));
    form_.addPage(QStringLiteral("Vendedores do Supervisor"));
    // Each condition reads the current tipo: "R" shows the representative page, any other value
    // shows the supervisor page.
    form_.setPageVisibleIf(RepresentativeSellers, [this] { return rec_.tipo.value() == QStringLiteral("R"); });
    form_.setPageVisibleIf(SupervisorSellers, [this] { return rec_.tipo.value() != QStringLiteral("R"); });
    declareUser();
    declareAddress();
    declareSettings();
    declareSellers();
    declareSupervised();
    form_.onPrime([this] {
        // New rows start as a representative with cd_preco 2.
        rec_.tipo = QStringLiteral("R");
        rec_.cd_preco = 2;
    });
    // The title is chosen from the request each time the form opens.
    form_.onOpen([this] { form_.setTitle(titleFor(form_.request())); });
    form_.addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_A), [this] { unlockVoar(); });
    form_.onRefresh([this] {
        // A refresh reloads both lists while keeping each one's current row.
        sellers_->reload(sellers_->currentPosition());
        supervised_->reload(supervised_->currentPosition());
    });
}

RepresentativeForm::~RepresentativeForm() = default;

QString RepresentativeForm::titleFor(Request r) const
{
    // Any request other than Insert and Change, for example View or Delete, gets the plain title.
    switch (r) {
    case Request::Insert:
        return QStringLiteral("Novo Representante");
    case Request::Change:
        return QStringLiteral("Editar Representate");
    default:
        return QStringLiteral("Vendedores");
    }
}

void RepresentativeForm::declareUser()
{
    form_.entry(&Representante::id, QStringLiteral("ID:"), QStringLiteral("n02")).tip(QStringLiteral("Identificador"));
    form_
        .dropList(&Representante::tipo, QStringLiteral("Tipo:"),
                  {{QStringLiteral("Representante"), QStringLiteral("R")},
                   {QStringLiteral("Supervisor"), QStringLiteral("S")}})
        .tip(QStringLiteral("Tipor"));
    form_.entry(&Representante::nome, QStringLiteral("Nome:"), QStringLiteral("s45"))
        .tip(QStringLiteral("Nome do usuário"));
    form_
        .entry(&Representante::ult_ponto_instalacao, QStringLiteral("Último Ponto de Instalação:"),
               QStringLiteral("s1"))
        .tip(QStringLiteral("Ponto de Instalação (Último)"))
        .onAccept([this](bool) { return installationPointRule(); });
    // The button stays hidden until Ctrl+A sets voarShown_.
    form_.button(QStringLiteral("VOAR"), QStringLiteral("Voar"), [this] { voar(); }).visibleIf([this] {
        return voarShown_;
    });
}

void RepresentativeForm::declareAddress()
{
    form_.entry(&Representante::ender, QStringLiteral("Endereço:"), QStringLiteral("s50"))
        .tip(QStringLiteral("Endereço"));
    form_.entry(&Representante::compl_, QStringLiteral("Complemento:"), QStringLiteral("s30"))
        .tip(QStringLiteral("Complemento"));
    form_.entry(&Representante::bairr, QStringLiteral("Bairro:"), QStringLiteral("s25")).tip(QStringLiteral("Bairro"));
    form_.entry(&Representante::munic, QStringLiteral("Municipio:"), QStringLiteral("s30"))
        .tip(QStringLiteral("Municipio"));
    form_.entry(&Representante::uf, QStringLiteral("Estado:"), QStringLiteral("s2")).tip(QStringLiteral("Estado"));
    form_.entry(&Representante::cep, QStringLiteral("CEP:"), QStringLiteral("s9"))
        .tip(QStringLiteral("CEP"))
        .onAccept([this](bool) {
            rec_.cep = customers::punctuateCep(rec_.cep);
            return true;
        });
    form_.entry(&Representante::fone, QStringLiteral("Telefone:"), QStringLiteral("s15"))
        .tip(QStringLiteral("Telefone"));
    form_.entry(&Representante::fax, QStringLiteral("Fax:"), QStringLiteral("s15")).tip(QStringLiteral("Fax"));
    form_.entry(&Representante::cgc, QStringLiteral("CNPJ/CPF:"), QStringLiteral("s18"))
        .tip(QStringLiteral("CGC-MF"))
        .onAccept([this](bool) {
            rec_.cgc = customers::punctuateCnpj(rec_.cgc);
            return true;
        });
    form_.entry(&Representante::ie, QStringLiteral("Inscr. Estadual:"), QStringLiteral("s15"))
        .tip(QStringLiteral("Inscr. Estadual"));
    form_.entry(&Representante::i_munic, QStringLiteral("Inscr. Municipal:"), QStringLiteral("s15"))
        .tip(QStringLiteral("Inscrição Municipal"));
}

void RepresentativeForm::declareSettings()
{
    form_.check(&Representante::lib_comunica, QStringLiteral("Liberar comunicação"), Settings);
    // The password entry's text is hidden as it is typed.
    form_.entry(&Representante::senha, QStringLiteral("Senha Comunicação:"), QStringLiteral("s20"), Settings)
        .tip(QStringLiteral("Prazo p/preço 1:"))
        .secret();
}

bool RepresentativeForm::installationPointRule()
{
    const QString point = rec_.ult_ponto_instalacao.value();
    // Only the first character is checked, from A to J inclusive. For example, "C" passes, while
    // "K" or an empty value shows the message and is refused.
    if (!point.isEmpty() && point.at(0) >= u'A' && point.at(0) <= u'J')
        return true;
    form_.presenter()->show(Message{QStringLiteral("Verifique"),
                                    QStringLiteral("Ponto de Instalação tem que estar entre \"A\" e \"J\"!"),
                                    Icon::Information});
    return false;
}

FieldRef RepresentativeForm::sellerEntry(const QString &name, int32_t *code, int page)
{
    // The name-based entry binds to a plain int outside the record. The lookup opens the seller
    // list into ven_, checks a typed code with readSeller(), and copies a chosen seller's code
    // back into the int.
    return static_cast<FormModel &>(form_)
        .entry(name, QStringLiteral("Vendedor:"), QStringLiteral("n03"), code, page)
        .noDitto()
        .lookup([this](Lookups &l) { return l.seller(ven_.rec); },
                [this, code] { return readSeller(ven_, *code, company_); }, [this, code] { *code = ven_.rec.codigo; });
}

void RepresentativeForm::declareSellers()
{
    // The rows are the sellers whose id_representante equals this record's id, read through
    // listVen_.
    sellers_ = childRowsOf(
        listVen_, &Vendedor::id_representante, [this] { return int64_t(rec_.id); }, Vendedor::KEYID_REPRESENTANTE);
    sellers_->setColumns({fieldColumn(QStringLiteral("Id"), QStringLiteral("@n03"), &Vendedor::codigo, 5),
                          fieldColumn(QStringLiteral("Nome"), QStringLiteral("@s40"), &Vendedor::nome, 30),
                          fieldColumn(QStringLiteral("Municipio"), QStringLiteral("@s30"), &Vendedor::munic, 20),
                          fieldColumn(QStringLiteral("UF"), QStringLiteral("@s2"), &Vendedor::uf, 3)});
    form_.childRows(QStringLiteral("VENDEDORES"), sellers_, RepresentativeSellers);
    // The field is kept so that focus can return to it after each add.
    sellerField_ = sellerEntry(QStringLiteral("ID_VENDE"), &sellerCode, RepresentativeSellers);
    form_
        .button(
            QStringLiteral("ADICIONAR"), QStringLiteral("&Adicionar"), [this] { addSeller(); }, RepresentativeSellers)
        .sameRow();
    form_
        .button(
            QStringLiteral("REMOVER"), QStringLiteral("&Remover"), [this] { removeSeller(); }, RepresentativeSellers)
        .sameRow();
}

void RepresentativeForm::declareSupervised()
{
    supervised_ = childRowsOf(
        sup_, &SupXVen::id_supervisor, [this] { return int64_t(rec_.id); }, SupXVen::KEYSUPXVEN);
    auto seller = [this](std::function<QString(const Vendedor &)> text) {
        return [this, text](const SupXVen &row) {
            const Vendedor &v = sellerOfRow(row.id_vendedor);
            // A seller that cannot be read leaves a cleared record with code 0, so every column
            // shows blank for that row.
            return v.codigo == 0 ? QString() : text(v);
        };
    };
    supervised_->setColumns(
        {computed(QStringLiteral("Id"), 7, seller([](const Vendedor &v) { return formatNumber(v.codigo, u"@n06"); })),
         computed(QStringLiteral("Nome"), 30, seller([](const Vendedor &v) { return v.nome.value(); })),
         computed(QStringLiteral("Municipio"), 20, seller([](const Vendedor &v) { return v.munic.value(); })),
         computed(QStringLiteral("UF"), 3, seller([](const Vendedor &v) { return v.uf.value(); }))});
    form_.childRows(QStringLiteral("SUPXVEN"), supervised_, SupervisorSellers);
    supervisedField_ = sellerEntry(QStringLiteral("ID_VENDE2"), &supervisedCode, SupervisorSellers);
    form_
        .button(
            QStringLiteral("ADICIONAR2"), QStringLiteral("&Adicionar"), [this] { addSupervised(); }, SupervisorSellers)
        .sameRow();
    form_
        .button(
            QStringLiteral("REMOVER2"), QStringLiteral("&Remover"), [this] { removeSupervised(); }, SupervisorSellers)
        .sameRow();
}

const Vendedor &RepresentativeForm::sellerOfRow(int32_t code)
{
    // Consecutive rows with the same seller reuse the cached record. Code 0 always rereads, which
    // returns a cleared record.
    if (rowVen_.rec.codigo != code || code == 0)
        readSeller(rowVen_, code, company_);
    return rowVen_.rec;
}

bool RepresentativeForm::linkable(int32_t code, const QString &linkedElsewhere)
{
    // A code without a seller is ignored.
    if (!readSeller(ven_, code, company_))
        return false;
    // A seller linked to nobody (0) or already linked to this row can be linked; any other link
    // shows the given notice.
    if (ven_.rec.id_representante == 0 || ven_.rec.id_representante == rec_.id)
        return true;
    form_.presenter()->show(Message::notice(linkedElsewhere));
    return false;
}

void RepresentativeForm::writeSeller(uint8_t representative)
{
    // This writes the record held in ven_, so a read into ven_ must come first, through linkable()
    // or reget(). sit_atual is set to 1 on every write.
    ven_.rec.id_representante = representative;
    ven_.rec.sit_atual = 1;
    if (const Result r = ven_.put(); !r)
        form_.presenter()->show(Message::notice(QStringLiteral("Erro (%1) ao gravar vendedor!").arg(r.code())));
}

void RepresentativeForm::addSeller()
{
    if (linkable(sellerCode, QStringLiteral("Este vendedor já está vinculado a outro representante."))) {
        // The code entry is cleared only after a successful check. The list reload and the focus
        // return happen either way.
        writeSeller(rec_.id);
        sellerCode = 0;
    }
    sellers_->reload();
    sellerField_.focus();
}

void RepresentativeForm::removeSeller()
{
    const int64_t pos = sellers_->currentPosition();
    // Position 0 means no row is highlighted. The seller is reread by position and unlinked only
    // if it is still linked to this row.
    if (pos == 0 || ven_.reget(pos) != NoError || ven_.rec.id_representante != rec_.id)
        return;
    writeSeller(0);
    sellers_->reload();
}

void RepresentativeForm::addSupervised()
{
    if (linkable(supervisedCode, QStringLiteral("Este vendedor já está vinculado a outro Supervisor."))) {
        // The new link takes this record's id and the code of the seller that linkable() just read
        // into ven_. A failed add shows its result code.
        sup_.clear();
        sup_.rec.id_supervisor = rec_.id;
        sup_.rec.id_vendedor = ven_.rec.codigo;
        if (const Result r = sup_.add(); !r)
            form_.presenter()->show(Message{QStringLiteral("Aviso"), QString::number(r.code()), Icon::Information});
        supervisedCode = 0;
    }
    supervised_->reload();
    supervisedField_.focus();
}

void RepresentativeForm::removeSupervised()
{
    const int64_t pos = supervised_->currentPosition();
    // Same guard as removeSeller(): a highlighted row that is still this supervisor's.
    if (pos == 0 || sup_.reget(pos) != NoError || sup_.rec.id_supervisor != rec_.id)
        return;
    if (const Result r = sup_.del(); !r)
        form_.presenter()->show(
            Message::notice(QStringLiteral("Erro (%1) ao excluir vendedor do supervisor!").arg(r.code())));
    supervised_->reload();
}

void RepresentativeForm::unlockVoar()
{
    voarShown_ = true;
    // The refresh makes the VOAR button's visibility condition be checked again.
    form_.refresh();
}

void RepresentativeForm::voar()
{
    QString error;
    // Writes the file into voarFolder_ with the current time; any failure shows the error text
    // returned by the call.
    if (!writeVoarFile(voarFolder_, stdtime::now(), &error))
        form_.presenter()->show(Message::error(error));
}

} // namespace zev::catalogue
