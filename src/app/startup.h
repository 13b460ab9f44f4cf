#pragma once

#include "common/message.h"
#include "store/database.h"

#include <QString>

// The steps between launch and the frame, without windows.
namespace zev::app {

// Makes sure "../dados" exists beside the program folder, creating it
// through the helper library. False: it could not be created ("Erro ao criar
// diretório de dados.").
bool ensureDefaultDataFolder();

// A data folder name the user may choose (install::validFolderName).
bool isValidFolderName(const QString &name);

// When the folder's "bd.ver" is below the required table version, runs the
// database tool ("zevbd auto [folder]") beside the program and waits for it.
// Returns true when the tool was run. Its outcome is not checked: the
// tables are used as they are.
bool versionCheck(const QString &folderName, bool defaultFolder = false);

// The blocked-system check: blocks the system (ZEVCFG:SISTEMA_BLOQUEADO = 1)
// when the representative has not communicated for ZEVCFG:DIAS_BLOQUEIO
// days. A failed write shows "Erro (n) ao gravar configuração do ZEV+!".
// Returns the flag as it is after the check.
bool blockedSystemCheck(store::Database &db, int32_t company, int32_t today, Presenter *presenter);

} // namespace zev::app
