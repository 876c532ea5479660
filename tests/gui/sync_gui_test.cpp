// The sync as the user meets it: the settings' Sync page, the Synchronize command with its status line,
// and when runs happen. The window's runs go to a Radicale started here on a free port (a missing
// Radicale fails the test); the page and the timers use an engine that answers when told. No desktop
// keyring is reachable here: the window's own secret store fails whenever it is asked.
#include "../core/LocalServer.h"
#include "MainWindowFixture.h"

#include "app/ReportView.h"
#include "app/SyncController.h"
#include "app/TQuillmar.h"
#include "config/IniFile.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/SettingsDialog.h"
#include "exchange/sync/SyncModule.h"
#include "model/ListFile.h"
#include "platform/FileSystem.h"
#include "platform/desktop/RecordingNotifier.h"
#include "platform/desktop/SecretStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace fixture;

namespace {
class MemoryStore : public SecretStore
{
public:
    QMap<QString, QString> secrets;
    int asked = 0;
    void read(const QString& key, std::function<void(const QString&, const SecretStoreError&)> done) override
    {
        ++asked;
        done(secrets.value(key), {});
    }
    void write(const QString& key, const QString& secret,
               std::function<void(const SecretStoreError&)> done) override
    {
        ++asked;
        secret.isEmpty() ? void(secrets.remove(key)) : void(secrets[key] = secret);
        done({});
    }
};

// Runs wait until answer(); the search finds two task lists once the certificate is trusted.
class HeldEngine : public SyncEngine
{
public:
    int runs = 0;
    std::vector<std::function<void(const SyncOutcome&)>> waiting;
    void findCollections(const SyncAccount& account,
                         std::function<void(const SyncReport&, const QList<SyncCollection>&)> done) override
    {
        SyncReport r;
        if (account.trustedCertificate != "\x01\x02") {
            r.untrustedCertificate = "\x01\x02";
            r.certificateDescription = QStringLiteral("CN=dav.example.org, self-signed");
            return done(r, {});
        }
        r.ok = true;
        done(r, {{QUrl("https://dav.example.org/me/home/"), "Home"},
                 {QUrl("https://dav.example.org/me/work/"), "Work"}});
    }
    void synchronize(const SyncAccount&, const QUrl&, const ToDoList&, const SyncState&, const SyncJournal&,
                     std::function<void(const SyncOutcome&)> done) override
    {
        ++runs;
        waiting.push_back(std::move(done));
    }
    void answer(std::vector<SyncRowChange> changes = {}, int conflicts = 0)
    {
        auto done = waiting.front();
        waiting.erase(waiting.begin());
        SyncOutcome o;
        o.report.ok = true;
        o.report.sent = 1;
        o.report.conflicts = conflicts;
        o.report.received = int(changes.size());
        // As the engine does: what the list is to get stays pending until the list is saved.
        for (const SyncRowChange& c : changes) {
            o.state.items.push_back({c.uid, {}, {}, c.after, {}, SyncItemState::Pending::Received, {}});
            if (c.kind == SyncRowChange::Kind::Update)
                o.state.items.back().previous = c.before;
        }
        o.changes = std::move(changes);
        done(o);
    }
};

// The window on a standard list of one row, syncing through a held engine; its start-up run is out.
struct HeldWindow
{
    TempData data;
    std::unique_ptr<TQuillmar> window;
    HeldEngine* engine = new HeldEngine;
    HeldWindow()
    {
        data.writeIni("[Sync]\nUrl=https://dav.example.org/me/tasks/\nUser=me\nInterval=0\n");
        SaveListFile(list({"Buy milk"}), StandardListPath());
        window = std::make_unique<TQuillmar>();
        TQuillmar& w = *window;
        w.syncController().setEngineFactory([this] { return std::unique_ptr<SyncEngine>(engine); });
        w.syncController().setSecretStore(std::make_shared<MemoryStore>());
        w.syncController().setTiming({200, 60000});
        w.show();
        w.startUp();
        QApplication::setActiveWindow(&w);
    }
    QString status() const { return child<QLabel>(window.get(), "SyncStatus")->text(); }
    SyncItemState::Pending pending() const
    {
        SyncState state;
        SyncState::load(SyncState::pathFor(StandardListPath()), state);
        return state.items.empty() ? SyncItemState::Pending::Sent : state.items.front().pending;
    }
};

QString value(const char* key)
{
    return IniFile::load(SettingsFilePath()).value(QStringLiteral("Sync"), QLatin1String(key), "<none>");
}

void typeInFocus(const QString& text, bool replace = false)
{
    if (replace)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// The settings dialog on its Sync page, the URL field focused as a click leaves it.
std::unique_ptr<SettingsDialog> openSyncPage(SyncService* service)
{
    auto dlg = std::make_unique<SettingsDialog>(nullptr);
    dlg->setIniFileName(SettingsFilePath());
    dlg->setSyncService(service);
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    QTabBar* tabs = child<QTabWidget>(dlg.get(), "SettingsPages")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseClick(child<QLineEdit>(dlg.get(), "EdtSyncUrl"), Qt::LeftButton);
    return dlg;
}
} // namespace

class SyncGuiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillmar-test-bus"); }
    void init() { setUpOnce(); }

