#pragma once

#include "common/safe_file.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <memory>

namespace zev::reports::detail {

// The safe writer as a device Qt's writers can write to; it keeps the last
// bytes written (a PDF's trailer).
class SafeDevice : public QIODevice {
public:
    SafeDevice(const QString &path, files::Options options) : file_(QFile::encodeName(path).toStdString(), options) {}

    bool start()
    {
        if (!file_.open())
            return false;
        return open(QIODevice::WriteOnly);
    }
    bool commit()
    {
        close();
        return file_.commit();
    }
    void discard()
    {
        close();
        file_.discard();
    }
    QString error() const { return QString::fromStdString(file_.error()); }
    const QByteArray &tail() const { return tail_; }
    qint64 written() const { return written_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed_ || !file_.write(std::string_view(data, size_t(size)))) {
            failed_ = true;
            return -1;
        }
        written_ += size;
        tail_.append(data, size);
        if (tail_.size() > 8192)
            tail_.remove(0, tail_.size() - 4096);
        return size;
    }

private:
    files::SafeFile file_;
    QByteArray tail_;
    qint64 written_ = 0;
    bool failed_ = false;
};

// Puts the file in place; false with *error (the write's or the rename's)
// when a write or the rename failed, the temporary file removed. The device
// is gone either way.
inline bool commitFile(std::unique_ptr<SafeDevice> &file, QString *error)
{
    const bool ok = !file->failed() && file->commit();
    if (!ok) {
        if (error)
            *error = file->error();
        file->discard();
    }
    file.reset();
    return ok;
}

// Why a file output has nothing to put in place: its start failed (`why`)
// or it never started.
inline bool notWritten(const QString &why, QString *error)
{
    if (error)
        *error = why.isEmpty() ? QStringLiteral("O relatório não foi gerado.") : why;
    return false;
}

} // namespace zev::reports::detail
