#include "app/backup_menu.h"
#include "scripted_presenter.h"
#include "store/conventions.h"
#include "store/order_form_lock.h"
#include "temp_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zev;

// The frame's backup items as a representative goes through them: the file
// dialog, the question with what will be replaced, the answer.
class TestBackupMenu : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    QString folder;
    ScriptedPresenter presenter;
    QStringList files; // what the file dialog answers, in turn
    QList<bool> suggestedForSave;
    bool windowsClose = true;
    app::BackupUi ui;

    qint64 orders()
    {
        auto db = store::Database::openFile(folder, false, nullptr);
        return countRows(*db, "SELECT count(*) FROM vendas");
    }

private slots:
    void initTestCase()
    {
        folder = root.path() + "/dados";
        QVERIFY(QDir().mkpath(folder));
        auto opened = store::openStore(folder, nullptr, store::Asking::Never);
        QVERIFY(opened.ok());
        QVERIFY(opened.db
                    ->exec("PRAGMA user_version = 187; INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Ipê');"
                           "INSERT INTO vendas(id, numer, situa) VALUES (1, 1, 1), (2, 2, 2)")
                    .ok());
        ui.presenter = &presenter;
        ui.chooseFile = [this](bool save, const QString &) {
            suggestedForSave << save;
            return files.isEmpty() ? QString() : files.takeFirst();
        };
        ui.runLong = [](const QString &, const std::function<void()> &work) { work(); };
        ui.closeWindows = [this] { return windowsClose; };
    }

    void init()
    {
        presenter.clear();
        files.clear();
        windowsClose = true;
    }

    void theSuggestedNameHasTheFolderCompanyAndDate()
    {
        QCOMPARE(app::suggestedBackupName("/home/rep/Documentos", folder, 1, QDate(2026, 12, 14)),
                 QString("/home/rep/Documentos/zev-dados-empresa1-2026-12-14.zevbak"));
    }

    void aBackupIsWrittenAndTheFrameCloses()
    {
        QVERIFY(!app::backupFromMenu(folder, 1, ui)); // the dialog cancelled
        QVERIFY(presenter.shown.isEmpty());

        files << root.path() + "/copia.zevbak";
        QVERIFY(app::backupFromMenu(folder, 1, ui));
        QCOMPARE(presenter.shown.size(), 1);
        QVERIFY(presenter.shown[0].text.startsWith("Cópia de segurança gravada em|"));
        QVERIFY(presenter.shown[0].text.endsWith("|O programa será fechado."));
        QVERIFY(QFile::exists(root.path() + "/copia.zevbak"));

        files << root.path() + "/sem-pasta/copia.zevbak";
        QVERIFY(!app::backupFromMenu(folder, 1, ui));
        QCOMPARE(presenter.shown.last().caption, QString("Erro"));
        QVERIFY(presenter.shown.last().text.contains("não existe"));
    }

    void aRestoreAsksWithWhatItReplaces()
    {
        auto db = store::Database::openFile(folder, false, nullptr);
        QVERIFY(db->exec("DELETE FROM vendas WHERE id = 2").ok());
        db.reset();

        // "Não" changes nothing.
        files << root.path() + "/copia.zevbak";
        presenter.answers << Button::No;
        QVERIFY(!app::restoreFromMenu(folder, ui));
        QCOMPARE(presenter.shown.size(), 1);
        const Message &ask = presenter.shown[0];
        QCOMPARE(ask.caption, QString("Restaurar Cópia de Segurança"));
        QCOMPARE(ask.defaultButton, Button::No);
        QVERIFY2(ask.text.contains("Pedidos pendentes: 1    Pedidos liberados (ainda não enviados): 1|"),
                 qPrintable(ask.text));
        QVERIFY2(ask.text.contains("A pasta de dados agora:|  Empresas: 1 Ipê|"), qPrintable(ask.text));
        QVERIFY(ask.text.endsWith("||Confirma a restauração?"));
        QCOMPARE(orders(), 1);

        // A window that does not close stops it.
        presenter.clear();
        files << root.path() + "/copia.zevbak";
        presenter.answers << Button::Yes;
        windowsClose = false;
        QVERIFY(!app::restoreFromMenu(folder, ui));
        QVERIFY(presenter.shown.last().text.startsWith("Feche as janelas abertas"));
        QCOMPARE(orders(), 1);

        // An order form open in this program refuses it.
        presenter.clear();
        windowsClose = true;
        files << root.path() + "/copia.zevbak";
        presenter.answers << Button::Yes;
        {
            store::OrderFormInProgress form(folder);
            QVERIFY(!app::restoreFromMenu(folder, ui));
        }
        QVERIFY2(presenter.shown.last().text.contains("pedido aberto"), qPrintable(presenter.shown.last().text));
        QCOMPARE(orders(), 1);

        // "Sim": restored, the replaced store kept, the frame closes.
        presenter.clear();
        files << root.path() + "/copia.zevbak";
        presenter.answers << Button::Yes;
        QVERIFY(app::restoreFromMenu(folder, ui));
        QCOMPARE(orders(), 2);
        const QString said = presenter.shown.last().text;
        QVERIFY2(said.startsWith("Cópia de segurança restaurada.|O banco de dados substituído ficou em|" + folder
                                 + "/copias-automaticas/"),
                 qPrintable(said));
        QVERIFY(said.endsWith("|O programa será fechado."));
        QCOMPARE(suggestedForSave.last(), false);
    }

    void aFileThatIsNotACopyIsRefusedBeforeAnyQuestion()
    {
        QFile f(root.path() + "/notas.zevbak");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("não é uma cópia");
        f.close();
        files << f.fileName();
        QVERIFY(!app::restoreFromMenu(folder, ui));
        QCOMPARE(presenter.shown.size(), 1);
        QCOMPARE(presenter.shown[0].caption, QString("Erro"));
        QVERIFY2(presenter.shown[0].text.startsWith("Esta cópia não pode ser restaurada:|não é uma cópia de segurança "
                                                    "do ZEV+"),
                 qPrintable(presenter.shown[0].text));
        QCOMPARE(orders(), 2);
    }
};

QTEST_GUILESS_MAIN(TestBackupMenu)
#include "tst_backup_menu.moc"
