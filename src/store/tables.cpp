/*
 * Instantiates the record definitions of all 28 local tables from the field and key lists in the
 * tables headers, and gathers them in allTables for code that walks every table. Each
 * ZEV_DEFINE_RECORD names the record type and passes three strings, a lower-case name, an
 * upper-case prefix and a .tps file name, with that table's two lists.
 */
#include "store/tables.h"

namespace zev::store {

// The name "vendas" matches the string kOrdersTable writes into rex marks, and "pedidos.tps" is
// the kind of file name tableFileName joins to the data folder.
ZEV_DEFINE_RECORD(Vendas, "vendas", "VDA", "pedidos.tps", ZEV_VENDAS_FIELDS, ZEV_VENDAS_KEYS)
ZEV_DEFINE_RECORD(VendasI, "vendas_i", "VDAI", "peditens.tps", ZEV_VENDAS_I_FIELDS, ZEV_VENDAS_I_KEYS)
ZEV_DEFINE_RECORD(PedAcessorio, "pedacessorio", "PEDACESSORIO", "pedacess.tps", ZEV_PEDACESSORIO_FIELDS,
                  ZEV_PEDACESSORIO_KEYS)
ZEV_DEFINE_RECORD(Clientes, "clientes", "CLI", "clientes.tps", ZEV_CLIENTES_FIELDS, ZEV_CLIENTES_KEYS)
ZEV_DEFINE_RECORD(Socios, "socios", "SOC", "socios.tps", ZEV_SOCIOS_FIELDS, ZEV_SOCIOS_KEYS)
ZEV_DEFINE_RECORD(Produto, "produto", "PRO", "produto.tps", ZEV_PRODUTO_FIELDS, ZEV_PRODUTO_KEYS)
ZEV_DEFINE_RECORD(Pauta, "pauta", "PAUTA", "pauta.tps", ZEV_PAUTA_FIELDS, ZEV_PAUTA_KEYS)
ZEV_DEFINE_RECORD(PauxPro, "pauxpro", "PAUXPRO", "pauxpro.tps", ZEV_PAUXPRO_FIELDS, ZEV_PAUXPRO_KEYS)
ZEV_DEFINE_RECORD(FormaPag, "formapag", "FORPAG", "formapag.tps", ZEV_FORMAPAG_FIELDS, ZEV_FORMAPAG_KEYS)
ZEV_DEFINE_RECORD(PrazoPag, "prazopag", "PRA", "prazopag.tps", ZEV_PRAZOPAG_FIELDS, ZEV_PRAZOPAG_KEYS)
ZEV_DEFINE_RECORD(Vendedor, "vendedor", "VEN", "vendedor.tps", ZEV_VENDEDOR_FIELDS, ZEV_VENDEDOR_KEYS)
ZEV_DEFINE_RECORD(Representante, "representante", "REP", "represen.tps", ZEV_REPRESENTANTE_FIELDS,
                  ZEV_REPRESENTANTE_KEYS)
ZEV_DEFINE_RECORD(SupXVen, "supxven", "SUPXVEN", "supxven.tps", ZEV_SUPXVEN_FIELDS, ZEV_SUPXVEN_KEYS)
ZEV_DEFINE_RECORD(Municip, "municip", "MUN", "municip.tps", ZEV_MUNICIP_FIELDS, ZEV_MUNICIP_KEYS)
ZEV_DEFINE_RECORD(Grupo, "grupo", "GRU", "grupo.tps", ZEV_GRUPO_FIELDS, ZEV_GRUPO_KEYS)
ZEV_DEFINE_RECORD(Acessorio, "acessorio", "ACESSORIO", "acessori.tps", ZEV_ACESSORIO_FIELDS, ZEV_ACESSORIO_KEYS)
ZEV_DEFINE_RECORD(CstFrete, "cstfrete", "CSTFRETE", "cstfrete.tps", ZEV_CSTFRETE_FIELDS, ZEV_CSTFRETE_KEYS)
ZEV_DEFINE_RECORD(StIcms, "sticms", "STICMS", "sticms.tps", ZEV_STICMS_FIELDS, ZEV_STICMS_KEYS)
ZEV_DEFINE_RECORD(ZevTipoPed, "zevtipoped", "ZEVTIPOPED", "zevtipoped.tps", ZEV_ZEVTIPOPED_FIELDS, ZEV_ZEVTIPOPED_KEYS)
ZEV_DEFINE_RECORD(Transp, "transp", "TRA", "transp.tps", ZEV_TRANSP_FIELDS, ZEV_TRANSP_KEYS)
ZEV_DEFINE_RECORD(Portador, "portador", "POR", "portador.tps", ZEV_PORTADOR_FIELDS, ZEV_PORTADOR_KEYS)
ZEV_DEFINE_RECORD(Empresa, "empresa", "EMP", "empresa.tps", ZEV_EMPRESA_FIELDS, ZEV_EMPRESA_KEYS)
ZEV_DEFINE_RECORD(ZevCfg, "zevcfg", "ZEVCFG", "zevcfg.tps", ZEV_ZEVCFG_FIELDS, ZEV_ZEVCFG_KEYS)
ZEV_DEFINE_RECORD(CfgSis, "cfgsis", "CFGSIS", "cfgsis.tps", ZEV_CFGSIS_FIELDS, ZEV_CFGSIS_KEYS)
ZEV_DEFINE_RECORD(Ctr, "ctr", "CTR", "ctr.tps", ZEV_CTR_FIELDS, ZEV_CTR_KEYS)
ZEV_DEFINE_RECORD(PedCon, "pedcon", "PEDCON", "pedcon.tps", ZEV_PEDCON_FIELDS, ZEV_PEDCON_KEYS)
ZEV_DEFINE_RECORD(PedICon, "pedicon", "PEDICON", "pedicon.tps", ZEV_PEDICON_FIELDS, ZEV_PEDICON_KEYS)
ZEV_DEFINE_RECORD(Rex, "rex", "REX", "rex.tps", ZEV_REX_FIELDS, ZEV_REX_KEYS)

const std::vector<const TableDef *> &allTables()
{
    // A function-local static, built once on first call, listing the tables in the order they are
    // defined above; a table defined here but left out of this list is never reached by callers of
    // allTables.
    static const std::vector<const TableDef *> all = {
        &Vendas::def(),    &VendasI::def(),       &PedAcessorio::def(), &Clientes::def(),   &Socios::def(),
        &Produto::def(),   &Pauta::def(),         &PauxPro::def(),      &FormaPag::def(),   &PrazoPag::def(),
        &Vendedor::def(),  &Representante::def(), &SupXVen::def(),      &Municip::def(),    &Grupo::def(),
        &Acessorio::def(), &CstFrete::def(),      &StIcms::def(),       &ZevTipoPed::def(), &Transp::def(),
        &Portador::def(),  &Empresa::def(),       &ZevCfg::def(),       &CfgSis::def(),     &Ctr::def(),
        &PedCon::def(),    &PedICon::def(),       &Rex::def(),
    };
    // The reference stays valid for the rest of the program.
    return all;
}

} // namespace zev::store
