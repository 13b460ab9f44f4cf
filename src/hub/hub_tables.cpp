#include "hub/hub_tables.h"

namespace zev::hub {

using store::NoCase;
using store::Optional;
using store::Primary;
using store::Unique;
using sync::NullWhenBlank;
using sync::ReadOnly;

// clang-format off
ZEV_DEFINE_SERVER_RECORD(Gped, "GPED", "gped", "orvane.pedidos", ZEV_HUB_GPED_FIELDS, ZEV_HUB_GPED_KEYS, {"id_pedido", nullptr, ReadOnly}, {"dad_adicx", "dad_adic", 0}, {"old_id_st_frete", "id_st_frete", 0}, {"old_bc_icms_frete", "bc_icms_frete", 0}, {"old_aliq_icms_frete", "aliq_icms_frete", 0}, {"old_vl_icms_frete", "vl_icms_frete", 0}, {"old_bc_icmsst_frete", "bc_icmsst_frete", 0}, {"old_aliq_icmsst_frete", "aliq_icmsst_frete", 0}, {"old_vl_icmsst_frete", "vl_icmsst_frete", 0})
ZEV_DEFINE_SERVER_RECORD(Gpedi, "GPEDI", "gpedi", "orvane.peditens", ZEV_HUB_GPEDI_FIELDS, ZEV_HUB_GPEDI_KEYS, {"id_peditens", nullptr, ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gpauta, "GPAUTA", "gpauta", "gestao.pauta", ZEV_HUB_GPAUTA_FIELDS, ZEV_HUB_GPAUTA_KEYS, {"id", "id_pauta", ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gpauxpro, "GPAUXPRO", "gpauxpro", "gestao.pauxpro", ZEV_HUB_GPAUXPRO_FIELDS, ZEV_HUB_GPAUXPRO_KEYS, {"id_pauxpro", nullptr, ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gforpag, "GFORPAG", "gforpag", "gestao.formapag", ZEV_HUB_GFORPAG_FIELDS, ZEV_HUB_GFORPAG_KEYS, {"id", "id_formapag", ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gcli, "GCLI", "gcli", "orvane.clientes", ZEV_HUB_GCLI_FIELDS, ZEV_HUB_GCLI_KEYS)
ZEV_DEFINE_SERVER_RECORD(Gmun, "GMUN", "gmun", "gestao.municipio", ZEV_HUB_GMUN_FIELDS, ZEV_HUB_GMUN_KEYS)
ZEV_DEFINE_SERVER_RECORD(Funidade, "FUNIDADE", "funidade", "gestao.unidade", ZEV_HUB_FUNIDADE_FIELDS, ZEV_HUB_FUNIDADE_KEYS, {"id_unidade", nullptr, ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Produto, "EXPSIGPRO", "expsigpro", "gestao.produto", ZEV_HUB_PRODUTO_FIELDS,
                         ZEV_HUB_PRODUTO_KEYS, {"id_produto", nullptr, ReadOnly}, {"hora", nullptr, NullWhenBlank})
ZEV_DEFINE_RECORD(Gpro, "produto", "GPRO", "produto.tps", ZEV_HUB_GPRO_FIELDS, ZEV_HUB_GPRO_KEYS)
// clang-format on

} // namespace zev::hub
