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

// The message of an error code, in words for a person.
QString errorMessage(int code);
// The meaning of one of the storage driver's result codes, in words for a
// person ("espaço em disco insuficiente" for SQLite's 13).
QString driverErrorText(int driverCode);

// What every store operation returns: success, or the error code with its
// message and, for driver errors (90 and 100), the storage driver's own code
// and text. True when the operation succeeded:
//     if (!t.get(key)) ...            failed
//     if (r == RecordNotFound) ...    a particular code
class [[nodiscard]] Result {
public:
    Result() = default;
    Result(ErrorCode code) : code_(code) {}
    static Result driver(ErrorCode code, int driverCode, const QString &driverMessage);
    // An error about one file or folder of the store, found outside the
    // driver; `driverCode` tells what is wrong with it, as the driver's code
    // would (SQLITE_PERM: it cannot be read, SQLITE_READONLY: it cannot be
    // written), and `why` is the system's text (by default the driver's).
    static Result aboutFile(ErrorCode code, int driverCode, const QString &file, const QString &why = {});

    explicit operator bool() const { return code_ == NoError; }
    bool ok() const { return code_ == NoError; }
    bool operator==(ErrorCode c) const { return code_ == c; }

    int code() const { return code_; }
    QString message() const { return errorMessage(code_); }
    int driverCode() const { return driverCode_; }
    const QString &driverMessage() const { return driverMessage_; }
    // The file or folder the error is about, when known (native separators).
    const QString &file() const { return file_; }
    // For 40: the key that would be duplicated, when known.
    int duplicateKey() const { return duplicateKey_; }
    void setDuplicateKey(int key) { duplicateKey_ = key; }

    // The error text E of the warnings: "<message> (<code>)", or for driver
    // errors "<what the driver code means> (<driver code>: <driver message>)".
    QString text() const;

    // Marks a result the caller deliberately does not look at.
    void ignore() const {}

private:
    int code_ = NoError;
    int driverCode_ = 0;
    QString driverMessage_;
    QString file_;
    int duplicateKey_ = -1;
};

} // namespace zev::store
