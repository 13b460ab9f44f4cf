#include "catalogue/municipality_browse.h"

#include "catalogue/texts.h"


namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

MunicipalityBrowse::MunicipalityBrowse(Database &db, Municip &buffer)
    : Browse<Municip>(db, buffer, u8("Municípios"), u8("BrowseMunic")),
      controls_(*this, u8("Municípios"), u8("BrowseMunic"))
{
    setColumns({column(u8("Id"), u8("@n06"), &Municip::id, 7), column(u8("Município"), u8("@s30"), &Municip::nome, 30),
                column(u8("UF"), u8("@s2"), &Municip::estado, 3)});
    BrowseTab byName = keyTab(u8("Município"), Municip::KEYNOME, BrowseTab::Locator::Name, {}, 1);
    byName.setName = nameLocator(&Municip::nome);
    addTab(byName);
    addTab(keyTab(u8("Id"), Municip::KEYID, BrowseTab::Locator::Code, u8("MUN:ID"), 2));

    FormModel &c = controls_.model();
    c.addPage(u8("Município"));
    c.addPage(u8("Id"));
    controls_.searchEntry(u8("MUN:NOME"), u8("Nome:"), &v_.nome, 1);
    controls_
        .codeEntry(u8("MUN:ID"), u8("Id:"), u8("n06"), &v_.id, 2,
                   [this](int32_t id) { locate([id](Municip &m) { m.id = id; }); })
        .tip(u8("Identificador"));
    controls_.attach();
    selectOnly(*this, u8("&Seleciona"));
}

} // namespace zev::catalogue
