/* The helper library of ZEV+: document checks, folders, one persistent
 * setting, e-mail. Strings are UTF-8; a NULL pointer counts as an empty
 * string. */
#ifndef ZEVUTILS_H
#define ZEVUTILS_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ZEVUTILS_API __declspec(dllexport)
#else
#define ZEVUTILS_API __attribute__((visibility("default")))
#endif

/* Non-zero: the number is a valid CNPJ (numeric or alphanumeric). */
ZEVUTILS_API int CNPJ(const char *number, int mode);
/* Non-zero: the number is a valid CPF. */
ZEVUTILS_API int CPF(const char *number);
/* Non-zero: `ie` is a valid state registration for the state `uf`. */
ZEVUTILS_API int VALIDAIE(const char *uf, const char *ie);
/* Non-zero: the folder exists now (missing parents are created). */
ZEVUTILS_API int CREATEDIR(const char *path);
/* Keeps value `d` under key `c` of the setting group `a`/`b`; non-zero on
 * success. */
ZEVUTILS_API int GRAVAREGISTRO(const char *a, const char *b, const char *c, const char *d);

/* Sends `body` with the file `attachment` (optional) to `to` (one address,
 * or several separated by ";" or ",") over SMTP, with the settings of
 * section "Mail" of the per-user "vornel.ini". 0 sent, 25 `to` is not an
 * address, any other value an error code GETMAPIERRORTEXT explains.
 * `options` is accepted for the callers' sake and changes nothing. */
ZEVUTILS_API int SENDMAIL(const char *to, const char *subject, const char *body, const char *attachment, int options);
/* The Portuguese text of a SENDMAIL result; for the last result of this
 * thread it also says what went wrong. Valid until the next call on this
 * thread. */
ZEVUTILS_API const char *GETMAPIERRORTEXT(int code);
/* The mail password, which the program reads from the system's credential
 * store (it is never in a file); NULL or "" forgets it. */
ZEVUTILS_API void SETMAILPASSWORD(const char *password);

/* Backups of a data folder (one "*.zevbak" archive: tar + gzip holding the
 * store, bd.ver and a manifest). `system` is the system's name ("ZEV").
 * Non-zero: the backup `archive` of the data folder `folder` was made;
 * zero: nothing was written (ERROCOPIA says why). */
ZEVUTILS_API int COPIADESEGURANCA(const char *system, const char *folder, const char *archive);
/* Verifies the whole backup `archive` and tells, for the question asked
 * before a restore, what it holds and what the data folder `folder` holds
 * now. NULL when it cannot be restored (ERROCOPIA says why). Valid until
 * the next call on this thread. */
ZEVUTILS_API const char *CONTEUDOCOPIA(const char *folder, const char *archive);
/* Restores the backup `archive` into the data folder `folder`, keeping the
 * store it replaces in "copias-automaticas". Non-zero: restored, and the
 * program closes its frame; zero: the folder is as it was (ERROCOPIA says
 * why). Refused while an order form or a communication uses the folder. */
ZEVUTILS_API int RESTAURACOPIA(const char *folder, const char *archive);
/* Why the last backup call of this thread failed; after a restore that
 * worked, where the replaced store was kept. */
ZEVUTILS_API const char *ERROCOPIA(void);

#ifdef __cplusplus
}
#endif

#endif
