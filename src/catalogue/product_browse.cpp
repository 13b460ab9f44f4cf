/*
 * Builds the product list that serves both as a menu window and as the order form's lookup. The
 * constructor chooses the price list, then declares columns, tabs, controls and locator entries in
 * that order, and only then gives the controls to the browse, so every entry exists before the
 * model opens. Prices come from prices_, which follows the price-list entry. Each highlight move
 * rereads the row into shown_ for the single-item price display. In select mode the list opens on
 * the product remembered in the preferences and stores the highlighted one when it closes.
 */
#include "catalogue/product_browse.h"

#include "catalogue/product_form.h"
#include "common/config_files.h"
#include "common/picture.h"
#include "common/text.h"
#include "ui/lookups.h"

#include <QColor>

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

ProductBrowse::ProductBrowse(Database &db, Produto &buffer, int32_t company, int32_t priceList)
    : Browse<Produto>(db, buffer, QStringLiteral("Produtos"), QStringLiteral("browseprodutos")), company_(company),
      prices_(db), lookupPauta_(db), shown_(db),
      controls_(QStringLiteral("Produtos"), QStringLiteral("browseprodutos"), nullptr, Request::None, presenter())
{
    // The given price list becomes the entry's starting value and is chosen before the price
    // column that reads it is declared.
    v_.codPauta = priceList;
    prices_.choose(company_, v_.codPauta);
    declareColumns();
    declareTabs();
    declareControls();
    declareLocators();
    setControls(controls_);
    controls_.open();

    // Every form request opens the product form and reports Cancelled, so the browse treats each
    // form run as cancelled.
    setForm(
        [this](Request r) {
            openProductForm(r);
            return Response::Cancelled;
        },
        BrowseView | BrowseInsert | BrowseChange | BrowseDelete);
    standardAction(BrowseView)->text = QStringLiteral("&Consultar");
    for (BrowseAction a : {BrowseInsert, BrowseChange, BrowseDelete})
        standardAction(a)->button = false; // their keys still work: Insert, Ctrl+Enter, Delete
    setPopup({PopupItem{QStringLiteral("&Consultar"), [this] { doView(); }, {}, false},
              PopupItem{QStringLiteral("&Selecionar"), [this] { doSelect(); }, [this] { return selectMode(); }, true}});
    setSelectTab(ByName);
    // Each highlight move refreshes shown_ and the controls, which keeps the single-item price on
    // the highlighted row.
    connect(this, &BrowseModel::highlightChanged, this, &ProductBrowse::highlightedMoved);
    // A lookup opens on the product chosen or highlighted the last time.
    onOpened([this] {
        // Remembering and restoring happen only in lookups; the menu list opens where it would
        // anyway.
        if (selectMode())
            positionOnRemembered();
    });
    onClosing([this] {
        if (selectMode())
            rememberHighlighted();
    });
}

ProductBrowse::~ProductBrowse() = default;

void ProductBrowse::declareColumns()
{
    // Shows the first price of the chosen price list with four decimals.
    BrowseColumn price = column(QStringLiteral("Preço 1"), [this](const Produto &p) {
        return formatNumber(prices_.price1(p).value(), u"@n12`4");
    });
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    price.width = 11;
    // A nonzero preco_promocional paints the price cell green; other rows keep the default
    // background.
    price.background = colour([](const Produto &p) {
        return p.preco_promocional != 0 ? QVariant(QColor(0, 255, 0)) : QVariant(); // a promotion
    });
    setColumns({column(QStringLiteral("Código"), QStringLiteral("@s14"), &Produto::codigo, 11),
                column(QStringLiteral("Nome"), QStringLiteral("@s150"), &Produto::nome, 44),
                column(QStringLiteral("Referência"), QStringLiteral("@s20"), &Produto::refer, 12), price,
                column(QStringLiteral("Estoque"), QStringLiteral("@n-15`3"), &Produto::qtd_estoque, 12),
                column(QStringLiteral("Und"), QStringLiteral("@s6"), &Produto::unida, 5),
                column(QStringLiteral("Id"), QStringLiteral("@n08"), &Produto::id, 8)});
}

void ProductBrowse::declareTabs()
{
    // The name tabs list the names that contain the search text.
    auto filter = [this](bool byName) { return productFilter(v_.ativo, company_, byName ? nameSearch() : QString()); };
    struct TabDecl {
        const char *title;
        int key;
        bool byName;
        BrowseTab::Locator locator;
        const char *entry;
    };
    const TabDecl tabs[] = {
        {"Código", Produto::KEYCODIGO, false, BrowseTab::Locator::Code, "PRO:CODIGO"},
        {"Nome", Produto::KEYNOME, true, BrowseTab::Locator::Name, "PRO:NOME"},
        {"Nome - Filtro", Produto::KEYNOME, true, BrowseTab::Locator::Name, "V:NOME_PROD"},
        {"Referência", Produto::KEYREFER, false, BrowseTab::Locator::Name, "PRO:REFER"},
    };
    int page = 1;
    for (const TabDecl &d : tabs) {
        BrowseTab t;
        t.title = QString::fromUtf8(d.title);
        t.order.key = d.key;
        // The SQL and its arguments come from separate calls of the same filter, so both reflect
        // the situation and search text current when the query runs.
        t.filter = [filter, byName = d.byName] { return filter(byName).sql; };
        t.filterArgs = [filter, byName = d.byName] { return filter(byName).args; };
        t.locator = d.locator;
        t.entry = QString::fromUtf8(d.entry);
        // Pages run from 1 to 4 in declaration order, matching the order addPage adds them and the
        // page each locator entry is put on.
        t.page = page++;
        // The code tab gets no name locator; the name tabs locate by nome and the reference tab by
        // refer.
        if (d.key == Produto::KEYNOME)
            t.setName = nameLocator(&Produto::nome);
        else if (d.key == Produto::KEYREFER)
            t.setName = nameLocator(&Produto::refer);
        addTab(t);
    }
}

