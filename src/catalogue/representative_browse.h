#pragma once

#include "store/tables.h"
#include "ui/browse.h"

namespace zev::catalogue {

// "Representante/Supervisor" (BrwREPRE): the users of this installation by
// name or id, created, edited and deleted through UpdateREPRE. A character
// typed on the list steps through the rows that start with it.
class RepresentativeBrowse : public ui::Browse<store::Representante> {
    Q_OBJECT
public:
    enum Tab { ByName, ById };
    RepresentativeBrowse(store::Database &db, store::Representante &buffer, int32_t company);

    Typed typeOnList(const QString &text) override;

private:
    QString keyText(const store::Representante &r) const;

    int32_t company_;
};

// Runs UpdateREPRE over the row in `buffer` (cleared for an insert) and
// leaves the row it ends on there. Ctrl+A shows its "Voar" button.
ui::Response runRepresentativeForm(store::Database &db, store::Representante &buffer, ui::Request r, int32_t company,
                                   const ui::FormRunner &run);

} // namespace zev::catalogue
