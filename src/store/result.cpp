#include "store/result.h"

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

QString Result::text() const
{
    if (code_ == FileSystemError || code_ == TriggerError)
        return driverMessage_ + QStringLiteral(" (") + QString::number(driverCode_) + u')';
    return message() + QStringLiteral(" (") + QString::number(code_) + u')';
}

Result Result::driver(ErrorCode code, int driverCode, const QString &driverMessage)
{
    Result r(code);
    r.driverCode_ = driverCode;
    r.driverMessage_ = driverMessage;
    return r;
}

} // namespace zev::store