void ProductBrowse::declareControls()
{
    controls_.dropList(QStringLiteral("LSIT"), QStringLiteral("Situação:"), choicesOf(activeFilterChoices()), &v_.ativo)
        .onAccept([this](bool) {
            // A new situation queries the list again with the new activity filter.
            refresh();
            return true;
        });
    controls_
        .entry(QStringLiteral("V:COD_PAUTA"), QStringLiteral("Pauta de Preços:"), QStringLiteral("n06"), &v_.codPauta)
        .onAccept([this](bool) { return priceListAccepted(); });
    controls_
        .display(QStringLiteral("PAUTA:DESCRICAO"), QString(), [this] { return prices_.priceList().descricao.value(); })
        .tip(QStringLiteral("Descrição"))
        .width(50)
        .sameRow();
    controls_
        .display(QStringLiteral("BRW1::V:PRECO_ITEM"), QStringLiteral("Preço p/Item Único:"),
                 [this] { return unitPriceText(); })
        .width(16);
    for (const char *t : {"Código", "Nome", "Nome - Filtro", "Referência"})
        controls_.addPage(QString::fromUtf8(t));
}

void ProductBrowse::declareLocators()
{
    // The code and reference entries are enabled only while the list has rows.
    auto hasRows = [this] { return rows()->rowCount() > 0; };
    controls_.entry(QStringLiteral("PRO:CODIGO"), QStringLiteral("Código:"), QStringLiteral("s14"), &v_.codigo, 1)
        .enabledIf(hasRows)
        .onAccept([this](bool) {
            // An empty code locates nothing but still moves focus to the list.
            if (!v_.codigo.isEmpty())
                locate([this](Produto &p) {
                    p.codigo = v_.codigo.value();
                    p.id_empresa = 0;
                });
            emit listFocusRequested();
            return true;
        });
    auto searchBy = [this](const QString &text) {
        if (!text.isEmpty())
            search(clip(QStringView(text).left(30)));
        emit listFocusRequested();
        return true;
    };
    controls_.entry(QStringLiteral("PRO:NOME"), QStringLiteral("Nome:"), QStringLiteral("s40"), &v_.nome, 2)
        .onAccept([this, searchBy](bool) { return searchBy(v_.nome.value()); });
    // The entry of "Nome - Filtro" searches as the entry of "Nome" does.
    controls_.entry(QStringLiteral("V:NOME_PROD"), QStringLiteral("Nome:"), QStringLiteral("s40"), &v_.nomeProd, 3)
        .onAccept([this, searchBy](bool) { return searchBy(v_.nomeProd.value()); });
    controls_.entry(QStringLiteral("PRO:REFER"), QStringLiteral("Referência:"), QStringLiteral("s20"), &v_.refer, 4)
        .enabledIf(hasRows)
        .onAccept([this, searchBy](bool) { return searchBy(v_.refer.value()); });
}

bool ProductBrowse::priceListAccepted()
{
    // Code 0 is accepted without a read; any other code must exist for the company or be picked
    // through the price-list lookup.
    if (v_.codPauta != 0 && !readPriceList(lookupPauta_, company_, v_.codPauta)) {
        const bool chosen =
            controls_.lookups() && controls_.lookups()->priceList(lookupPauta_.rec) == Response::Completed;
        if (!chosen) {
            // A code that does not exist never stays.
            v_.codPauta = prices_.chosen() ? prices_.priceList().codigo : 0;
            return false;
        }
        // The code picked in the lookup replaces the one typed.
        v_.codPauta = lookupPauta_.rec.codigo;
    }
    prices_.choose(company_, v_.codPauta);
    refresh();
    return true;
}

void ProductBrowse::highlightedMoved()
{
    const int64_t pos = highlightedPosition();
    // Position 0 means nothing is highlighted; that, or a failed reread, blanks the single-item
    // price.
    hasShown_ = pos != 0 && shown_.reget(pos) == NoError;
    controls_.refresh();
}

QString ProductBrowse::unitPriceText() const
{
    if (!hasShown_)
        return {};
    return formatNumber(prices_.unitPrice(shown_.rec).value(), u"n15`4");
}

void ProductBrowse::openProductForm(Request r)
{
    Table<Produto> t(db());
    // The form works on a copy of the browse's current record, and an insert starts from a cleared
    // record instead.
    t.rec = rec;
    if (r == Request::Insert)
        t.clear();
    ProductForm form(t, nullptr);
    formRunner()(form.model());
}

void ProductBrowse::positionOnRemembered()
{
    Table<Produto> t(db());
    // The remembered id is looked up within the active company; an id of 0 or a missing product
    // leaves the list where it opened.
    t.rec.id = int32_t(cfg::readPref(cfg::kConsultaProdutoId));
    t.rec.id_empresa = company_;
    if (t.rec.id != 0 && t.get(Produto::KEYID) == NoError)
        refreshAt(t.position());
}

void ProductBrowse::rememberHighlighted()
{
    Table<Produto> t(db());
    // Only a row that can be reread is remembered; otherwise the stored preference stays as it
    // was.
    if (const int64_t pos = highlightedPosition(); pos != 0 && t.reget(pos) == NoError)
        cfg::writePref(cfg::kConsultaProdutoId, t.rec.id);
}

} // namespace zev::catalogue
