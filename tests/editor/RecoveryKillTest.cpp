// The editor as a program of its own, offscreen, on a copy of the demo file:
// it paints (a test hook), is killed with SIGKILL at a chosen moment, is
// started again and recovers. The recovered tree must be byte for byte a
// state the painting went through, and no older than the last copy that
// reached the disk.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "EditorFixture.h"

using namespace fixture;

namespace {

class TEditorProcess {
public:
    QProcess Process;
    QStringList Lines;

    void Start(const QProcessEnvironment& env, const QStringList& arguments)
    {
        Process.setProcessEnvironment(env);
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.start(QStringLiteral(ORVEK_EDITOR), arguments);
        ASSERT_TRUE(Process.waitForStarted(10000));
    }

    // Reads lines until one makes done true; false after timeoutMs or when the program ends.
    bool WaitFor(const std::function<bool(const QString&)>& done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (Process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(Process.readLine()).trimmed();
                Lines << line;
                if (done(line))
                    return true;
            }
            if (clock.elapsed() > timeoutMs || Process.state() == QProcess::NotRunning)
                return false;
            Process.waitForReadyRead(50);
        }
    }

    // The number in the last line "word N", -1 for none.
    int Last(const QString& word) const
    {
        for (auto it = Lines.crbegin(); it != Lines.crend(); ++it)
            if (it->startsWith(word + ' '))
                return it->section(' ', 1, 1).toInt();
        return -1;
    }

    void Kill()
    {
        Process.kill();  // SIGKILL
        Process.waitForFinished(5000);
    }
};

int Number(const QString& line, const QString& word)
{
    return line.startsWith(word + ' ') ? line.section(' ', 1, 1).toInt() : -1;
}

// The runs' own settings, data and recovery folders in dir, offscreen.
QProcessEnvironment RunEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("ORVEK_TEST_SETTINGS", dir.filePath("OrvekResEdit.ini"));
    env.insert("ORVEK_TEST_RECOVERY_FOLDER", dir.filePath("data/recovery"));
    return env;
}

struct TMoment {
    const char* Name;
    QString Paint;  // strokes:period
    int PauseMs;
    int IntervalMs;
    int CopyDelayMs;
    // Reads the painting program's lines until the moment to kill it.
    std::function<bool(TEditorProcess&)> KillWhen;
    // Which painted states the recovered tree may be, given the lines read.
    std::function<std::pair<int, int>(const TEditorProcess&)> Allowed;
};

TEST(RecoveryKill, RecoversWhatWasPaintedWhereverTheKillFalls)
{
    const QString demo = QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath("demo.bin");
    // The settings file beside the build's editor is the user's (./run's):
    // the runs below record their files in settings of their own.
    const QString besideEditor = QFileInfo(QStringLiteral(ORVEK_EDITOR)).dir().filePath("OrvekResEdit.ini");
    const Bytes usersSettings = ReadFile(besideEditor);
    const std::vector<TMoment> moments = {
        {"painting has stopped and its copy is on disk", "3:60", 150, 1000, 0,
         [](TEditorProcess& p) { return p.WaitFor([](const QString& l) { return Number(l, "copied") == 3; }, 10000); },
         [](const TEditorProcess&) { return std::make_pair(3, 3); }},
        {"in the middle of painting, copies taken at the interval", "80:40", 400, 300, 0,
         [](TEditorProcess& p) {
             if (!p.WaitFor([](const QString& l) { return Number(l, "copied") >= 4; }, 10000))
                 return false;
             const int stroke = p.Last("stroke");
             return p.WaitFor([stroke](const QString& l) { return Number(l, "stroke") >= stroke + 3; }, 5000);
         },
         [](const TEditorProcess& p) { return std::make_pair(p.Last("copied"), p.Last("stroke") + 1); }},
        {"during the write of a copy", "12:40", 1000, 200, 4000,
         [](TEditorProcess& p) {
             // The first copy is written at once; the second stops halfway.
             if (!p.WaitFor([](const QString& l) { return Number(l, "copied") >= 1; }, 10000))
                 return false;
             const int copied = p.Last("copied");
             if (!p.WaitFor([copied](const QString& l) { return Number(l, "copying") > copied; }, 5000))
                 return false;
             // Well into the write, which waits halfway through for seconds.
             QThread::msleep(300);
             return p.Process.state() == QProcess::Running;
         },
         [](const TEditorProcess& p) { return std::make_pair(p.Last("copied"), p.Last("copied")); }},
    };

    for (const TMoment& m : moments) {
        SCOPED_TRACE(m.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath("demo.bin");
        ASSERT_TRUE(QFile::copy(demo, file));
        const QString states = dir.filePath("states");
        QDir().mkpath(states);
        QProcessEnvironment env = RunEnvironment(dir);
        env.insert("ORVEK_TEST_RECOVERY_PAUSE_MS", QString::number(m.PauseMs));
        env.insert("ORVEK_TEST_RECOVERY_INTERVAL_MS", QString::number(m.IntervalMs));

        TEditorProcess painting;
        QProcessEnvironment paintEnv = env;
        paintEnv.insert("ORVEK_TEST_PAINT", m.Paint + ":" + states);
        if (m.CopyDelayMs > 0)
            paintEnv.insert("ORVEK_TEST_COPY_DELAY_MS", QString::number(m.CopyDelayMs));
        painting.Start(paintEnv, {file});
        const bool reached = m.KillWhen(painting);
        painting.Kill();
        ASSERT_TRUE(reached) << painting.Lines.join('\n').toStdString();
        const std::pair<int, int> allowed = m.Allowed(painting);
        ASSERT_GE(allowed.first, 1);

        TEditorProcess recovering;
        QProcessEnvironment recoverEnv = env;
        recoverEnv.insert("ORVEK_TEST_ANSWER", "yes");
        recoverEnv.insert("ORVEK_TEST_DUMP", dir.filePath("recovered.bin"));
        recovering.Start(recoverEnv, {});
        ASSERT_TRUE(recovering.Process.waitForFinished(15000));
        recovering.WaitFor([](const QString&) { return false; }, 0);
        const QString all = recovering.Lines.join('\n');
        ASSERT_TRUE(recovering.Lines.contains("dumped " + file + " modified=1")) << all.toStdString();
        ASSERT_EQ(recovering.Lines.filter("question: Recover the unsaved changes of " + file + " from ").size(), 1)
            << all.toStdString();

        const Bytes recovered = ReadFile(dir.filePath("recovered.bin"));
        int match = -1;
        for (int k = allowed.first; k <= allowed.second && match < 0; ++k)
            if (ReadFile(QDir(states).filePath(QString("state-%1.bin").arg(k))) == recovered)
                match = k;
        EXPECT_GE(match, allowed.first) << "recovered none of states " << allowed.first << ".." << allowed.second;
        // The file itself was never touched.
        EXPECT_EQ(ReadFile(file), ReadFile(demo));
        const Bytes own = ReadFile(dir.filePath("OrvekResEdit.ini"));
        EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(own.data()), qsizetype(own.size()))
                        .contains(("File1=" + file).toUtf8()))
            << "the file opened is not in the runs' own recent files";
    }
    EXPECT_EQ(ReadFile(besideEditor), usersSettings) << besideEditor.toStdString() << " was changed";
}

