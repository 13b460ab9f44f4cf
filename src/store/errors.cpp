/*
 * Maps store error codes to their fixed English texts and keeps, per thread, the error of the last
 * table operation plus a saved copy that a warning reports. Codes not listed give "Error <n>". The
 * thread_local pair means an error set on one thread is never seen on another.
 */
#include "store/errors.h"

namespace zev::store {

QString errorMessage(int code)
{
    switch (code) {
    case NoError:
        return {};
    case FileNotFound:
        return QStringLiteral("File Not Found");
    case PathNotFound:
        return QStringLiteral("Path Not Found");
    case AccessDenied:
        return QStringLiteral("Access Denied");
    case FileLocked:
        return QStringLiteral("File Is Already Locked");
    case RecordNotAvailable:
        return QStringLiteral("Record Not Available");
    case RecordNotFound:
        return QStringLiteral("Record Not Found");
    case DuplicateKey:
        return QStringLiteral("Creates Duplicate Key");
    case KeyFileMustBeRebuilt:
        return QStringLiteral("Key File Must Be Rebuilt");
    case InvalidRecordDeclaration:
        return QStringLiteral("Invalid Record Declaration");
    case FileAlreadyOpen:
        return QStringLiteral("File Already Open");
    case RecordChanged:
        return QStringLiteral("Record Changed By Another Station");
    case FileSystemError:
        return QStringLiteral("File System Error");
    case TriggerError:
        return QStringLiteral("Trigger Error");
    default:
        return QStringLiteral("Error %1").arg(code);
    }
}

QString StoreError::text() const
{
    // A driver error shows the driver's own text and code: code 90 with driver code 14 gives
    // "<driver text> (14)". Any other gives e.g. "Record Not Found (35)".
    if (code == FileSystemError || code == TriggerError)
        return driverMessage + QStringLiteral(" (") + QString::number(driverCode) + u')';
    return message + QStringLiteral(" (") + QString::number(code) + u')';
}

StoreError StoreError::make(int code, int driverCode, const QString &driverMessage)
{
    // duplicateKey stays at -1; the caller sets it when the key is known.
    StoreError e;
    e.code = code;
    e.message = errorMessage(code);
    e.driverCode = driverCode;
    e.driverMessage = driverMessage;
    return e;
}

namespace {
// One current and one saved error per thread, both ok until first set.
thread_local StoreError tCurrent;
thread_local StoreError tSaved;
} // namespace

const StoreError &currentError()
{
    return tCurrent;
}
void setCurrentError(const StoreError &e)
{
    tCurrent = e;
}
const StoreError &savedError()
{
    return tSaved;
}
void saveError()
{
    tSaved = tCurrent;
}
void clearSavedError()
{
    // Resets to the default, which reads as ok.
    tSaved = StoreError();
}

} // namespace zev::store