    // Typed into the page: URL, user, interval reach the settings file, the password only the secret
    // store, which fills the page again. Plain http to another machine is warned of. Test connection
    // stops at an untrusted certificate: No keeps nothing, Yes trusts it and the task lists found fill
    // the list; the chosen one and the certificate's digest are saved.
    void syncPageKeepsThePasswordOutAndTrustsOnlyOnYes()
    {
        TempData data;
        data.writeIni("");
        ListDocument doc({StandardListPath(), HistoryListPath(), DataFolder(), SettingsFilePath()});
        auto store = std::make_shared<MemoryStore>();
        SyncController sync(&doc, store);
        sync.setEngineFactory([] { return std::make_unique<HeldEngine>(); });
        auto dlg = openSyncPage(&sync);
        QLabel* warning = child<QLabel>(dlg.get(), "LblSyncWarning");
        typeInFocus(QStringLiteral("http://dav.example.org/"));
        QVERIFY(warning->isVisible());
        typeInFocus(QStringLiteral("http://localhost:5232/"), true);
        QVERIFY(!warning->isVisible());
        typeInFocus(QStringLiteral("https://dav.example.org/"), true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeInFocus(QStringLiteral("me"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeInFocus(QStringLiteral("s3cret"));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->echoMode(), QLineEdit::Password);

        auto* test = child<QPushButton>(dlg.get(), "BtnSyncTest");
        auto* lists = child<QComboBox>(dlg.get(), "CbxSyncCollection");
        auto* result = child<QLabel>(dlg.get(), "LblSyncResult");
        for (int no = 0; no < 2; ++no) // the second test would pass with a certificate kept on No
            test->click();
        QVERIFY(messages().lastText().contains(QLatin1String("CN=dav.example.org, self-signed")));
        QCOMPARE(lists->count(), 0);
        QVERIFY(result->text().startsWith(QLatin1String("Connection failed")));
        messages().setNextAnswer(MessageBox::Yes);
        test->click();
        QCOMPARE(result->text(), QStringLiteral("Connected; task lists found: 2."));
        lists->setFocus();
        QTest::keyClick(lists, Qt::Key_Down);
        QTest::keyClick(lists, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QSpinBox>(dlg.get(), "EdtSyncInterval"));
        typeInFocus(QStringLiteral("15"), true);
        child<QPushButton>(dlg.get(), "BtnSaveClose")->click();

        QCOMPARE(value("Url"), QStringLiteral("https://dav.example.org/"));
        QCOMPARE(value("User"), QStringLiteral("me"));
        QCOMPARE(value("Interval"), QStringLiteral("15"));
        QCOMPARE(value("Collection"), QStringLiteral("https://dav.example.org/me/work/"));
        QCOMPARE(value("TrustedCertificate"), QStringLiteral("0102"));
        QVERIFY(!bytes(SettingsFilePath()).contains("s3cret"));
        const QString key = SecretStore::syncKey(QUrl("https://dav.example.org/"), "me");
        QCOMPARE(store->secrets, (QMap<QString, QString>{{key, "s3cret"}}));
        dlg = openSyncPage(&sync);
        QCOMPARE(child<QLineEdit>(dlg.get(), "EdtSyncPassword")->text(), QStringLiteral("s3cret"));
    }

    // No password typed: the secret store is neither written nor read, then or when the page opens again.
    void emptyPasswordNeverAsksTheStore()
    {
        TempData data;
        data.writeIni("");
        ListDocument doc({StandardListPath(), HistoryListPath(), DataFolder(), SettingsFilePath()});
        auto store = std::make_shared<MemoryStore>();
        SyncController sync(&doc, store);
        auto dlg = openSyncPage(&sync);
        typeInFocus(QStringLiteral("http://localhost:5232/me/tasks/"));
        child<QPushButton>(dlg.get(), "BtnSaveClose")->click();
        QCOMPARE(value("Url"), QStringLiteral("http://localhost:5232/me/tasks/"));
        dlg = openSyncPage(&sync);
        QCOMPARE(store->asked, 0);
        QCOMPARE(value("PasswordInKeyring"), QStringLiteral("0"));
    }

    // A run at start; F5 during a run leaves exactly one more; changes in a row give one run after the
    // delay; what the server sent lands in the saved list and starts no run of its own.
    void runsNeverOverlapAndFollowChanges()
    {
        HeldWindow held;
        TQuillmar& w = *held.window;
        HeldEngine* engine = held.engine;
        QTRY_COMPARE(engine->runs, 1);
        child<ReportView>(&w, "lstToDo")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(engine->runs, 1);
        engine->answer();
        QCOMPARE(engine->runs, 2);
        engine->answer();
        QCOMPARE(engine->runs, 2);
        QCOMPARE(held.status(),
                 QStringLiteral("Synchronized at 10:00: 1 sent, 0 received, 0 deleted, 0 conflicts"));

        for (int i = 0; i < 3; ++i)
            w.document().invertChecked({0});
        QCOMPARE(engine->runs, 2);
        QTRY_COMPARE(engine->runs, 3);
        // A save under way when the server's changes come: the run waits for one that holds them.
        w.document().autosave();
        engine->answer({{SyncRowChange::Kind::Add, "uid-1", {}, item("From the phone")}});
        QCOMPARE(actions(load(StandardListPath())), (QByteArrayList{"Buy milk", "From the phone"}));
        QCOMPARE(held.pending(), SyncItemState::Pending::None);
        QTest::qWait(400);
        QCOMPARE(engine->runs, 3);

        // The interval too waits for a run that is out.
        SyncSettings every = w.syncController().settings();
        every.intervalMinutes = 1;
        w.syncController().setTiming({200, 100});
        w.syncController().takeSettings(every);
        QTRY_COMPARE(engine->runs, 4);
        QTest::qWait(400);
        QCOMPARE(engine->runs, 4);
        engine->answer();
        QCOMPARE(engine->runs, 5);

        // The server's version of a row the user ticks meanwhile stays pending: the next run merges both.
        const ToDoItem seen = w.document().list().items[0];
        w.document().invertChecked({0});
        engine->answer({{SyncRowChange::Kind::Update, "uid-2", seen, item("Buy oat milk")}});
        QCOMPARE(held.pending(), SyncItemState::Pending::Received);
    }

    // The server's changes land while the user works: an edit under way goes to its row wherever that
    // row now is, or, the row itself changed, is kept as a new item with a word why; an undo whose rows
    // the sync changed is refused rather than applied to other rows.
    void serverChangesMeetTheUsersEditAndUndo()
    {
        HeldWindow held;
        TQuillmar& w = *held.window;
        HeldEngine* engine = held.engine;
        QTRY_COMPARE(engine->runs, 1);
        engine->answer({{SyncRowChange::Kind::Add, "uid-1", {}, item("Call Bob")}});
        auto* view = child<ReportView>(&w, "lstToDo");
        // Keys to the list, in the window the user is back in.
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QApplication::setActiveWindow(&w);
            view->setFocus();
            QTest::keyClick(view, key, modifiers);
        };
        auto editRow = [&](int row, std::function<void()> meanwhile, const QString& remarks) {
            press(Qt::Key_F5);
            selectRows(view, {row});
            whenModal<ItemEditorDialog>([meanwhile, remarks](ItemEditorDialog& dlg) {
                meanwhile();
                auto* field = child<QPlainTextEdit>(&dlg, "RemarksEdit");
                field->setFocus();
                field->moveCursor(QTextCursor::End);
                QTest::keyClicks(field, remarks);
                child<QPushButton>(&dlg, "OKButt")->click();
            });
            press(Qt::Key_F2);
        };
        const ToDoItem milk = w.document().list().items[0];
        editRow(
            1,
            [&] {
                engine->answer({{SyncRowChange::Kind::Remove, "uid-0", milk, {}}});
            },
            "at 5");
        QCOMPARE(w.document().list().size(), 1);
        QCOMPARE(w.document().list().items[0].valueText(ToDoItem::Remarks), QStringLiteral("at 5"));

        const ToDoItem seen = w.document().list().items[0];
        ToDoItem theirs = seen;
        theirs.setValue(ToDoItem::Priority, "1");
        editRow(
            0,
            [&] {
                engine->answer({{SyncRowChange::Kind::Update, "uid-1", seen, theirs}});
            },
            " sharp");
        QCOMPARE(w.document().list().size(), 2);
        QVERIFY(w.document().list().items[0] == theirs);
        QCOMPARE(w.document().list().items[1].valueText(ToDoItem::Remarks), QStringLiteral("at 5 sharp"));
        QVERIFY(messages().lastText().contains(QLatin1String("another device")));

        // Rows A, B, C (C done); B ticked here, then A goes on the server: Ctrl+Z must not untick C.
        press(Qt::Key_F5);
        engine->answer({{SyncRowChange::Kind::Remove, "x", w.document().list().items[0], {}},
                        {SyncRowChange::Kind::Remove, "y", w.document().list().items[1], {}},
                        {SyncRowChange::Kind::Add, "a", {}, item("A")},
                        {SyncRowChange::Kind::Add, "b", {}, item("B")},
                        {SyncRowChange::Kind::Add, "c", {}, item("C", true)}});
        QCOMPARE(actions(w.document().list()), (QByteArrayList{"A", "B", "C"}));
        view->setCurrentIndex(view->model()->index(1, 0));
        press(Qt::Key_Space);
        QVERIFY(w.document().list().items[1].checked());
        press(Qt::Key_F5);
        engine->answer({{SyncRowChange::Kind::Remove, "a", w.document().list().items[0], {}}});
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(actions(w.document().list()), (QByteArrayList{"B", "C"}));
        QVERIFY(w.document().list().items[0].checked());
        QVERIFY(w.document().list().items[1].checked());
    }

    // A list that cannot be saved keeps what came: the rows show it, the status says so, and the state
    // keeps it pending for the next run.
    void unsavedListKeepsTheServersChangesPending()
    {
        HeldWindow held;
        QTRY_COMPARE(held.engine->runs, 1);
        QVERIFY(QFile::remove(StandardListPath()) && QDir().mkpath(StandardListPath()));
        held.engine->answer({{SyncRowChange::Kind::Add, "uid-1", {}, item("From the phone")}});
        QCOMPARE(actions(held.window->document().list()), (QByteArrayList{"Buy milk", "From the phone"}));
        QVERIFY(held.window->document().isModified());
        QVERIFY(held.status().startsWith(QLatin1String("Sync failed at 10:00: the list could not be saved")));
        QCOMPARE(held.pending(), SyncItemState::Pending::Received);

        // Conflicts reach a hidden window's user as a notification.
        auto notes = std::make_shared<RecordingNotifier>();
        held.window->setNotifier(notes);
        QTest::keyClick(child<ReportView>(held.window.get(), "lstToDo"), Qt::Key_F5);
        QCOMPARE(held.engine->runs, 2);
        held.window->hide();
        held.engine->answer({}, 1);
        QCOMPARE(notes->shown,
                 QStringList{"Quillmar|1 items were changed here and on the server: both versions "
                             "are kept, the copies' remarks say so"});
    }

    // The real engine against Radicale, with the window's own secret store and no keyring: a server that
    // wants no password syncs all the same, and one saved says in the status line why it cannot be read.
    // The start-up run sends the standard list, F5 brings another client's item. F5 on an external list
    // never set up names the command; once `quillmar --sync` set it up, F5 syncs it with its own
    // collection into its own file. The history list is refused; a server gone is said so.
    void synchronizeCommandAgainstRadicale()
    {
        TempData data;
        QTemporaryDir store, lists;
        const QString radicale = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        QVERIFY2(!radicale.isEmpty(), "radicale is not installed");
        const int port = testutil::freePort();
        QProcess server;
        server.start(radicale, {"--config", "", "--storage-filesystem-folder=" + store.path(),
                                "--server-hosts=127.0.0.1:" + QString::number(port), "--auth-type=none"});
        QVERIFY(server.waitForStarted() && testutil::listening(port));
        const QString collection = QStringLiteral("http://127.0.0.1:%1/tester/tasks/").arg(port);
        const QString work = QStringLiteral("http://127.0.0.1:%1/tester/work/").arg(port);
        std::unique_ptr<SyncTransport> http = SyncModule::createTransport();
        QVERIFY2(http, "the module quillmar-sync was not built");
        auto send = [&](const QByteArray& method, const QString& url, const QByteArray& body) {
            const QByteArray type = method == "PUT" ? "text/calendar" : "application/xml";
            return http
                ->send({method,
                        QUrl(url),
                        {{"Authorization", "Basic dGVzdGVyOnNlY3JldA=="}, {"Content-Type", type}},
                        body})
                .status;
        };
        auto putToDo = [&](const QString& url, const QByteArray& summary) {
            return send(
                "PUT", url + "phone.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VTODO\r\nUID:phone-1\r\n"
                "DTSTAMP:20260101T000000Z\r\nSUMMARY:" +
                    summary + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        };
        const QByteArray make = "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" "
                                "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"/>";
        QCOMPARE(send("MKCALENDAR", collection, make), 201);
        QCOMPARE(send("MKCALENDAR", work, make), 201);
        data.writeIni(("[Sync]\nUrl=" + collection + "\nUser=tester\nInterval=0\n").toUtf8());
        QVERIFY(SaveListFile(list({"Buy milk", "Call Bob"}), StandardListPath()));

        TQuillmar w;
        w.show();
        w.startUp();
        auto* status = child<QLabel>(&w, "SyncStatus");
        const QString done =
            QStringLiteral("Synchronized at 10:00: %1 sent, %2 received, 0 deleted, 0 conflicts");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), done.arg(2).arg(0), 20000);
        QCOMPARE(putToDo(collection, "From the phone"), 201);
        QApplication::setActiveWindow(&w);
        auto f5 = [&] { QTest::keyClick(child<ReportView>(&w, "lstToDo"), Qt::Key_F5); };
        f5();
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), done.arg(0).arg(1), 20000);
        QCOMPARE(actions(load(StandardListPath())),
                 (QByteArrayList{"Buy milk", "Call Bob", "From the phone"}));
        SyncSettings withPassword = w.syncController().settings();
        withPassword.passwordInKeyring = true;
        w.syncController().takeSettings(withPassword);
        f5();
        QTRY_VERIFY(status->text().contains(
            "the password for " + collection +
            " is kept in the desktop's secret store (keyring), which cannot be used: no keyring answers"));
        withPassword.passwordInKeyring = false;
        w.syncController().takeSettings(withPassword);

        const QString other = lists.filePath("Other.tdx"), office = lists.filePath("Office.tdx");
        QVERIFY(SaveListFile(list({"Call the bank"}), other) && SaveListFile(list({"Order paper"}), office));
        w.handOver(other);
        QTRY_COMPARE(w.document().externalFileName(), other);
        f5();
        QVERIFY(
            status->text().contains(ShownPath(other) + " is not set up for sync: run quillmar --sync URL"));
        QProcess cli;
        cli.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QUILLMAR_SYNC_PASSWORD", "secret");
            return env;
        }());
        cli.start(qEnvironmentVariable("QUILLMAR_BIN"), {"--sync", work, "--user", "tester", office});
        QVERIFY(cli.waitForFinished(30000) && cli.exitCode() == 0);
        QCOMPARE(putToDo(work, "From the office"), 201);
        w.handOver(office);
        QTRY_COMPARE(w.document().externalFileName(), office);
        f5();
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), done.arg(0).arg(1), 20000);
        QCOMPARE(actions(load(office)), (QByteArrayList{"Order paper", "From the office"}));
        QVERIFY(!w.document().isModified());
        QCOMPARE(load(StandardListPath()).size(), 3);

        action(&w, "actLoadHistory")->trigger();
        f5();
        QVERIFY(status->text().endsWith(QLatin1String("the history list is never synchronized")));
        server.kill();
        server.waitForFinished();
        // The network's reason in the language table's words.
        action(&w, "OpenStandardToDo")->trigger();
        f5();
        QTRY_VERIFY_WITH_TIMEOUT(
            status->text().endsWith("Cannot reach the server at 127.0.0.1: the connection "
                                    "was refused (is the server running?)"),
            20000);
    }
};

QTEST_MAIN(SyncGuiTest)
#include "sync_gui_test.moc"
