/* The helper library of ZEV+: document checks, folders, one persistent
 * setting. Strings are UTF-8; a NULL pointer counts as an empty string. */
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

#ifdef __cplusplus
}
#endif

#endif
