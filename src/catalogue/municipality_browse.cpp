/*
 * Builds the municipality lookup with three columns, a name tab that searches and an id tab that
 * positions, each with a controls page holding its entry. The entries write into v_, and attach
 * must follow them so that the browse gets the finished model; selectOnly then leaves selection as
 * the only popup action.
 */
#include "catalogue/municipality_browse.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

MunicipalityBrowse::MunicipalityBrowse(Database &db, Municip &buffer)
    : Browse<Municip>(db, buffer, QStringLiteral("Municípios"), QStringLiteral("BrowseMunic")),
      controls_(*this, QStringLiteral("Municípios"), QStringLiteral("BrowseMunic"))
{
    setColumns({column(QStringLiteral("Id"), QStringLiteral("@n06"), &Municip::id, 7),
                column(QStringLiteral("Município"), QStringLiteral("@s30"), &Municip::nome, 30),
                column(QStringLiteral("UF"), QStringLiteral("@s2"), &Municip::estado, 3)});
    BrowseTab byName = keyTab(QStringLiteral("Município"), Municip::KEYNOME, BrowseTab::Locator::Name, {}, 1);
    // Positions the list by the municipality's name when a name is typed on this tab.
    byName.setName = nameLocator(&Municip::nome);
    addTab(byName);
    addTab(keyTab(QStringLiteral("Id"), Municip::KEYID, BrowseTab::Locator::Code, QStringLiteral("MUN:ID"), 2));

    FormModel &c = controls_.model();
    c.addPage(QStringLiteral("Município"));
    c.addPage(QStringLiteral("Id"));
    controls_.searchEntry(QStringLiteral("MUN:NOME"), QStringLiteral("Nome:"), &v_.nome, 1);
    // The record used to locate carries only the id typed, and the list then gets the focus.
    controls_
        .codeEntry(QStringLiteral("MUN:ID"), QStringLiteral("Id:"), QStringLiteral("n06"), &v_.id, 2,
                   [this](int32_t id) { locate([id](Municip &m) { m.id = id; }); })
        .tip(QStringLiteral("Identificador"));
    controls_.attach();
    selectOnly(*this, QStringLiteral("&Seleciona"));
}

} // namespace zev::catalogue
