/*
 * Tests the helper library through its C functions: document number checks, directory creation and
 * writing one setting into registro.ini under XDG_CONFIG_HOME. Every function returns nonzero on
 * success and 0 on failure, and a null pointer argument gives 0.
 */
#include "outside/zevutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The helper library through its C interface, as the program loads it.
class TestZevUtils : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    void documentChecksThroughTheCInterface()
    {
        QVERIFY(CPF("529.982.247-25") != 0);
        QCOMPARE(CPF("529.982.247-26"), 0);
        QCOMPARE(CPF(nullptr), 0);
        // With the second argument 1, a CNPJ containing letters is accepted.
        QVERIFY(CNPJ("12.ABC.345/01DE-35", 1) != 0);
        QCOMPARE(CNPJ(nullptr, 1), 0);
        QCOMPARE(VALIDAIE(nullptr, nullptr), 0);
        QCOMPARE(VALIDAIE("SP", nullptr), 0);
        QCOMPARE(VALIDAIE(nullptr, "110.042.490.114"), 0);
    }

    void createDirMakesParents()
    {
        const QString deep = tmp.path() + "/a/b/dados";
        QVERIFY(CREATEDIR(deep.toUtf8().constData()) != 0);
        QVERIFY(QDir(deep).exists());
        QVERIFY(CREATEDIR(deep.toUtf8().constData()) != 0); // already there
        // Backslashes are taken as separators, so this creates c/d under the temporary directory.
        const QString win = tmp.path() + "\\c\\d";
        QVERIFY(CREATEDIR(win.toUtf8().constData()) != 0);
        QVERIFY(QDir(tmp.path() + "/c/d").exists());
        QCOMPARE(CREATEDIR(nullptr), 0);
        QCOMPARE(CREATEDIR(""), 0);
        QFile blocker(tmp.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A path that runs through an existing regular file cannot be created.
        QCOMPARE(CREATEDIR((tmp.path() + "/file/sub").toUtf8().constData()), 0);
    }

    void recordsOneSetting()
    {
        qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8() + "/cfg");
        // The section name joins the first two arguments with a backslash; rewriting Ativo updates
        // it in place, so it stays before Outro in the file.
        QVERIFY(GRAVAREGISTRO("orvane", "ZEV.Hub", "Ativo", "1") != 0);
        QVERIFY(GRAVAREGISTRO("orvane", "ZEV.Hub", "Outro", "x") != 0);
        QVERIFY(GRAVAREGISTRO("orvane", "ZEV.Hub", "Ativo", "0") != 0);
        QFile f(tmp.path() + "/cfg/zevplus/registro.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[orvane\\ZEV.Hub]\nAtivo=0\nOutro=x\n"));
        QCOMPARE(GRAVAREGISTRO("a", "b", nullptr, "1"), 0);
        // A value with a line break is refused, since it would start a new line in the file.
        QCOMPARE(GRAVAREGISTRO("a", "b", "k", "line\nbreak"), 0);

        // A file over the limit is neither read nor written over.
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 2 MiB comment line pushes the file over the size limit while leaving its start
        // valid.
        f.write("[orvane\\ZEV.Hub]\nAtivo=0\n;" + QByteArray(2 * 1024 * 1024, 'x') + "\n");
        f.close();
        const qint64 before = f.size();
        QCOMPARE(GRAVAREGISTRO("orvane", "ZEV.Hub", "Ativo", "1"), 0);
        QCOMPARE(f.size(), before);
    }
};

QTEST_GUILESS_MAIN(TestZevUtils)
#include "tst_zevutils.moc"
