#include "sync/server_tables.h"

namespace zev::sync::comm {

using store::NoCase;
using store::Optional;
using store::Primary;
using store::Unique;

// GMUN:DT_ATUAL and GCLI:I_BAN, I_COM and OBS have no column named in their
// declaration; they carry the columns of their own names, which the
// statements that read them select in that place and the customer upload
// writes.
ZEV_DEFINE_SERVER_RECORD(Gven, "GVEN", "gven", "gestao.vendedor", ZEV_COMM_GVEN_FIELDS, ZEV_COMM_GVEN_KEYS,
                         {"id", "id_vendedor", ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gemp, "GEMP", "gemp", "gestao.empresa", ZEV_COMM_GEMP_FIELDS, ZEV_COMM_GEMP_KEYS)
ZEV_DEFINE_SERVER_RECORD(Gfpag, "GFPAG", "gfpag", "gestao.formapag", ZEV_COMM_GFPAG_FIELDS, ZEV_COMM_GFPAG_KEYS,
                         {"id", "id_formapag", ReadOnly}, {"prazo_medio", "arred", 0})
ZEV_DEFINE_SERVER_RECORD(Gmun, "GMUN", "gmun", "gestao.municipio", ZEV_COMM_GMUN_FIELDS, ZEV_COMM_GMUN_KEYS,
                         {"id_municipio", nullptr, ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gsoc, "GSOC", "gsoc", "gestao.socios", ZEV_COMM_GSOC_FIELDS, ZEV_COMM_GSOC_KEYS,
                         {"id_socio", nullptr, ReadOnly})
ZEV_DEFINE_SERVER_RECORD(Gpro, "GPRO", "gpro", "gestao.produto", ZEV_COMM_GPRO_FIELDS, ZEV_COMM_GPRO_KEYS,
                         {"desc_padrao", "aliq_ipi", 0}, {"desc_max", "aliq_ipi", 0}, {"carac1", "descricao", 0},
                         {"carac2", "descricao", 0}, {"carac3", "descricao", 0}, {"carac4", "descricao", 0},
                         {"carac5", "descricao", 0}, {"aliq_pis", "aliq_ipi", 0}, {"aliq_cofins", "aliq_ipi", 0},
                         {"peso_metro", "aliq_ipi", 0}, {"peso_fator", "aliq_ipi", 0}, {"desc_ipi_bc", "aliq_ipi", 0})
ZEV_DEFINE_SERVER_RECORD(Gcli, "GCLI", "gcli", "orvane.clientes", ZEV_COMM_GCLI_FIELDS, ZEV_COMM_GCLI_KEYS)
ZEV_DEFINE_SERVER_RECORD(Sigcor, "SIGCOR", "sigcor", "sig.corrent", ZEV_COMM_SIGCOR_FIELDS, ZEV_COMM_SIGCOR_KEYS,
                         {"id", "id_corrent", 0})
} // namespace zev::sync::comm
