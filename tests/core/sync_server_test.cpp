// Runs quillmar --sync ($QUILLMAR_BIN) against real CalDAV servers (Radicale, Xandikos) started here on a
// free port with throw-away storage; another client's edits are plain HTTP. A missing server fails.
#include "exchange/sync/SyncModule.h"
#include "model/ListFile.h"

#include "LocalServer.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <csignal>
#include <sys/prctl.h>

namespace {
using testutil::freePort;
using testutil::listening;

enum class Server
{
    Radicale,
    Xandikos
};

// The item's id: its Action up to the first blank.
QByteArray idOf(QByteArrayView action)
{
    const qsizetype blank = action.indexOf(' ');
    return (blank < 0 ? action : action.first(blank)).toByteArray();
}

QByteArray toDo(const QByteArray& uid, const QByteArray& summary, const QByteArray& extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Client//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\n" + extra +
           "END:VTODO\r\nEND:VCALENDAR\r\n";
}

class SyncServerTest : public ::testing::TestWithParam<Server>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testutil::quillmarBin().isEmpty()) << "QUILLMAR_BIN does not name the built program";
        m_http = SyncModule::createTransport();
        ASSERT_TRUE(m_http) << "the module quillmar-sync was not built";
        m_http->setTimeout(10000);
        m_port = freePort();
        const QString store = m_dir.filePath(QStringLiteral("store"));
        const bool radicale = GetParam() == Server::Radicale;
        const QString program = QStandardPaths::findExecutable(radicale ? "radicale" : "xandikos");
        ASSERT_FALSE(program.isEmpty()) << (radicale ? "radicale" : "xandikos") << " is not installed";
        const QString port = QString::number(m_port);
        // A test that dies takes its server with it.
        for (QProcess* p : {&m_server, &m_proxy})
            p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start(program,
                       radicale ? QStringList{"--config", "", "--storage-filesystem-folder=" + store,
                                              "--server-hosts=127.0.0.1:" + port, "--auth-type=none"}
                                : QStringList{"-d", store, "-l", "127.0.0.1", "-p", port, "--autocreate"});
        ASSERT_TRUE(m_server.waitForStarted()) << qPrintable(program);
        ASSERT_TRUE(listening(m_port)) << m_server.readAllStandardError().constData();
        m_collection = "http://127.0.0.1:" + port + (radicale ? "/tester/tasks/" : "/user/calendars/tasks/");
        const QByteArray make =
            "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" "
            "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop><D:displayname>Tasks"
            "</D:displayname></D:prop></D:set></C:mkcalendar>";
        ASSERT_EQ(http("MKCALENDAR", m_collection, make).status, 201);
        qputenv("QUILLMAR_SYNC_PASSWORD", "secret");
    }
    void TearDown() override
    {
        for (QProcess* p : {&m_server, &m_proxy}) {
            p->kill();
            p->waitForFinished();
        }
    }

    SyncResponse http(const QByteArray& method, const QString& url, const QByteArray& body = {},
                      const QByteArray& ifMatch = {})
    {
        SyncRequest r{method, QUrl(url), {{"Authorization", "Basic dGVzdGVyOnNlY3JldA=="}}, body};
        if (!ifMatch.isEmpty())
            r.headers.append({"If-Match", ifMatch});
        if (!body.isEmpty())
            r.headers.append(
                {"Content-Type", QByteArray(method == "PUT" ? "text/calendar" : "application/xml")});
        return m_http->send(r);
    }
    QString folder(const QString& name)
    {
        const QString f = m_dir.filePath(name);
        QDir().mkpath(f);
        return f;
    }
    testutil::Outcome sync(const QString& name, const QString& url = {})
    {
        return testutil::runQuillmar(
            {"--data-dir", folder(name), "--sync", url.isEmpty() ? m_collection : url, "--user", "tester"});
    }
    ToDoList list(const QString& name)
    {
        ToDoList l;
        const QString path = folder(name) + "/ToDoX.tdo";
        if (QFileInfo::exists(path)) {
            EXPECT_TRUE(ReadListFile(path, true, l).ok);
        }
        return l;
    }
    void save(const QString& name, const ToDoList& l)
    {
        ASSERT_TRUE(SaveListFile(l, folder(name) + "/ToDoX.tdo").ok);
    }
    // The rows as comparable texts, in no particular order.
    std::multiset<std::string> rows(const QString& name)
    {
        std::multiset<std::string> out;
        for (const ToDoItem& i : list(name).items)
            out.insert(i.action().toByteArray().toStdString() + "|" + (i.checked() ? "1" : "0") + "|" +
                       i.value(ToDoItem::Priority).toByteArray().toStdString() + "|" +
                       i.value(ToDoItem::Remarks).toByteArray().toStdString());
        return out;
    }
    // What the server holds, as a data folder that syncs afresh receives it.
    std::multiset<std::string> serverRows()
    {
        const QString name = QStringLiteral("fresh%1").arg(++m_fresh);
        EXPECT_EQ(sync(name).status, 0);
        return rows(name);
    }
    ToDoItem* find(ToDoList& l, const QByteArray& action)
    {
        for (ToDoItem& i : l.items)
            if (i.action() == action)
                return &i;
        return nullptr;
    }

    QTemporaryDir m_dir;
    QProcess m_server, m_proxy;
    std::unique_ptr<SyncTransport> m_http;
    int m_port = 0, m_fresh = 0;
    QString m_collection;
};

