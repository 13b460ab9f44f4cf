#pragma once

#include <QString>

namespace zev::store {

// Error codes of table operations that callers test by number.
enum ErrorCode : int {
    NoError = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    FileLocked = 32,
    RecordNotAvailable = 33, // end of a scan
    RecordNotFound = 35,
    DuplicateKey = 40,
    KeyFileMustBeRebuilt = 46,
    InvalidRecordDeclaration = 47,
    FileAlreadyOpen = 52,
    RecordChanged = 89,
    FileSystemError = 90, // the driver gives its own code and text
    TriggerError = 100,
};

struct StoreError {
    int code = NoError;
    QString message;    // text of the code
    int driverCode = 0; // for 90 and 100: the storage driver's code and text
    QString driverMessage;
    int duplicateKey = -1; // for 40: the key that would be duplicated, when known

    bool ok() const { return code == NoError; }
    // The error text E of the warnings: "<message> (<code>)", or for driver
    // errors "<driver message> (<driver code>)".
    QString text() const;

    static StoreError make(int code, int driverCode = 0, const QString &driverMessage = {});
};

QString errorMessage(int code);

// The last error of a table operation on this thread (what the error
// functions of each window read), and the saved error that a warning reports.
const StoreError &currentError();
void setCurrentError(const StoreError &e);
const StoreError &savedError();
void saveError(); // copies the current error into the saved one
void clearSavedError();

} // namespace zev::store
