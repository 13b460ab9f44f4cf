#pragma once

#include "reports/layout.h"

#include <QString>

#include <vector>

// The four layouts of the order printout and which of them a company allows.
namespace zev::reports::order {

enum LayoutNumber : int {
    RetratoSemComissao = 1,
    RetratoComComissao = 2,
    PaisagemSemComissao = 3,
    RetratoSemIpi = 4,
};

struct LayoutChoice {
    int number;
    QString name;
};

QString layoutName(int number);
// ZEVCFG:MODELO_PEDIDO is a bit mask; 0 allows all four.
bool isAllowed(int number, int32_t mask);
std::vector<LayoutChoice> allowedChoices(int32_t mask);

// The declaration of a layout (1 to 4).
const Layout &orderLayout(int number);

// Band names the printout fills.
inline const QString kCustomer = QStringLiteral("cliente");
inline const QString kItemHeads = QStringLiteral("itens_cab");
inline const QString kItem = QStringLiteral("item");
inline const QString kNotes = QStringLiteral("obs");
inline const QString kDeliveryNotes = QStringLiteral("obs_entrega");
inline const QString kFooter = QStringLiteral("rodape");

} // namespace zev::reports::order