TEST_P(SyncServerTest, TwoFoldersConvergeWithoutDuplicates)
{
    ToDoList a;
    for (const char* action : {"Buy milk", "Call Bob", "Pay rent"})
        a.items.push_back(ToDoItem::make(action));
    a.items[0].setValue(ToDoItem::Priority, "3");
    save("a", a);
    EXPECT_EQ(sync("a").out, "sent 3, received 0, deleted 0, conflicts 0\n");
    EXPECT_EQ(sync("b").out, "sent 0, received 3, deleted 0, conflicts 0\n");
    // Another program edits b's list file: one row changed, one checked, one deleted, one added.
    ToDoList b = list("b");
    find(b, "Buy milk")->setValue(ToDoItem::Remarks, "2 litres");
    find(b, "Call Bob")->setChecked(true);
    b.items.erase(b.items.begin() + (find(b, "Pay rent") - b.items.data()));
    b.items.push_back(ToDoItem::make("Water plants"));
    save("b", b);
    EXPECT_EQ(sync("b").out, "sent 3, received 0, deleted 1, conflicts 0\n");
    EXPECT_EQ(sync("a").out, "sent 0, received 3, deleted 1, conflicts 0\n");
    EXPECT_EQ(rows("a"), rows("b"));
    EXPECT_EQ(rows("a").size(), 3u);
    for (const char* name : {"a", "b"})
        EXPECT_EQ(sync(name).out, "sent 0, received 0, deleted 0, conflicts 0\n");
    EXPECT_EQ(serverRows(), rows("a"));
}

TEST_P(SyncServerTest, AnEmptiedOrMissingCollectionNeverEmptiesTheList)
{
    ToDoList a;
    for (const char* action : {"Buy milk", "Call Bob"})
        a.items.push_back(ToDoItem::make(action));
    save("a", a);
    ASSERT_EQ(sync("a").status, 0);
    const std::multiset<std::string> before = rows("a");
    // Another device resets the task list: deleted and made again, empty. The list is sent again.
    ASSERT_LT(http("DELETE", m_collection).status, 300);
    ASSERT_EQ(http("MKCALENDAR", m_collection, {}).status, 201);
    const testutil::Outcome reset = sync("a");
    EXPECT_EQ(reset.status, 0) << reset.err.constData();
    EXPECT_TRUE(reset.out.endsWith("sent 2, received 0, deleted 0, conflicts 0\n")) << reset.out.constData();
    EXPECT_EQ(rows("a"), before);
    EXPECT_EQ(serverRows(), before);
    // Made anew again and filled by another client first: what is missing there goes back, nothing here goes.
    ASSERT_LT(http("DELETE", m_collection).status, 300);
    ASSERT_EQ(http("MKCALENDAR", m_collection, {}).status, 201);
    ASSERT_EQ(http("PUT", m_collection + "w.ics", toDo("w", "Water plants")).status, 201);
    const QByteArray filled = sync("a").out;
    EXPECT_TRUE(filled.startsWith("The server no longer knew") &&
                filled.endsWith("sent 2, received 1, deleted 0, conflicts 0\n"))
        << filled.constData();
    const std::multiset<std::string> after = rows("a");
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(serverRows(), after);
    // A collection that is not there (deleted, or mistyped) is an error, never another collection.
    const testutil::Outcome missing = sync("a", m_collection.chopped(1) + "-gone/");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(rows("a"), after);
}

