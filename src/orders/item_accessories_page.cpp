// The item form's accessories tab and the characteristics window.
#include "common/picture.h"
#include "orders/item_form.h"
#include "orders/pricing.h"

namespace zev::orders {

using namespace zev::ui;

namespace {
// This formats an amount with the picture used in the accessories list.
QString money(const Decimal &v)
{
    return formatNumber(v, u"@n12`2");
}
} // namespace

// The current accessory id is looked up in the loaded list. The result is nullptr when nothing is
// chosen or the id is not in the list, and the pointer stays valid only until accessories_ is
// reloaded.
const AccessoryChoice *ItemForm::chosenAccessory() const
{
    for (const AccessoryChoice &a : accessories_)
        if (a.id == accessory_)
            return &a;
    return nullptr;
}

void ItemForm::declareAccessories()
{
    Form<VendasI> &f = *form_;
    const int p = AccessoriesPage;
    // The rows are read again from the database on each fill. itemAccessories_ is kept so that
    // Remover can map the chosen row index back to its accessory.
    itemAccessoriesField_ = f.rows(
        QStringLiteral("L9"), {QStringLiteral("Acessório"), QStringLiteral("Descrição"), QStringLiteral("Valor")},
        [this] {
            itemAccessories_ = itemAccessories(ctx_.db, ctx_.order.id_empresa, rec_.id_vendasi);
            QList<QStringList> rows;
            for (const ItemAccessory &a : itemAccessories_)
                rows << QStringList{a.subgroupName, a.description, money(a.value)};
            return rows;
        },
        p);
    f.dropList(QStringLiteral("L1"), QStringLiteral("Subgrupo:"), {}, &subgroup_, p)
        .listBox()
        .choicesFrom([this] {
            subgroups_ = subgroupsFor(ctx_.db, ctx_.order.id_empresa, product_);
            // The first subgroup is chosen only when none is set yet.
            if (subgroup_ == 0 && !subgroups_.isEmpty())
                subgroup_ = subgroups_.first().code;
            std::vector<Choice> c;
            for (const SubgroupChoice &g : subgroups_)
                c.push_back(Choice{g.name, QString::number(g.code)});
            return c;
        })
        .onAccept([this](bool) {
            // Accepting a subgroup reloads its accessories and preselects the first one with its
            // price. When the subgroup has none, both the accessory and the value become 0.
            accessories_ = accessoriesOf(ctx_.db, ctx_.order.id_empresa, subgroup_);
            accessory_ = accessories_.isEmpty() ? 0 : accessories_.first().id;
            value_ = accessories_.isEmpty() ? Decimal() : accessories_.first().price;
            return true;
        });
    f.dropList(QStringLiteral("L2"), QStringLiteral("Acessório:"), {}, &accessory_, p)
        .listBox()
        .choicesFrom([this] {
            accessories_ = accessoriesOf(ctx_.db, ctx_.order.id_empresa, subgroup_);
            std::vector<Choice> c;
            for (const AccessoryChoice &a : accessories_)
                c.push_back(Choice{a.description, QString::number(a.id)});
            return c;
        })
        .onAccept([this](bool) {
            // Choosing an accessory copies its price into V:VALOR, where it can still be edited
            // before Adicionar.
            if (const AccessoryChoice *a = chosenAccessory())
                value_ = a->price;
            return true;
        });
    f.entry(QStringLiteral("V:VALOR"), QStringLiteral("Valor:"), QStringLiteral("n12`2"), &value_, p).noDitto();
    f.button(
        QStringLiteral("ADICIONAR"), QStringLiteral("&Adicionar"),
        [this] {
            // The item is recomputed only after the row is written, so that the accessory value
            // enters its totals.
            if (addAccessory(ctx_, rec_.id_vendasi, chosenAccessory(), value_))
                recompute();
        },
        p);
    f.button(
         QStringLiteral("REMOVER"), QStringLiteral("&Remover"),
         [this] {
             const int row = itemAccessoriesField_.chosenRow();
             // With no row chosen (a negative index) or an index beyond the loaded rows, null is
             // passed on.
             const ItemAccessory *chosen = row >= 0 && row < itemAccessories_.size() ? &itemAccessories_[row] : nullptr;
             if (removeAccessory(ctx_, chosen))
                 recompute();
         },
         p)
        .sameRow();
    f.display(&VendasI::valor_acessorios, QStringLiteral("Valor Acessórios:"), QStringLiteral("n14`2"), p);
    f.display(&VendasI::valor_produto, QStringLiteral("Valor Produto:"), QStringLiteral("n14`2"), p);
    f.display(
        QStringLiteral("ACESSORIOS:PRUNI"), QStringLiteral("Preço Unitário:"),
        [this] { return formatNumber(rec_.pruni, u"n14`2"); }, p);
}

Response ItemForm::runCharacteristics()
{
    // On Completed, the item takes the chosen product's code and id and is recomputed. Any other
    // response leaves the item as it was.
    CharacteristicsForm c(ctx_, rec_.id_vendasi, code_.value(), form_->presenter());
    const Response r = run_(c.model());
    if (r == Response::Completed) {
        code_ = c.product().codigo.value();
        rec_.produ = c.product().id;
        recompute();
    }
    return r;
}

// --- "Consulta Característica"

CharacteristicsForm::CharacteristicsForm(OrderContext &ctx, int32_t itemId, const QString &productCode,
                                         Presenter *presenter)
    : ctx_(ctx), itemId_(itemId), form_(QStringLiteral("Consulta Característica"),
                                        QStringLiteral("ConsultaCaracteristica"), nullptr, Request::None, presenter)
{
    const int32_t company = ctx.order.id_empresa;
    // The five lists cascade: list k offers the values found among the products that match the
    // first k−1 choices.
    for (int k = 1; k <= 5; ++k) {
        form_
            .dropList(QStringLiteral("LCARAC%1").arg(k), QStringLiteral("Característica %1:").arg(k), {},
                      &carac_[k - 1])
            .listBox()
            .choicesFrom([this, k, company] {
                std::vector<Choice> c;
                QStringList before;
                for (int j = 0; j < k - 1; ++j)
                    before << carac_[j];
                // The first list is always filled; each later list stays empty until the one
                // before it has a value.
                if (k > 1 && carac_[k - 2].isEmpty())
                    return c; // filled once the one before is chosen
                for (const QString &v : characteristicValues(ctx_.db, company, k, before))
                    c.push_back(Choice{v, v});
                return c;
            })
            .onAccept([this, k](bool) {
                // Accepting list k clears every later choice and filters the products again. A
                // product is then selected by itself only when exactly one matches.
                for (int j = k; j < 5; ++j)
                    carac_[j].clear();
                chooseProduct();
                return true;
            });
    }
    form_.dropList(QStringLiteral("LPRODUTO"), QStringLiteral("Produto:"), {}, &productId_)
        .listBox()
        .choicesFrom([this] {
            std::vector<Choice> c;
            for (const Produto &p : products_)
                c.push_back(
                    Choice{formatNumber(Decimal(p.id), u"n06") + QStringLiteral(" - ") + p.nome.value().left(40),
                           QString::number(p.id)});
            return c;
        });
    // Each of the three lists follows one of the product's accessory subgroups, cod_acess1 to 3. A
    // list is disabled when it has no choices, either because the subgroup is 0 or because it has
    // no active accessories.
    for (int a = 0; a < 3; ++a) {
        accessoryFields_[a] = form_
                                  .dropList(QStringLiteral("LACESS%1").arg(a + 1),
                                            QStringLiteral("Acessório %1:").arg(a + 1), {}, &accessory_[a])
                                  .listBox()
                                  .choicesFrom([this, a, company] {
                                      std::vector<Choice> c;
                                      const int32_t subgroup = a == 0   ? product_.cod_acess1
                                                               : a == 1 ? product_.cod_acess2
                                                                        : product_.cod_acess3;
                                      if (subgroup == 0)
                                          return c;
                                      for (const AccessoryChoice &x : accessoriesOf(ctx_.db, company, subgroup))
                                          c.push_back(Choice{x.description.left(30), QString::number(x.id)});
                                      return c;
                                  })
                                  .enabledIf([this, a] { return !accessoryFields_[a].decl().choices.empty(); });
    }
    // product_ is the loaded product whose id equals productId_, or an empty Produto when none
    // matches.
    form_.onRefresh([this] {
        product_ = Produto{};
        for (const Produto &p : products_)
            if (p.id == productId_)
                product_ = p;
    });
    form_.onSave([this] { return ok(); });
    FormOptions o;
    form_.setOptions(o);
    // The item's product and accessories, when it has them.
    if (!productCode.trimmed().isEmpty()) {
        Produto p;
        if (findProduct(ctx_, productCode, p)) {
            const Str<30> *c[] = {&p.carac1, &p.carac2, &p.carac3, &p.carac4, &p.carac5};
            for (int k = 0; k < 5; ++k)
                carac_[k] = c[k]->value();
            chooseProduct();
            // productId_ is set after chooseProduct, because chooseProduct clears it unless
            // exactly one product matches.
            productId_ = p.id;
            for (const ItemAccessory &x : itemAccessories(ctx_.db, company, itemId_))
                for (int a = 0; a < 3; ++a)
                    if (x.subgroup == (a == 0 ? p.cod_acess1 : a == 1 ? p.cod_acess2 : p.cod_acess3))
                        accessory_[a] = x.accessoryId;
        }
    }
}

void CharacteristicsForm::chooseProduct()
{
    QStringList chosen;
    for (const QString &c : carac_)
        chosen << c;
    products_ = productsWith(ctx_.db, ctx_.order.id_empresa, chosen);
    // Only a single match is selected automatically; otherwise the user must pick from the list.
    productId_ = products_.size() == 1 ? products_.first().id : 0;
}

bool CharacteristicsForm::ok()
{
    // OK fails without a product, and also when any subgroup of the product has no accessory
    // chosen; the focus then moves to that list.
    if (productId_ == 0)
        return false;
    const int32_t subgroups[3] = {product_.cod_acess1, product_.cod_acess2, product_.cod_acess3};
    for (int a = 0; a < 3; ++a) {
        if (subgroups[a] == 0)
            continue;
        if (accessory_[a] == 0) {
            accessoryFields_[a].focus();
            return false;
        }
    }
    // Nothing is written until every subgroup has an accessory. Each chosen accessory then
    // replaces the item's row for its subgroup, and one missing from the active list is not
    // stored.
    for (int a = 0; a < 3; ++a) {
        if (subgroups[a] == 0)
            continue;
        for (const AccessoryChoice &x : accessoriesOf(ctx_.db, ctx_.order.id_empresa, subgroups[a]))
            if (x.id == accessory_[a] && !storeAccessory(ctx_, itemId_, x))
                return false;
    }
    return true;
}

} // namespace zev::orders
