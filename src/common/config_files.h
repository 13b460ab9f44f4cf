#pragma once

#include "common/layout_version.h"
#include "common/profile.h"

#include <QStringList>

#include <optional>

// The program's small configuration files, their sections, keys and defaults.
//   zev.cfg      program folder    data folders, last company per folder,
//                                  back-office database connection
//   zevplus.INI  program folder    window placement, one section per window
//   bd.ver       each data folder  table version of the folder
//   zev.ini      per-user folder   list and report choices
//   vornel.ini   per-user folder   mail-client choice
namespace zev::cfg {

inline constexpr int kRequiredDbVersion = zev::kLayoutVersion;
// "2026." followed by the required table version.
QString programVersion();

ProfileFile zevCfg();
ProfileFile windowIni();
ProfileFile zevIni();
ProfileFile vornelIni();
ProfileFile bdVer(const QString &folderName);

// Why a configuration file of the program or the user cannot be read (a
// FIFO, a device, a folder, one too big), one text per file; such a file
// gives its defaults and is never written over.
QStringList configProblems();

// --- zev.cfg, section "Zev"
// The current data folder; empty or absent gives "dados".
QString currentFolder();
bool setCurrentFolder(const QString &name);
// "Pasta 1" … "Pasta 9": the other known folders (empty entries kept empty).
inline constexpr int kFolderSlots = 9;
QString knownFolder(int slot);
bool setKnownFolder(int slot, const QString &name);
// "Empresa-" + folder: the company last chosen in that folder.
long long lastCompany(const QString &folderName);
bool setLastCompany(const QString &folderName, long long companyId);

// "Cópias automáticas": how many automatic copies of the store each data
// folder keeps (made before communication runs and restores); default 3,
// at least 1.
int safetyCopiesKept();

// --- zev.cfg, section "BD Orvane" (the back-office integration)
inline constexpr const char *kBdOrvane = "BD Orvane";

// --- bd.ver, section "ZEVPlus", key "VersaoBD"
int dbVersion(const QString &folderName);
bool setDbVersion(const QString &folderName, int version);
// The same for a data folder given by its path.
int dbVersionAt(const QString &folder);
bool setDbVersionAt(const QString &folder, int version);

// --- zev.ini and vornel.ini: one number per key
struct Pref {
    const char *section;
    const char *key;
    long long def;
};
inline constexpr Pref kPedidosSituacao{"Pedidos", "Situação", 5};
inline constexpr Pref kImpPedidoModelo{"ImpPedido", "modelo", 1};
inline constexpr Pref kImpPedidoOrdemProduto{"ImpPedido", "Ordem Produto", 1};
inline constexpr Pref kConsultaProdutoId{"Consulta Produto", "Id", 0};
inline constexpr Pref kRelClientesAtivo{"RelClientes", "Lativo", 1};
inline constexpr Pref kRelPedComData{"RelPedCom", "Ldata", 1};
inline constexpr Pref kRelPedComSituacao{"RelPedCom", "Lsit", 5};
inline constexpr Pref kClientesPessoa{"Clientes", "Pessoa", 1};
// Seconds the communication waits for an answer of the server before it
// gives the connection up; 0 waits for ever.
inline constexpr Pref kComunicacaoTempoLimite{"Comunicação", "Tempo limite", 120};
inline constexpr Pref kMailOutlookOffice{"Mail", "Outlook Office", 0}; // vornel.ini

long long readPref(const Pref &p);
bool writePref(const Pref &p, long long value);

// --- zevplus.INI: placement of a window, section = its procedure name
struct Placement {
    std::optional<bool> maximize;
    std::optional<bool> minimize;
    std::optional<int> x, y, width, height;
};
Placement readPlacement(const QString &procedure);
// Width and height are written only for resizable windows.
bool writePlacement(const QString &procedure, const Placement &p, bool resizable);

} // namespace zev::cfg