// A state that does not describe the list file would read its rows as deleted. Another list's (copied, or
// a link) is refused, one that moved with its list is taken; with an older copy of the list put back, the
// rows it lacks come back.
TEST_P(SyncServerTest, AStateNotOfThisListFileDeletesNothing)
{
    save("a", ToDoList());
    ASSERT_EQ(sync("a").status, 0);
    ToDoList c;
    c.items.push_back(ToDoItem::make("Call Bob"));
    save("c", c);
    const QString state = folder("a") + "/.ToDoX.tdo.sync", copy = folder("c") + "/.ToDoX.tdo.sync";
    for (bool link : {false, true}) {
        QFile::remove(copy);
        ASSERT_TRUE(link ? QFile::link(state, copy) : QFile::copy(state, copy));
        const testutil::Outcome refused = sync("c");
        EXPECT_TRUE(refused.status == 1 && refused.err.contains("Remove it to sync"))
            << refused.err.constData();
        EXPECT_EQ(rows("c").size(), 1u);
    }
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(sync("c").out, "sent 1, received 0, deleted 0, conflicts 0\n");
    ToDoList more = c;
    more.items.push_back(ToDoItem::make("Pay rent"));
    save("c", more);
    EXPECT_EQ(sync("c").out, "sent 1, received 0, deleted 0, conflicts 0\n");
    save("c", c);
    QFile file(folder("c") + "/ToDoX.tdo");
    ASSERT_TRUE(
        file.open(QIODevice::ReadOnly) &&
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    const QByteArray restored = sync("c").out;
    EXPECT_TRUE(restored.startsWith("The list file is older") &&
                restored.endsWith("sent 0, received 1, deleted 0, conflicts 0\n"))
        << restored.constData();
    EXPECT_EQ(rows("c").size(), 2u);
    EXPECT_EQ(serverRows(), rows("c"));
    // A folder moved with its state is the same list in a new place.
    ASSERT_TRUE(QDir(m_dir.path()).rename("c", "moved"));
    EXPECT_EQ(sync("moved").out, "sent 0, received 0, deleted 0, conflicts 0\n");
    EXPECT_EQ(serverRows(), rows("moved"));
}

TEST_P(SyncServerTest, OtherClientsEditsArriveAndTheirPropertiesSurvive)
{
    const QString href = m_collection + "other-1.ics";
    const QByteArray theirs = "RRULE:FREQ=WEEKLY\r\nRELATED-TO:parent-1\r\nX-OTHER-CLIENT:keep me\r\n"
                              "CATEGORIES:home,garden\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:a\r\n"
                              "TRIGGER;VALUE=DATE-TIME:20300101T090000Z\r\nEND:VALARM\r\nBEGIN:VALARM\r\n"
                              "ACTION:AUDIO\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\n";
    ASSERT_EQ(http("PUT", href, toDo("other-1", "Mow lawn", theirs)).status, 201);
    ASSERT_EQ(http("PUT", m_collection + "other-2.ics", toDo("other-2", "Müller anrufen")).status, 201);
    // The first list of a new data folder came from the sync: later runs read it as it was written.
    EXPECT_EQ(sync("a").status, 0);
    EXPECT_TRUE(testutil::runQuillmar({"--data-dir", folder("a"), "--print"}).out.contains("Müller anrufen"));
    ASSERT_EQ(http("DELETE", m_collection + "other-2.ics").status / 100, 2);
    EXPECT_EQ(sync("a").out, "sent 0, received 0, deleted 1, conflicts 0\n");
    ToDoList a = list("a");
    ToDoItem* mow = find(a, "Mow lawn");
    ASSERT_TRUE(mow);
    EXPECT_EQ(mow->valueText(ToDoItem::ProjectName), "home, garden");
    mow->setAction("Mow lawn twice");
    mow->setValue(ToDoItem::Priority, "9");
    // Values the mapping cannot carry, which a change of another field there must leave alone.
    mow->setValue(ToDoItem::DateIn, "someday");
    mow->setValue(ToDoItem::Target, "soon");
    mow->setValue(ToDoItem::AlarmTime, "09:30");
    mow->setValue(ToDoItem::FileLocation, "/home/me/lawn.txt");
    ToDoItem renamed = *mow;
    renamed.setAction("Mow lawn now");
    save("a", a);
    EXPECT_EQ(sync("a").out, "sent 1, received 0, deleted 0, conflicts 0\n");
    SyncResponse got = http("GET", href);
    const QByteArray text = got.body.replace("\r\n ", "");
    for (const char* kept :
         {"RRULE:FREQ=WEEKLY", "RELATED-TO:parent-1", "X-OTHER-CLIENT:keep me", "CATEGORIES:home", "garden",
          "ACTION:AUDIO", "SUMMARY:Mow lawn twice", "PRIORITY:1"})
        EXPECT_TRUE(text.contains(kept)) << kept << " missing from\n" << text.constData();
    EXPECT_EQ(text.count("BEGIN:VALARM"), 2);

    QByteArray edited = text;
    edited.replace("SUMMARY:Mow lawn twice", "SUMMARY:Mow lawn now");
    ASSERT_EQ(http("PUT", href, edited, got.header("ETag")).status / 100, 2);
    EXPECT_EQ(sync("a").out, "sent 0, received 1, deleted 0, conflicts 0\n");
    a = list("a");
    ASSERT_TRUE(find(a, "Mow lawn now"));
    EXPECT_EQ(find(a, "Mow lawn now")->record(), renamed.record());
    ASSERT_EQ(http("DELETE", href).status / 100, 2);
    EXPECT_EQ(sync("a").out, "sent 0, received 0, deleted 1, conflicts 0\n");
    EXPECT_TRUE(list("a").items.empty());
}

TEST_P(SyncServerTest, ConflictRulesKeepEveryChangedVersion)
{
    for (const char* uid : {"both", "herechanged", "heredeleted", "untouched"})
        ASSERT_EQ(http("PUT", m_collection + uid + ".ics", toDo(uid, uid)).status, 201);
    EXPECT_EQ(sync("a").status, 0);
    ToDoList a = list("a");
    find(a, "both")->setValue(ToDoItem::Remarks, "mine");
    find(a, "herechanged")->setValue(ToDoItem::Remarks, "mine");
    std::erase_if(a.items,
                  [](const ToDoItem& i) { return i.action() == "heredeleted" || i.action() == "untouched"; });
    save("a", a);
    for (const char* uid : {"both", "heredeleted"}) {
        const SyncResponse got = http("GET", m_collection + uid + ".ics");
        ASSERT_EQ(
            http("PUT", m_collection + uid + ".ics", toDo(uid, uid, "PRIORITY:1\r\n"), got.header("ETag"))
                    .status /
                100,
            2);
    }
    ASSERT_EQ(http("DELETE", m_collection + "herechanged.ics").status / 100, 2);

    const testutil::Outcome o = sync("a");
    EXPECT_EQ(o.status, 0) << o.err.constData();
    EXPECT_TRUE(o.out.endsWith("conflicts 1\n")) << o.out.constData();
    const std::multiset<std::string> expected{"both|0|9|", "both|0||mine (copy)", "herechanged|0||mine",
                                              "heredeleted|0|9|"};
    std::multiset<std::string> got;
    for (const std::string& row : rows("a"))
        got.insert(row.find("[Conflict copy") != row.npos ? row.substr(0, row.find("\r\n")) + " (copy)"
                                                          : row);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(serverRows(), rows("a"));
    EXPECT_EQ(http("GET", m_collection + "untouched.ics").status, 404);
}

TEST_P(SyncServerTest, ServerFaultsLoseNothingAndTheNextSyncRecovers)
{
    const int proxyPort = freePort();
    const QString control = m_dir.filePath("faults");
    m_proxy.start("python3", {QStringLiteral(QUILLMAR_TEST_SOURCE_DIR "/sync_fault_proxy.py"),
                              QString::number(proxyPort), QString::number(m_port), control});
    ASSERT_TRUE(listening(proxyPort));
    const QString viaProxy =
        QString(m_collection).replace(QString::number(m_port), QString::number(proxyPort));
    qputenv("QUILLMAR_SYNC_TIMEOUT", "2");
    int n = 0;
    // A dropped connection is tried again by the network layer: dropped three times, it fails the run.
    for (const char* fault : {"PUT 500 1", "PUT drop 3", "PUT stall 1", "PUT 412 1", "REPORT 500 2",
                              "REPORT drop 3", "DELETE 500 1", "DELETE drop 3", "PROPFIND 500 2"}) {
        SCOPED_TRACE(fault);
        // A new row and a changed one, and a deleted one for the faults of DELETE.
        ToDoList a = list("a");
        if (QByteArray(fault).startsWith("DELETE"))
            a.items.erase(a.items.begin() + 1);
        else
            a.items.push_back(ToDoItem::make(QByteArray("item ") + QByteArray::number(++n)));
        if (a.size() > 1)
            a.items.front().setValue(ToDoItem::Remarks, fault);
        save("a", a);
        const auto before = rows("a");
        testutil::writeAll(control, QByteArray(fault) + "\n");
        const testutil::Outcome failed = sync("a", viaProxy);
        if (!QByteArray(fault).contains("412")) {
            EXPECT_EQ(failed.status, 1) << failed.out.constData();
        }
        // A server that fails is said to, not taken for no server at all.
        if (QByteArray(fault).contains("500")) {
            EXPECT_TRUE(failed.err.contains("500")) << failed.err.constData();
        }
        EXPECT_EQ(rows("a"), before);
        const testutil::Outcome again = sync("a", viaProxy);
        EXPECT_EQ(again.status, 0) << again.err.constData();
        EXPECT_EQ(rows("a"), before);
        EXPECT_EQ(serverRows(), before);
    }
    qunsetenv("QUILLMAR_SYNC_TIMEOUT");
}

TEST_P(SyncServerTest, RandomEditsSyncsAndCrashesEndConverged)
{
    // Each sequence on a collection and folders of its own. QUILLMAR_SYNC_SEED tries another sequence,
    // QUILLMAR_SYNC_STEPS a longer one; the fixed ones are short, then two that once ended unconverged.
    std::vector<std::pair<quint32, int>> runs{
        {GetParam() == Server::Radicale ? 7 : 11, 40}, {62, 100}, {67, 100}};
    if (qEnvironmentVariableIsSet("QUILLMAR_SYNC_SEED"))
        runs = {{quint32(qEnvironmentVariableIntValue("QUILLMAR_SYNC_SEED")),
                 qEnvironmentVariableIsSet("QUILLMAR_SYNC_STEPS")
                     ? qEnvironmentVariableIntValue("QUILLMAR_SYNC_STEPS")
                     : 100}};
    const QString first = m_collection;
    for (const auto& [seed, steps] : runs) {
        SCOPED_TRACE(seed);
        m_collection = first.chopped(1) + QString::number(seed) + "/";
        ASSERT_EQ(http("MKCALENDAR", m_collection, {}).status, 201);
        const QString a = QStringLiteral("a%1").arg(seed), b = QStringLiteral("b%1").arg(seed);
        QRandomGenerator random(seed);
        std::set<QByteArray> created, deleted;
        std::map<QByteArray, QByteArray> theirs; // the other client's items: id -> href
        int next = 0;
        const auto editFolder = [&](const QString& name) {
            ToDoList l = list(name);
            const int op = random.bounded(4);
            if (op == 0 || l.isEmpty()) {
                const QByteArray id = "item-" + QByteArray::number(++next);
                created.insert(id);
                l.items.push_back(ToDoItem::make(id));
            } else {
                ToDoItem& row = l.items[size_t(random.bounded(l.size()))];
                if (op == 1)
                    row.setValue(ToDoItem::Priority, QByteArray::number(random.bounded(1, 10)));
                else if (op == 2)
                    row.setChecked(!row.checked());
                else if (!row.value(ToDoItem::Remarks).contains("Conflict copy")) {
                    deleted.insert(idOf(row.action()));
                    l.items.erase(l.items.begin() + (&row - l.items.data()));
                }
            }
            save(name, l);
        };
        const auto editServer = [&] {
            if (theirs.empty() || random.bounded(2)) {
                const QByteArray id = "item-" + QByteArray::number(++next);
                created.insert(id);
                theirs[id] = (m_collection + id + ".ics").toUtf8();
                EXPECT_EQ(http("PUT", theirs[id], toDo(id, id)).status, 201);
                return;
            }
            auto it = theirs.begin();
            std::advance(it, random.bounded(int(theirs.size())));
            const SyncResponse got = http("GET", it->second);
            if (got.status == 404 || random.bounded(2)) {
                deleted.insert(it->first);
                http("DELETE", it->second, {}, got.header("ETag"));
                theirs.erase(it);
            } else {
                http("PUT", it->second, toDo(it->first, it->first + " (edited)"), got.header("ETag"));
            }
        };
        for (int step = 0; step < steps; ++step) {
            const QString name = random.bounded(2) ? a : b;
            switch (random.bounded(4)) {
            case 0:
                editFolder(name);
                break;
            case 1:
                editServer();
                break;
            default:
                // Now and then the run dies at one of its steps, as a killed program would.
                if (random.bounded(3) == 0)
                    qputenv("QUILLMAR_CRASH_AT", QByteArray::number(random.bounded(1, 11)));
                sync(name);
                qunsetenv("QUILLMAR_CRASH_AT");
            }
        }
        for (const QString& name : {a, b, a})
            EXPECT_EQ(sync(name).status, 0);
        EXPECT_EQ(rows(a), rows(b));
        EXPECT_EQ(serverRows(), rows(a));
        // Against the reference: every item never deleted is there once (conflict copies aside), and nothing
        // else is.
        std::map<QByteArray, int> seen;
        for (const ToDoItem& row : list(a).items) {
            const QByteArray id = idOf(row.action());
            EXPECT_TRUE(created.count(id)) << id.constData();
            if (!row.value(ToDoItem::Remarks).contains("Conflict copy")) {
                EXPECT_EQ(++seen[id], 1) << id.constData() << " duplicated";
            }
        }
        for (const QByteArray& id : created)
            if (!deleted.count(id)) {
                EXPECT_EQ(seen[id], 1) << id.constData() << " lost";
            }
    }
}

// Qt Network comes with the sync module only: a start that syncs nothing does not load it.
TEST(SyncModuleTest, ProgramDoesNotLinkQtNetwork)
{
    ASSERT_FALSE(testutil::quillmarBin().isEmpty());
    QProcess readelf;
    readelf.start("readelf", {"-d", testutil::quillmarBin()});
    ASSERT_TRUE(readelf.waitForFinished());
    const QByteArray needed = readelf.readAllStandardOutput();
    EXPECT_TRUE(needed.contains("libQt6Core")) << needed.constData();
    EXPECT_FALSE(needed.contains("libQt6Network"));
}

// HTTPS with a certificate that fails the checks: refused until the user chose to trust that one.
TEST(SyncCertificateTest, AnUntrustedCertificateNeedsTheUsersChoice)
{
    ASSERT_FALSE(testutil::quillmarBin().isEmpty());
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished() && openssl.exitCode() == 0);
    QProcess fingerprint;
    fingerprint.start("openssl", {"x509", "-noout", "-fingerprint", "-sha256", "-in", cert});
    ASSERT_TRUE(fingerprint.waitForFinished());
    const QByteArray sha256 =
        fingerprint.readAllStandardOutput().split('=').value(1).trimmed().replace(":", "").toLower();
    const int port = freePort();
    QProcess server;
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server.start(QStandardPaths::findExecutable("radicale"),
                 {"--config", "", "--storage-filesystem-folder=" + dir.filePath("store"),
                  "--server-hosts=127.0.0.1:" + QString::number(port), "--auth-type=none", "--server-ssl",
                  "--server-certificate", cert, "--server-key", key});
    ASSERT_TRUE(server.waitForStarted() && listening(port));
    const QString url = QStringLiteral("https://127.0.0.1:%1/tester/tasks/").arg(port);
    std::unique_ptr<SyncTransport> http = SyncModule::createTransport();
    const SyncRequest make{"MKCALENDAR", QUrl(url), {{"Authorization", "Basic dGVzdGVyOnNlY3JldA=="}}, {}};
    EXPECT_FALSE(http->send(make).untrustedCertificate.isEmpty());
    http->setTrustedCertificate(QByteArray::fromHex(sha256));
    ASSERT_EQ(http->send(make).status, 201);

    const QString data = dir.filePath("data");
    QDir().mkpath(data);
    qputenv("QUILLMAR_SYNC_PASSWORD", "secret");
    const testutil::Outcome refused =
        testutil::runQuillmar({"--data-dir", data, "--sync", url, "--user", "tester"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("not trusted: it is self-signed")) << refused.err.constData();
    // The choice made in the window's settings.
    testutil::writeAll(data + "/Quillmar.ini",
                       "[Sync]\r\nUrl=" + url.toUtf8() + "\r\nTrustedCertificate=" + sha256 + "\r\n");
    const testutil::Outcome trusted =
        testutil::runQuillmar({"--data-dir", data, "--sync", url, "--user", "tester"});
    EXPECT_EQ(trusted.status, 0) << trusted.err.constData();
    server.kill();
    server.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncServerTest, ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const auto& info) {
                             return info.param == Server::Radicale ? "Radicale" : "Xandikos";
                         });
} // namespace

int main(int argc, char** argv)
{
    // The network module's transport runs an event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