// ./run FILE after a crash: the copy of FILE's changes is recovered, and FILE
// itself is not opened over them; another file named is opened only when the
// user chooses it over them (here the answer is No). Neither start asks
// about unsaved changes.
TEST(RecoveryKill, TheFileNamedAtStartGivesWayToTheRecoveredChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("demo.bin");
    const QString other = dir.filePath("other.bin");
    const QString demoFolder = QStringLiteral(ORVEK_DEMO_DIR);
    ASSERT_TRUE(QFile::copy(QDir(demoFolder).filePath("demo.bin"), file));
    ASSERT_TRUE(QFile::copy(QDir(demoFolder).filePath("demo-next.bin"), other));
    const QString states = dir.filePath("states");
    QDir().mkpath(states);
    QProcessEnvironment env = RunEnvironment(dir);
    env.insert("ORVEK_TEST_RECOVERY_PAUSE_MS", "100");

    TEditorProcess painting;
    QProcessEnvironment paintEnv = env;
    paintEnv.insert("ORVEK_TEST_PAINT", "2:60:" + states);
    painting.Start(paintEnv, {file});
    const bool copied = painting.WaitFor([](const QString& l) { return Number(l, "copied") == 2; }, 10000);
    painting.Kill();
    ASSERT_TRUE(copied) << painting.Lines.join('\n').toStdString();
    const Bytes painted = ReadFile(QDir(states).filePath("state-2.bin"));

    env.insert("ORVEK_TEST_ANSWER", "yes");
    env.insert("ORVEK_TEST_DUMP", dir.filePath("recovered.bin"));
    struct TStart {
        QString File;
        QStringList Questions;  // after the offer of the copy
        QString Panel;
    };
    const std::vector<TStart> starts = {
        {file, {}, "recovery panel: Recovered changes of demo.bin shown; the file was not opened again"},
        {other, {"question: Open " + QDir::toNativeSeparators(other) + " instead of the recovered changes ?"}, QString()},
    };
    for (const TStart& start : starts) {
        SCOPED_TRACE(start.File.toStdString());
        // Each run leaves its own copy of the recovered changes, as a kill would.
        TEditorProcess recovering;
        recovering.Start(env, {start.File});
        ASSERT_TRUE(recovering.Process.waitForFinished(15000));
        recovering.WaitFor([](const QString&) { return false; }, 0);
        const QString all = recovering.Lines.join('\n');
        const QStringList questions = recovering.Lines.filter(QRegularExpression("^question: "));
        ASSERT_FALSE(questions.isEmpty()) << all.toStdString();
        EXPECT_TRUE(questions[0].startsWith("question: Recover the unsaved changes of " + file + " from "));
        EXPECT_EQ(questions.mid(1), start.Questions) << all.toStdString();
        EXPECT_TRUE(recovering.Lines.contains("dumped " + file + " modified=1")) << all.toStdString();
        EXPECT_EQ(recovering.Lines.filter(QRegularExpression("^recovery panel: ")),
                  start.Panel.isEmpty() ? QStringList() : QStringList{start.Panel});
        EXPECT_EQ(ReadFile(dir.filePath("recovered.bin")), painted);
    }
    EXPECT_EQ(ReadFile(file), ReadFile(QDir(demoFolder).filePath("demo.bin")));
}

}  // namespace
