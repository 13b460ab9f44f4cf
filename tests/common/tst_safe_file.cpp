/*
 * Tests files::writeFile and files::notAConfigFile inside a QTemporaryDir. targets rebuilds the
 * folder for each row with a store file that has an SQLite header, its journal, bd.ver, links, a
 * FIFO and a folder. It then writes 200009 bytes to one target. It checks that success matches an
 * empty expected refusal, that written content is exact and that a refused target keeps its kind
 * and content. It also checks that no dot-named temporary file remains. concurrentWriters has four
 * threads write one file at once, and configFiles checks which paths are refused as configuration
 * files.
 */
#include "common/safe_file.h"
#include "common/write_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace zev;
using files::Use;

namespace {

// A file that cannot be opened yields a marker rather than an empty array, so it never compares
// equal to empty or to expected content.
QByteArray readAll(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não lido>");
}

// WriteOnly truncates an existing file. The result is true only when the open succeeded and every
// byte was written.
bool put(const QString &p, const QByteArray &b)
{
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// What a folder holds besides the files the test made itself: temporary
// files left behind by the writer.
QStringList leftovers(const QString &folder)
{
    // Hidden is needed because the names begin with a dot, and System lets FIFOs and broken links
    // be listed too. Only names that start with a dot and contain a hyphen count, so none of the
    // files the test makes match.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\..*-"));
}

// Keeps the permission and special bits (07777) of the file the path leads to, following links. It
// gives 0 when stat fails.
unsigned modeOf(const QString &p)
{
    struct stat st;
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Lowers the size a file of this process may reach, so that a write fails
// the way it does on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the test
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered; the saved struct keeps the hard limit, so the destructor
        // can raise the soft limit back.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_;
};

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // Names are resolved inside the temporary folder, which lives as long as the test object.
    QString path(const QString &name) const { return tmp.filePath(name); }

private slots:
    // Every kind of target, and what is left of it: only a regular file (or
    // nothing) is written, and what existed before a refusal or a failure is
    // still there, unchanged.
    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::addColumn<bool>("limited");    // the write fails as on a full disk

        // The enum travels through an int column and is turned back with Use(use) when written.
        const int out = int(Use::Output), own = int(Use::ProgramFile);
        QTest::newRow("new file") << "novo.pdf" << out << "" << false;
        QTest::newRow("existing file") << "velho.pdf" << out << "" << false;
        // The 4096-byte limit is far below the 200009 bytes written, so the write fails partway.
        // The old file must still hold its earlier text.
        QTest::newRow("existing file, disk full") << "velho.pdf" << out << "passa do tamanho" << true;
        QTest::newRow("new file, disk full") << "novo.pdf" << out << "passa do tamanho" << true;
        QTest::newRow("link to a file") << "atalho.pdf" << out << "" << false;
        QTest::newRow("link to nothing") << "quebrado.pdf" << out << "atalho para um arquivo que não existe" << false;
        QTest::newRow("folder") << "pasta" << out << "é uma pasta" << false;
        QTest::newRow("missing folder") << "nao/existe.pdf" << out << "não existe" << false;
        QTest::newRow("FIFO") << "fila.pdf" << out << "não é um arquivo comum" << false;
        QTest::newRow("/dev/null") << "/dev/null" << out << "não é um arquivo comum" << false;
        // Even with the program's own use, a device target is refused.
        QTest::newRow("/dev/full") << "/dev/full" << own << "não é um arquivo comum" << false;
        QTest::newRow("a link to /dev/null") << "nulo.pdf" << out << "não é um arquivo comum" << false;
        QTest::newRow("the store") << "dados/zevplus.db" << out << "banco de dados" << false;
        QTest::newRow("the store, as the program") << "dados/zevplus.db" << own << "banco de dados" << false;
        // copia.pdf holds the same SQLite header under a .pdf name, so this refusal comes from the
        // content, not the name.
        QTest::newRow("another SQLite file") << "copia.pdf" << out << "banco de dados" << false;
        QTest::newRow("the store's journal") << "dados/zevplus.db-wal" << own << "banco de dados do ZEV+" << false;
        // The mark file is never created by the setup, so this refusal rests on the name alone.
        QTest::newRow("the store's mark") << "dados/zevplus.db.comunicacao" << out << "banco de dados do ZEV+" << false;
        QTest::newRow("bd.ver as output") << "dados/bd.ver" << out << "configuração ou de controle" << false;
        // The same bd.ver is refused as output but written when the program itself writes it.
        QTest::newRow("bd.ver as the program") << "dados/bd.ver" << own << "" << false;
        QTest::newRow("standard output, as the program") << "-" << own << "não é um arquivo comum" << false;
    }
    void targets()
    {
        QFETCH(QString, target);
        QFETCH(int, use);
        QFETCH(QString, refusal);
        QFETCH(bool, limited);

        // Each row starts from an empty folder, since an earlier row may have written or replaced
        // files; mkpath below recreates the folder itself.
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(path("dados")));
        QVERIFY(QDir().mkpath(path("pasta")));
        // The 16-byte literal takes in the terminating zero of "SQLite format 3", and the padding
        // brings the file to 4096 bytes.
        const QByteArray store = QByteArray("SQLite format 3", 16) + QByteArray(4080, 'x');
        QVERIFY(put(path("dados/zevplus.db"), store));
        QVERIFY(put(path("dados/zevplus.db-wal"), "wal"));
        QVERIFY(put(path("dados/bd.ver"), "[ZEVPlus]\nVersaoBD=187\n"));
        QVERIFY(put(path("copia.pdf"), store));
        QVERIFY(put(path("velho.pdf"), "o arquivo de antes"));
        // Owner read/write plus group read is mode 0640, which is checked again after the file is
        // replaced.
        QVERIFY(QFile::setPermissions(path("velho.pdf"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(put(path("alvo.pdf"), "alvo"));
        QVERIFY(QFile::link(path("alvo.pdf"), path("atalho.pdf")));
        // The link points at a file that never exists; the failure branch checks it is still
        // missing after the refusal.
        QVERIFY(QFile::link(path("sumiu.pdf"), path("quebrado.pdf")));
        QVERIFY(QFile::link("/dev/null", path("nulo.pdf")));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fila.pdf")).constData(), 0600), 0);

        // Absolute paths and "-" are passed as they are; every other target is taken inside the
        // temporary folder.
        const QString file = target.startsWith(u'/') || target == u"-" ? target : path(target);
        const QFileInfo before(file);
        // Only regular files are read beforehand: reading the FIFO here would block with no
        // writer.
        const QByteArray old = before.isFile() ? readAll(file) : QByteArray();
        const QByteArray content = QByteArray("%PDF-1.4\n") + QByteArray(200000, 'p');

        QString error;
        bool ok;
        {
            // The limit lives only inside this block, so the checks below read and compare files
            // with the old limit back in place.
            const auto limit = limited ? std::make_unique<FileSizeLimit>(4096) : nullptr;
            ok = files::writeFile(file, content, &error, {Use(use)});
        }
        QCOMPARE(ok, refusal.isEmpty());
        // An empty refusal is contained in any text, so rows that succeed accept whatever the
        // error string holds.
        QVERIFY2(error.contains(refusal), qPrintable(error));
        if (ok) {
            QCOMPARE(readAll(file), content);
            if (target == u"velho.pdf") // the old file's permissions stay
                QCOMPARE(modeOf(file), 0640u);
            if (target == u"atalho.pdf") { // the link stays, its file is written
                QVERIFY(QFileInfo(file).isSymLink());
                QCOMPARE(readAll(path("alvo.pdf")), content);
            }
        } else {
            // The message must name the target: its file name (existe.pdf for nao/existe.pdf), or
            // "-" as typed.
            QVERIFY2(error.contains(QDir::toNativeSeparators(target == u"-" ? target : QFileInfo(file).fileName())),
                     qPrintable(error));
            // A refused or failed write leaves the target's kind unchanged: existing, folder or
            // link as before.
            QCOMPARE(QFileInfo(file).exists(), before.exists());
            QCOMPARE(QFileInfo(file).isDir(), before.isDir());
            QCOMPARE(QFileInfo(file).isSymLink(), before.isSymLink());
            if (before.isFile())
                QCOMPARE(readAll(file), old);
            QVERIFY(!QFile::exists(path("sumiu.pdf")));
        }
        // /dev/null must still be a device afterwards, not a regular file put in its place.
        QVERIFY(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
        QCOMPARE(leftovers(tmp.path()), QStringList());
        QCOMPARE(leftovers(path("dados")), QStringList());
    }

    // Writers of one file at once: each one's file is whole, the last rename
    // wins, every writer says what happened, and no temporary file stays.
    void concurrentWriters()
    {
        const QString file = path("mesmo.pdf");
        constexpr int kWriters = 4, kTimes = 25;
        std::vector<std::thread> writers;
        std::vector<int> failures(kWriters, 0);
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                // Each writer's content has its own length (65536 + w) and letter ('a' + w), so
                // the final file shows whose write won.
                const std::string content(65536 + w, char('a' + w));
                for (int i = 0; i < kTimes; ++i)
                    if (!files::writeFile(QFile::encodeName(file).toStdString(), content, nullptr, {Use::Output}))
                        ++failures[size_t(w)];
            });
        for (auto &t : writers)
            t.join();
        QCOMPARE(failures, std::vector<int>(kWriters, 0));
        const QByteArray last = readAll(file);
        // A whole write from one writer has 65536 to 65539 bytes all of one letter; for example
        // 65538 bytes of 'c' come from writer 2. Mixed letters would mean interleaved writes.
        QVERIFY(last.size() >= 65536 && last.size() < 65536 + kWriters);
        QCOMPARE(last, QByteArray(last.size(), last.at(0)));
        QCOMPARE(leftovers(tmp.path()), QStringList());
    }

    // A configuration file is read only when it is a regular file: a FIFO
    // would wait for a writer for ever.
    void configFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("regular") << "zev.ini"
                                 << "";
        QTest::newRow("missing") << "nada.ini"
                                 << "";
        QTest::newRow("FIFO") << "fila.ini"
                              << "não é um arquivo comum";
        QTest::newRow("device") << "/dev/zero"
                                << "não é um arquivo comum";
        QTest::newRow("folder") << "pasta"
                                << "é uma pasta";
    }
    void configFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(path("pasta")));
        QVERIFY(put(path("zev.ini"), "[S]\nK=1\n"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fila.ini")).constData(), 0600), 0);
        // A missing file is not refused; only existing paths of the wrong kind are.
        const QString why = files::notAConfigFile(file.startsWith(u'/') ? file : path(file));
        QVERIFY2(refusal.isEmpty() ? why.isEmpty() : why.contains(refusal), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safe_file.moc"
