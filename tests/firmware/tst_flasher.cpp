// The external flasher TFlasher against a stand-in esptool (fake_esptool.py)
// that records each call and prints what the test asks: argument lists per
// tool version, file names, judging of a run, missing pieces, progress and
// Cancel().

#include "FlasherTestUtil.h"
#include "UFlasher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

// Drives TFlasher's Erase and Write against a fake esptool that TFlasherFixture installs. The fake
// records each call's arguments, working folder and process id, and prints whatever output the
// environment variables set by SetTool and F->Env ask for. Each test gets a fresh fixture from
// init(), with PATH pointed at an empty folder. It then runs a flasher and compares three things:
// the TFlashResult, the fixture's recorded calls, and what an attached TFlashRecorder saw (log
// groups, progress percentages, file names and threads). The helpers below build the exact
// argument lists and failure lines expected, so any change in TFlasher's wording or argument order
// must be matched there.
Q_DECLARE_METATYPE(TFlashEnd)

namespace {

// Port passed to every Erase and Write here; the port rows in judging_data embed the same name in
// their tool output, so changing it means changing those texts too.
const QString PORT = u"COM3"_s;

// Expected erase arguments: the long --port option, the port, then the version-dependent command,
// erase_flash for v3 and v4 but erase-flash for v5.
QStringList EraseArgs(const QString &command)
{
    return {u"--port"_s, PORT, command};
}

// Expected write arguments: short -p and -b options, 460800 baud, flash frequency and mode, the
// given size, then address/file pairs in the order the flasher emits them. The pairs are boot
// loader, image (default Firmwares/fw.bin), init data and three blank sectors, all relative to the
// tool's working folder.
QStringList WriteArgs(const QString &command, const QString &size, const QString &image = u"Firmwares/fw.bin"_s)
{
    return {u"-p"_s, PORT, u"-b"_s, u"460800"_s, command, u"-ff"_s, u"40m"_s, u"-fm"_s, u"qio"_s, u"-fs"_s, size,
            u"0x00000"_s, u"Firmwares/boot_v1.7.bin"_s,
            u"0x01000"_s, image,
            u"0xFC000"_s, u"Firmwares/esp_init_data_default.bin"_s,
            u"0xFB000"_s, u"Firmwares/blank.bin"_s,
            u"0xFE000"_s, u"Firmwares/blank.bin"_s,
            u"0x7E000"_s, u"Firmwares/blank.bin"_s};
}

// Flattens recorded calls to their argument lists, so a whole call sequence, version probes
// included, compares in one QCOMPARE.
QList<QStringList> ArgsOf(const QList<TToolCall> &calls)
{
    QList<QStringList> all;
    for (const TToolCall &call : calls)
        all << call.Args;
    return all;
}

// Compares folders by canonical path so symlinked folders still match; canonicalFilePath gives an
// empty string for a path that does not exist.
QString Canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Tool-missing line as the flasher reports it, naming the tool by the relative path
// ESP8266/esptool rather than an absolute one.
QString ToolMissingLine()
{
    return ZFlashTexts::ToolMissing().arg(u"ESP8266/esptool"_s);
}

// Wraps a cause in the erase-failure text, which is the form of the last log line of every failed
// erase in these tests.
QString EraseFailed(const QString &cause)
{
    return ZFlashTexts::EraseFailed().arg(cause);
}

// Wraps a cause in the write-failure text, the last log line of every failed write here.
QString WriteFailed(const QString &cause)
{
    return ZFlashTexts::WriteFailed().arg(cause);
}

// Sizes of the fixture's pieces of a write (TFlasherFixture), and the whole
// progress once done bytes of them are written.
constexpr qint64 BOOT_BYTES = 3856;
constexpr qint64 FW_BYTES = 300000;
// Boot loader, image, 128 bytes and three blank sectors; with a BLANK_SIZE of 4096, as
// blankImageInstalled expects, that is 3856 + 300000 + 128 + 12288 = 316272 bytes.
constexpr qint64 WRITE_BYTES = BOOT_BYTES + FW_BYTES + 128 + 3 * TFlasher::BLANK_SIZE;
// The int conversion truncates: Whole(3856) is 385600 / 316272 = 1.22, giving 1, and
// Whole(BOOT_BYTES + FW_BYTES) is 96.07, giving 96.
int Whole(double done)
{
    return int(done * 100 / double(WRITE_BYTES));
}

} // namespace

// Each slot runs between init() and cleanup() with its own fixture; data-driven slots take their
// rows from the matching _data slot.
class TestFlasher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void argumentListsPerToolVersion_data();
    void argumentListsPerToolVersion();
    void toolFoundOnPath_data();
    void toolFoundOnPath();
    void fileNameReachesToolAsOneArgument_data();
    void fileNameReachesToolAsOneArgument();
    void badFileNameRefusedBeforeAnythingRuns_data();
    void badFileNameRefusedBeforeAnythingRuns();
    void noPortRunsNothing();
    void sizesCheckedBeforeTheToolRuns_data();
    void sizesCheckedBeforeTheToolRuns();
    void hungToolEndsAtTheTimeLimit();
    void judging_data();
    void judging();
    void toolThatCannotStart_data();
    void toolThatCannotStart();
    void missingPiecesReportedByName_data();
    void missingPiecesReportedByName();
    void blankImageInstalled_data();
    void blankImageInstalled();
    void blankImageThatCannotBeWritten();
    void progressOf_data();
    void progressOf();
    void progressFromRun_data();
    void progressFromRun();
    void longOutputWholeAndInOrderOnWorkerThread();
    void cancelKillsRunningTool();
    void cancelAsTheToolEndsStillFails();

private:
    // Fake tool of the given version ("" = no version command) and output.
    void SetTool(const QString &version, const QString &output = {}, int exitCode = 0);

    // Owns the tool folder, its environment (Env) and the record of tool calls; it is recreated
    // per test, so calls from one test never show in another.
    std::unique_ptr<TFlasherFixture> F;
    // Empty folder put first on PATH; it is kept alive until cleanup so PATH never names a deleted
    // folder during a test.
    std::unique_ptr<QTemporaryDir> FEmptyPath;
};

void TestFlasher::initTestCase()
{
    // Turns off the flasher's info logging only; its warnings still pass and are matched with
    // ignoreMessage where a test expects them.
    QLoggingCategory::setFilterRules(u"zentrik.firmware.flasher.info=false"_s);
}

void TestFlasher::init()
{
    F = std::make_unique<TFlasherFixture>();
    // Every test relies on the installed fake tool, so a failed install fails the test here
    // instead of producing misleading results later.
    QVERIFY(F->InstallTool());
    // No esptool of the machine may stand in for a missing one.
    FEmptyPath = std::make_unique<QTemporaryDir>();
    F->Env.Set("PATH", FEmptyPath->path());
}

void TestFlasher::cleanup()
{
    F.reset();
    FEmptyPath.reset();
}

// Output and exit code are always set, overwriting values from an earlier call in the same test.
// An empty version removes the version variable, so the fake answers no version query.
void TestFlasher::SetTool(const QString &version, const QString &output, int exitCode)
{
    if (version.isEmpty())
        F->Env.Unset("FAKE_ESPTOOL_VERSION");
    else
        F->Env.Set("FAKE_ESPTOOL_VERSION", version);
    F->Env.Set("FAKE_ESPTOOL_OUTPUT", output);
    F->Env.Set("FAKE_ESPTOOL_EXIT", QString::number(exitCode));
}

// Each row gives the banner the fake prints, the major version the flasher should derive, the
// probes expected before real calls, and the exact erase and write arguments.
void TestFlasher::argumentListsPerToolVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("major");
    QTest::addColumn<QList<QStringList>>("probes");
    QTest::addColumn<QStringList>("erase");
    QTest::addColumn<QStringList>("write");

    // A recognised banner needs only the single version probe.
    const QList<QStringList> asked{{u"version"_s}};
    QTest::newRow("v3") << u"esptool.py v3.3"_s << 3 << asked << EraseArgs(u"erase_flash"_s)
                        << WriteArgs(u"write_flash"_s, u"8m"_s);
    QTest::newRow("v4") << u"esptool.py v4.7.0"_s << 4 << asked << EraseArgs(u"erase_flash"_s)
                        << WriteArgs(u"write_flash"_s, u"1MB"_s);
    QTest::newRow("v5") << u"esptool v5.0.0"_s << 5 << asked << EraseArgs(u"erase-flash"_s)
                        << WriteArgs(u"write-flash"_s, u"1MB"_s);
    // With no banner the flasher tries version, then --version, then falls back to major 0, which
    // takes the v3 form: underscore commands and size 8m.
    QTest::newRow("unknown: classic") << QString() << 0 << QList<QStringList>{{u"version"_s}, {u"--version"_s}}
                                      << EraseArgs(u"erase_flash"_s) << WriteArgs(u"write_flash"_s, u"8m"_s);
}

// Each tool path is asked its version once for the life of the process,
// whichever flasher object runs it.
void TestFlasher::argumentListsPerToolVersion()
{
    QFETCH(QString, version);
    QFETCH(int, major);
    QFETCH(QList<QStringList>, probes);
    QFETCH(QStringList, erase);
    QFETCH(QStringList, write);

    // The static builders are checked first, so a mismatch points at argument building rather than
    // at version detection.
    QCOMPARE(TFlasher::EraseArguments(PORT, major), erase);
    QCOMPARE(TFlasher::WriteArguments(PORT, u"fw.bin"_s, major), write);

    SetTool(version, u"Hash of data verified.\n"_s);
    TFlashResult erased;
    TFlashResult written;
    {
        // Two separate flasher objects; the single probe expected below shows that the second
        // reuses the version the first one found.
        TFlasher flasher(F->Path());
        erased = flasher.Erase(PORT);
    }
    {
        TFlasher flasher(F->Path());
        written = flasher.Write(PORT, u"fw.bin"_s);
    }
    QVERIFY(erased.Succeeded);
    QVERIFY(written.Succeeded);
    QCOMPARE(erased.Arguments, erase);
    QCOMPARE(written.Arguments, write);

    const QList<TToolCall> calls = F->Calls();
    // Probes, then erase, then write; any extra probe from the second flasher would break this
    // comparison.
    QCOMPARE(ArgsOf(calls), QList<QStringList>(probes) << erase << write);
    // Every call, probes included, must run in the fixture folder, because the write arguments
    // name the pieces relative to it.
    for (const TToolCall &call : calls)
        QCOMPARE(Canonical(call.Cwd), Canonical(F->Path()));
}

void TestFlasher::toolFoundOnPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("esptool") << u"esptool"_s;
    QTest::newRow("esptool.py") << u"esptool.py"_s;
}

void TestFlasher::toolFoundOnPath()
{
    QFETCH(QString, name);
    // Removing the fixture's own tool forces FindTool to search PATH.
    QVERIFY(QFile::remove(F->ToolPath()));
    QTemporaryDir bin;
    QVERIFY(TFlasherFixture::InstallStandIn(bin.path(), name));
    // Colon-separated PATH: the empty folder comes first and holds nothing, so the lookup must go
    // on to bin.
    F->Env.Set("PATH", FEmptyPath->path() + u":"_s + bin.path());
    SetTool(u"esptool.py v4.7.0"_s);

    // The PATH hit is returned under the row's name, esptool or esptool.py.
    QCOMPARE(Canonical(TFlasher::FindTool(F->Path())), Canonical(QDir(bin.path()).filePath(name)));
    TFlasher flasher(F->Path());
    QVERIFY(flasher.Erase(PORT).Succeeded);
    QCOMPARE(ArgsOf(F->Calls()), (QList<QStringList>{{u"version"_s}, EraseArgs(u"erase_flash"_s)}));
    // A tool found on PATH is still run from the fixture folder.
    QCOMPARE(Canonical(F->Calls().constLast().Cwd), Canonical(F->Path()));
}

void TestFlasher::fileNameReachesToolAsOneArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << u"fw v1 final .bin"_s;
    // Shell syntax that would create files named pwned or out if the name ever went through a
    // shell; both are checked for after the run.
    QTest::newRow("shell syntax") << u"fw $(touch pwned) `touch pwned`; touch pwned & | > out <in.bin"_s;
    QTest::newRow("quotes and globs") << u"fw'\"*?[a].bin"_s;
    QTest::newRow("cmd syntax") << u"fw%PATH%^&!.bin"_s;
    // A leading dash that could be read as an option; it stays harmless only as part of the
    // Firmwares/ path.
    QTest::newRow("leading dash") << u"-fw.bin"_s;
    // A %1 marker that a QString::arg applied after inserting the name would replace.
    QTest::newRow("Qt arg marker") << u"fw%1.bin"_s;
}

void TestFlasher::fileNameReachesToolAsOneArgument()
{
    QFETCH(QString, name);
    // The image must exist under Firmwares/, or the write would stop before the tool runs.
    QVERIFY(F->WriteFile(u"Firmwares/"_s + name, "image"));
    SetTool(u"esptool.py v4.7.0"_s);

    TFlasher flasher(F->Path());
    const TFlashResult result = flasher.Write(PORT, name);
    QVERIFY(result.Succeeded);
    // The name arrives unchanged, joined to Firmwares/ as a single list element.
    const QStringList expected = WriteArgs(u"write_flash"_s, u"1MB"_s, u"Firmwares/"_s + name);
    QCOMPARE(result.Arguments, expected);
    QCOMPARE(F->Calls().constLast().Args, expected);
    // No trace of the shell syntax may appear in the tool folder.
    QVERIFY(!QFile::exists(QDir(F->Path()).filePath(u"pwned"_s)));
    QVERIFY(!QFile::exists(QDir(F->Path()).filePath(u"out"_s)));
}

void TestFlasher::badFileNameRefusedBeforeAnythingRuns_data()
{
    QTest::addColumn<QString>("name");
    // Names that would leave Firmwares/, name a folder, or name nothing at all.
    QTest::newRow("parent folder") << u"../x.bin"_s;
    QTest::newRow("subfolder") << u"a/b.bin"_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("backslash") << u"..\\x.bin"_s;
    QTest::newRow("absolute") << u"/etc/hostname"_s;
    // The SDK's own pieces are written elsewhere; none is the firmware.
    QTest::newRow("boot loader's name") << u"boot_v1.7.bin"_s;
    // The init data's name in capitals is still refused, so this match ignores case.
    QTest::newRow("init data's name, other case") << u"ESP_INIT_DATA_DEFAULT.BIN"_s;
    QTest::newRow("blank sector's name") << u"blank.bin"_s;
}

void TestFlasher::badFileNameRefusedBeforeAnythingRuns()
{
    QFETCH(QString, name);
    // Files that a name taken as a path would reach.
    QVERIFY(F->WriteFile(u"x.bin"_s, "image"));
    QVERIFY(QDir(F->Path()).mkpath(u"Firmwares/a"_s));
    QVERIFY(F->WriteFile(u"Firmwares/a/b.bin"_s, "image"));
    SetTool(u"esptool.py v4.7.0"_s);

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    const TFlashResult result = flasher.Write(PORT, name);
    // The refusal comes before the version probe, so the result is NOT_RUN with no arguments
    // built.
    QVERIFY(!result.Succeeded);
    QCOMPARE(result.End, FLASH_END_NOT_RUN);
    QVERIFY(result.Arguments.isEmpty());
    QVERIFY(F->Calls().isEmpty()); // not even the version query
    // The log is one group holding one line: the write failure, naming the refused name exactly as
    // given.
    QCOMPARE(recorder.Steps(), QList<QStringList>{{WriteFailed(ZFlashTexts::BadFileName().arg(name))}});
}

void TestFlasher::sizesCheckedBeforeTheToolRuns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("problem"); // empty: the write runs

    const qint64 room = TFlasher::MAX_IMAGE_BYTES;
    // 0x7D000 is 0x7E000 − 0x01000: the room from the image's address up to the blank sector at
    // 0x7E000, 512000 bytes.
    QCOMPARE(room, qint64(0x7D000));
    // Expected too-large text: file name, size, limit, then the piece's start address and the
    // address it would run into.
    const auto tooLarge = [](const QString &name, qint64 size, qint64 limit, const char *from, const char *to) {
        return ZFlashTexts::TooLarge().arg(name).arg(size).arg(limit).arg(QLatin1String(from), QLatin1String(to));
    };
    // Exactly the room is accepted, so only a size above the limit is refused.
    QTest::newRow("image filling its room") << u"Firmwares/fw.bin"_s << room << QString();
    QTest::newRow("image one byte into the blank sector")
        << u"Firmwares/fw.bin"_s << room + 1 << tooLarge(u"fw.bin"_s, room + 1, room, "0x01000", "0x7E000");
    QTest::newRow("image of 4 MiB")
        << u"Firmwares/fw.bin"_s << qint64(4 << 20) << tooLarge(u"fw.bin"_s, 4 << 20, room, "0x01000", "0x7E000");
    // The boot loader has 4096 bytes, 0x01000 − 0x00000, before the image begins.
    QTest::newRow("boot loader into the image")
        << u"Firmwares/boot_v1.7.bin"_s << qint64(4097) << tooLarge(u"boot_v1.7.bin"_s, 4097, 4096, "0x00000", "0x01000");
    // Init data has 8192 bytes, 0xFE000 − 0xFC000, before the blank sector at 0xFE000.
    QTest::newRow("init data into the blank sector")
        << u"Firmwares/esp_init_data_default.bin"_s << qint64(8193)
        << tooLarge(u"esp_init_data_default.bin"_s, 8193, 8192, "0xFC000", "0xFE000");
}

// An image that would run into the next piece is refused with the reason
// before the tool starts: neither the tool's own overlap check (in English)
// nor a tool without one (which would write over the image's end) is relied on.
void TestFlasher::sizesCheckedBeforeTheToolRuns()
{
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(QString, problem);
    // Only the row's piece is rewritten at the given size; the fixture's other pieces stay as
    // installed.
    QVERIFY(F->WriteFile(file, QByteArray(size, '\x42')));
    SetTool(u"esptool.py v4.7.0"_s, u"Hash of data verified.\n"_s);

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    const TFlashResult result = flasher.Write(PORT, u"fw.bin"_s);
    // An empty problem means the write must succeed and call the tool with the usual v4 arguments.
    QCOMPARE(result.Succeeded, problem.isEmpty());
    if (problem.isEmpty()) {
        QCOMPARE(ArgsOf(F->Calls()).constLast(), WriteArgs(u"write_flash"_s, u"1MB"_s));
        return;
    }
    QCOMPARE(result.End, FLASH_END_NOT_RUN);
    QCOMPARE(result.FailureLine, WriteFailed(problem));
    QCOMPARE(recorder.Steps(), QList<QStringList>{{WriteFailed(problem)}});
    // The size check runs before the version probe too, so the fake saw no call at all.
    QVERIFY(F->Calls().isEmpty());
}

// A tool that hangs is killed at the time limit, and the run says so.
void TestFlasher::hungToolEndsAtTheTimeLimit()
{
    SetTool(u"esptool.py v4.7.0"_s, u"Connecting....\n"_s);
    // The fake prints its line, then hangs, so only the time limit can end the run.
    F->Env.Set("FAKE_ESPTOOL_HANG", u"1"_s);
    // The flasher warns when the tool outlives the limit; ignoreMessage also fails the test if
    // that warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"still running after 1000 ms"_s));

    TFlasher flasher(F->Path());
    // The limit is in milliseconds, while the cause text shows it as 1, so it is reported in
    // seconds.
    flasher.SetTimeLimit(1000);
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    const TFlashResult result = flasher.Erase(PORT);
    QVERIFY(!result.Succeeded);
    QCOMPARE(result.End, FLASH_END_TIMED_OUT);
    QCOMPARE(recorder.Steps(),
             (QList<QStringList>{{u"Connecting...."_s, EraseFailed(ZFlashTexts::CauseTimedOut().arg(1))}}));
    // Signal 0 sends nothing and only tests whether the pid the fake recorded still exists.
    const pid_t pid = static_cast<pid_t>(F->Calls().constLast().Pid);
    QVERIFY(::kill(pid, 0) == -1 && errno == ESRCH); // killed and reaped
}

void TestFlasher::noPortRunsNothing()
{
    SetTool(u"esptool.py v4.7.0"_s);
    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    // An empty port stops each call before any probe; each call logs the select-port line alone.
    QCOMPARE(flasher.Erase(QString()).End, FLASH_END_NOT_RUN);
    QCOMPARE(flasher.Write(QString(), u"fw.bin"_s).End, FLASH_END_NOT_RUN);
    QVERIFY(F->Calls().isEmpty());
    QCOMPARE(recorder.Steps(), (QList<QStringList>{{ZFlashTexts::SelectPort()}, {ZFlashTexts::SelectPort()}}));
}

void TestFlasher::judging_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorOutput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("crash");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<TFlashEnd>("end");
    QTest::addColumn<QStringList>("log");

    // A successful erase logs only the done line and the replug hint. Tool output enters the log
    // only on failure, as the group's first entry with its final line break removed.
    const QStringList done{ZFlashTexts::EraseDone(), ZFlashTexts::Replug()};
    const QString toolError = EraseFailed(ZFlashTexts::CauseToolError());
    const QString fatal = u"Connecting....\nA fatal error occurred: Failed to connect to ESP8266\n"_s;
    // The fatal connect error maps to the no-answer cause; the output before it is kept as one
    // multi-line entry.
    QTest::newRow("fatal error, exit 2") << fatal << QString() << 2 << false << false << FLASH_END_EXITED
                                         << QStringList{fatal.chopped(1), EraseFailed(ZFlashTexts::CauseNoAnswer())};
    // A lowercase error anywhere fails the run even when the exit code is 0.
    QTest::newRow("error anywhere, exit 0") << u"Chip is ESP8266EX\nsome error here\n"_s << QString() << 0 << false
                                            << false << FLASH_END_EXITED
                                            << QStringList{u"Chip is ESP8266EX\nsome error here"_s, toolError};
    // The tool's last words sound like an end; the run still failed, and
    // the log says so last.
    QTest::newRow("error mid-text, ends resetting")
        << u"Writing at 0x00001000... (10 %)\nserial error: timeout\nLeaving...\nHard resetting via RTS pin...\n"_s
        << QString() << 0 << false << false << FLASH_END_EXITED
        << QStringList{u"Writing at 0x00001000... (10 %)\nserial error: timeout\nLeaving...\n"
                       "Hard resetting via RTS pin..."_s, toolError};
    // The letters error count even inside a longer word.
    QTest::newRow("inside a word") << u"terrors\n"_s << QString() << 0 << false << false << FLASH_END_EXITED
                                   << QStringList{u"terrors"_s, toolError};
    // Error and ERROR in other case do not fail the run, so the match is case-sensitive in these
    // rows.
    QTest::newRow("only Error") << u"Error count: 0\nHash of data verified.\n"_s << QString() << 0 << false << true
                                << FLASH_END_EXITED << done;
    QTest::newRow("ERROR") << u"ERROR? no\n"_s << QString() << 0 << false << true << FLASH_END_EXITED << done;
    QTest::newRow("empty") << QString() << QString() << 0 << false << true << FLASH_END_EXITED << done;
    // A nonzero exit fails the run even with no output; the cause carries the code.
    QTest::newRow("exit 1, silent") << QString() << QString() << 1 << false << false << FLASH_END_EXITED
                                    << QStringList{EraseFailed(ZFlashTexts::CauseExitCode().arg(1))};
    QTest::newRow("exit 1, output kept") << u"Connecting....\n"_s << QString() << 1 << false << false
                                         << FLASH_END_EXITED
                                         << QStringList{u"Connecting...."_s, EraseFailed(ZFlashTexts::CauseExitCode().arg(1))};
    // Stderr text follows stdout in Output and in the log; this fatal error is judged a tool
    // error, unlike the connect failure above.
    QTest::newRow("error on stderr, merged in order")
        << u"Connecting....\n"_s << u"A fatal error occurred: Serial data stream stopped\n"_s << 2 << false << false
        << FLASH_END_EXITED << QStringList{u"Connecting....\nA fatal error occurred: Serial data stream stopped"_s, toolError};
    // CR LF pairs become plain line breaks in the log, while result.Output keeps them, since
    // judging() compares Output with the raw text.
    QTest::newRow("CRLF as line breaks") << u"Connecting\r\nerror\r\n"_s << QString() << 2 << false << false
                                         << FLASH_END_EXITED << QStringList{u"Connecting\nerror"_s, toolError};
    // The port's troubles, as pyserial words them on Linux.
    const QString noPort = u"A fatal error occurred: Could not open COM3, the port is busy or doesn't exist.\n"
                           "([Errno 2] No such file or directory: 'COM3')\n"_s;
    // Errno 2 in the port message maps to the port-missing cause with the port's name.
    QTest::newRow("port missing") << noPort << QString() << 2 << false << false << FLASH_END_EXITED
                                  << QStringList{noPort.chopped(1), EraseFailed(ZFlashTexts::CausePortMissing().arg(PORT))};
    const QString busy = u"A fatal error occurred: Could not open COM3, the port is busy or doesn't exist.\n"
                         "([Errno 16] could not open port COM3: [Errno 16] Device or resource busy: 'COM3')\n"_s;
    // Errno 16 maps to the port-busy cause.
    QTest::newRow("port busy") << busy << QString() << 2 << false << false << FLASH_END_EXITED
                               << QStringList{busy.chopped(1), EraseFailed(ZFlashTexts::CausePortBusy().arg(PORT))};
    const QString denied = u"serial.serialutil.SerialException: [Errno 13] could not open port COM3: "
                           "[Errno 13] Permission denied: 'COM3'\n"_s;
    // Errno 13 maps to the permission cause, here with exit code 1.
    QTest::newRow("port not allowed") << denied << QString() << 1 << false << false << FLASH_END_EXITED
                                      << QStringList{denied.chopped(1),
                                                     EraseFailed(ZFlashTexts::CausePortPermission().arg(PORT))};
    // A crash ends as CRASHED whatever the exit code, and its cause wins over any error text, as
    // the crash-after-error row shows.
    QTest::newRow("crash") << u"Connecting....\n"_s << QString() << 0 << true << false << FLASH_END_CRASHED
                           << QStringList{u"Connecting...."_s, EraseFailed(ZFlashTexts::CauseCrashed())};
    QTest::newRow("crash, silent") << QString() << QString() << 0 << true << false << FLASH_END_CRASHED
                                   << QStringList{EraseFailed(ZFlashTexts::CauseCrashed())};
    QTest::newRow("crash after error") << u"error\n"_s << QString() << 0 << true << false << FLASH_END_CRASHED
                                       << QStringList{u"error"_s, EraseFailed(ZFlashTexts::CauseCrashed())};
}

void TestFlasher::judging()
{
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);
    QFETCH(int, exitCode);
    QFETCH(bool, crash);
    QFETCH(bool, succeeded);
    QFETCH(TFlashEnd, end);
    QFETCH(QStringList, log);

    // A v3 banner, so every row expects the erase_flash command.
    SetTool(u"esptool.py v3.3"_s, output, exitCode);
    if (!errorOutput.isEmpty())
        F->Env.Set("FAKE_ESPTOOL_STDERR", errorOutput);
    if (crash)
        F->Env.Set("FAKE_ESPTOOL_CRASH", u"1"_s);

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    const TFlashResult result = flasher.Erase(PORT);
    QCOMPARE(result.Succeeded, succeeded);
    QCOMPARE(result.End, end);
    // ExitCode is compared only for runs that exited; for a crash it carries no meaning here.
    if (end == FLASH_END_EXITED)
        QCOMPARE(result.ExitCode, exitCode);
    QCOMPARE(result.Output, output + errorOutput);
    QCOMPARE(result.Arguments, EraseArgs(u"erase_flash"_s));
    QCOMPARE(recorder.Steps(), QList<QStringList>{log});
    // FailureLine equals the last log line on failure and is empty on success.
    QCOMPARE(result.FailureLine, succeeded ? QString() : log.constLast());
}

void TestFlasher::toolThatCannotStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    // Without the owner execute bit the tool cannot be started.
    QTest::newRow("not executable") << QByteArray("#!/usr/bin/python3\n") << false;
    // Executable, but its interpreter is missing, so starting fails as well.
    QTest::newRow("interpreter missing") << QByteArray("#!/nonexistent/python3\n") << true;
}

// A tool that cannot start fails the run with the cause; its version is
// asked again once it can run.
void TestFlasher::toolThatCannotStart()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QVERIFY(F->WriteFile(TFlasher::TOOL_PATH, content));
    // Permissions are set outright, so the execute bit is present only when the row asks for it.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(F->ToolPath(), permissions));
    SetTool(u"esptool v5.0.0"_s);
    for (int n = 0; n < 2; ++n) // the version query, then the erase
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^cannot start "_s));

    {
        TFlasher flasher(F->Path());
        TFlashRecorder recorder;
        recorder.Attach(flasher);
        const TFlashResult result = flasher.Erase(PORT);
        QVERIFY(!result.Succeeded);
        // NOT_STARTED rather than NOT_RUN: arguments were built and a start was tried, so
        // Arguments is filled while Output stays empty.
        QCOMPARE(result.End, FLASH_END_NOT_STARTED);
        QVERIFY(result.Output.isEmpty());
        QCOMPARE(result.Arguments, EraseArgs(u"erase_flash"_s));
        // The cause names the tool's full path inside the fixture.
        QCOMPARE(recorder.Steps(),
                 QList<QStringList>{{EraseFailed(ZFlashTexts::CauseNotStarted().arg(F->ToolPath()))}});
    }
    // The fake never ran, so it recorded nothing, not even the version query.
    QVERIFY(F->Calls().isEmpty());

    QVERIFY(F->InstallTool());
    TFlasher flasher(F->Path());
    QVERIFY(flasher.Erase(PORT).Succeeded);
    // With the tool reinstalled, the v5 banner set above now answers, which gives the dashed
    // erase-flash command.
    QCOMPARE(ArgsOf(F->Calls()), (QList<QStringList>{{u"version"_s}, EraseArgs(u"erase-flash"_s)}));
}

void TestFlasher::missingPiecesReportedByName_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("eraseLog");
    QTest::addColumn<QStringList>("writeLog");

    const QString tool = TFlasher::TOOL_PATH;
    const QString boot = u"Firmwares/boot_v1.7.bin"_s;
    const QString fw = u"Firmwares/fw.bin"_s;
    const QString init = u"Firmwares/esp_init_data_default.bin"_s;
    // Erase still runs and succeeds when only the write's pieces are missing.
    const QStringList ran{ZFlashTexts::EraseDone(), ZFlashTexts::Replug()};
    auto missing = [](const QString &path) { return ZFlashTexts::FileMissing().arg(path); };

    // One missing piece is the cause; several are listed, then the cause.
    const QString notRun = WriteFailed(ZFlashTexts::CauseNotRun());
    QTest::newRow("tool") << QStringList{tool} << QStringList{EraseFailed(ToolMissingLine())}
                          << QStringList{WriteFailed(ToolMissingLine())};
    QTest::newRow("boot loader") << QStringList{boot} << ran << QStringList{WriteFailed(missing(boot))};
    QTest::newRow("firmware image") << QStringList{fw} << ran << QStringList{WriteFailed(missing(fw))};
    QTest::newRow("init data") << QStringList{init} << ran << QStringList{WriteFailed(missing(init))};
    // With everything gone, the tool-missing line stands alone first, then the pieces in the order
    // boot loader, image, init data, then the not-run cause.
    QTest::newRow("everything") << QStringList{tool, boot, fw, init} << QStringList{EraseFailed(ToolMissingLine())}
                                << QStringList{ToolMissingLine(), missing(boot), missing(fw), missing(init), notRun};
}

void TestFlasher::missingPiecesReportedByName()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, eraseLog);
    QFETCH(QStringList, writeLog);
    // Paths are relative to the fixture folder, the tool's included.
    for (const QString &path : removed)
        QVERIFY(QFile::remove(QDir(F->Path()).filePath(path)));
    SetTool(u"esptool.py v3.3"_s);

    // Erase needs the tool only.
    {
        TFlasher flasher(F->Path());
        TFlashRecorder recorder;
        recorder.Attach(flasher);
        flasher.Erase(PORT);
        QCOMPARE(recorder.Steps(), QList<QStringList>{eraseLog});
    }
    // Erase may have called the tool, so counting here lets the write be shown to add no call.
    const qsizetype callsBefore = F->Calls().size();

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    const TFlashResult result = flasher.Write(PORT, u"fw.bin"_s);
    QVERIFY(!result.Succeeded);
    // Missing pieces stop the write before the tool runs and before arguments are built.
    QCOMPARE(result.End, FLASH_END_NOT_RUN);
    QVERIFY(result.Arguments.isEmpty());
    QCOMPARE(recorder.Steps(), QList<QStringList>{writeLog});
    QCOMPARE(F->Calls().size(), callsBefore);
}

void TestFlasher::blankImageInstalled_data()
{
    QTest::addColumn<QByteArray>("before"); // "-" = no file
    QTest::newRow("absent") << QByteArray("-");
    // The right size but the wrong content: the zeros must be replaced.
    QTest::newRow("zeros") << QByteArray(TFlasher::BLANK_SIZE, '\0');
    // Too short and one byte too long are both rewritten.
    QTest::newRow("short") << QByteArray(10, char(0xFF));
    QTest::newRow("long") << QByteArray(TFlasher::BLANK_SIZE + 1, char(0xFF));
    // Already correct; it must still hold exactly this afterwards.
    QTest::newRow("already right") << QByteArray(TFlasher::BLANK_SIZE, char(0xFF));
}

void TestFlasher::blankImageInstalled()
{
    QFETCH(QByteArray, before);
    if (before != "-")
        QVERIFY(F->WriteFile(TFlasher::BLANK_IMAGE, before));
    SetTool(u"esptool.py v4.7.0"_s);

    TFlasher flasher(F->Path());
    // Write installs the blank image itself; afterwards it must hold exactly 4096 bytes of 0xFF,
    // whatever was there before.
    QVERIFY(flasher.Write(PORT, u"fw.bin"_s).Succeeded);
    QFile blank(QDir(F->Path()).filePath(TFlasher::BLANK_IMAGE));
    QVERIFY(blank.open(QIODevice::ReadOnly));
    QCOMPARE(blank.readAll(), QByteArray(4096, char(0xFF)));
}

void TestFlasher::blankImageThatCannotBeWritten()
{
    // A folder where the image belongs cannot be replaced by a file.
    QVERIFY(QDir(F->Path()).mkpath(TFlasher::BLANK_IMAGE));
    // Native separators, since the error text names the path as the platform shows it.
    const QString path = QDir::toNativeSeparators(QDir(F->Path()).filePath(TFlasher::BLANK_IMAGE));
    // One warning from the direct InstallBlankImage call and one from the Write below.
    for (int n = 0; n < 2; ++n)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^cannot write "_s));
    QString errorText;
    // The static installer reports failure both by its return value and through the text pointer.
    QVERIFY(!TFlasher::InstallBlankImage(F->Path(), &errorText));
    QCOMPARE(errorText, ZFlashTexts::FileNotWritten().arg(path));

    SetTool(u"esptool.py v4.7.0"_s);
    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    // The write stops before the tool, with the same error text as its cause.
    QCOMPARE(flasher.Write(PORT, u"fw.bin"_s).End, FLASH_END_NOT_RUN);
    QCOMPARE(recorder.Steps(), QList<QStringList>{{WriteFailed(ZFlashTexts::FileNotWritten().arg(path))}});
    QVERIFY(F->Calls().isEmpty());
}

void TestFlasher::progressOf_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("percent");
    // Older format: an integer percent in parentheses after the address.
    QTest::newRow("v4") << u"Writing at 0x00010000... (9 %)"_s << 9;
    QTest::newRow("v4 start") << u"Writing at 0x00000000... (0 %)"_s << 0;
    QTest::newRow("v4 end") << u"Writing at 0x000fb000... (100 %)"_s << 100;
    QTest::newRow("v4 address with digits only") << u"Writing at 0x00012345... (42 %)"_s << 42;
    // Newer format: the decimal percent is truncated, so 10.5 gives 10 and 99.9 gives 99 rather
    // than 100.
    QTest::newRow("v5") << u"Writing at 0x0001f8e5 [==>   ]  10.5% 16384/155632 bytes..."_s << 10;
    QTest::newRow("v5 start") << u"Writing at 0x00000000 [                              ]   0.0% 0/3856 bytes..."_s
                              << 0;
    QTest::newRow("v5 end")
        << u"Writing at 0x00025a1b [==============================] 100.0% 155632/155632 bytes..."_s << 100;
    QTest::newRow("v5 99.9") << u"Writing at 0x00025000 [=============================>]  99.9% 155500/155632 bytes..."_s
                             << 99;
    // Lines without a progress form give -1.
    QTest::newRow("wrote") << u"Wrote 3856 bytes (2701 compressed) at 0x00000000 in 0.1 seconds (effective 241.9 kbit/s)..."_s
                           << -1;
    QTest::newRow("hash") << u"Hash of data verified."_s << -1;
    QTest::newRow("compressed") << u"Compressed 155632 bytes to 110285..."_s << -1;
    QTest::newRow("connecting") << u"Connecting...."_s << -1;
    QTest::newRow("erasing") << u"Erasing flash (this may take a while)..."_s << -1;
    QTest::newRow("banner") << u"esptool.py v4.7.0"_s << -1;
    // A percent outside a Writing line does not count as progress.
    QTest::newRow("percent elsewhere") << u"A fatal error occurred: 100% sure"_s << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestFlasher::progressOf()
{
    QFETCH(QString, line);
    QFETCH(int, percent);
    QCOMPARE(TFlasher::ProgressOf(line), percent);
}

void TestFlasher::progressFromRun_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("output"); // "<pause>" splits it across reads
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QStringList>("files");

    // One progress over the whole write: each piece counts by its size.
    const QString fw = u"fw.bin"_s;
    // Boot at 100 % gives Whole(3856), and fw at 0 % gives the same value. Both are reported
    // because the piece changes, while the repeated 50 % line of the same piece is dropped.
    QTest::newRow("v4, two pieces, one progress, no repeats")
        << u"esptool.py v4.7.0"_s
        << u"Compressed 3856 bytes to 2701...\n"
           "Writing at 0x00000000... (100 %)\n"
           "Wrote 3856 bytes (2701 compressed) at 0x00000000 in 0.1 seconds\n"
           "Hash of data verified.\n"
           "Writing at 0x00001000... (0 %)\n"
           "Writing at 0x00005000... (50 %)\n"
           "Writing at 0x00005000... (50 %)\n"
           "Writing at 0x00009000... (100 %)\n"
           "Hash of data verified.\n"_s
        << QList<int>{Whole(BOOT_BYTES), Whole(BOOT_BYTES), Whole(BOOT_BYTES + FW_BYTES / 2),
                      Whole(BOOT_BYTES + FW_BYTES)}
        << QStringList{u"boot_v1.7.bin"_s, fw, fw, fw};
    // A piece whose last update was not printed counts as done once the
    // next one begins; the blank sectors come last, by address.
    QTest::newRow("v4, pieces by address")
        << u"esptool.py v4.7.0"_s
        << u"Writing at 0x00000000... (50 %)\nWriting at 0x00040000... (90 %)\nWriting at 0x0007e000... (100 %)\n"_s
        << QList<int>{Whole(BOOT_BYTES / 2), Whole(BOOT_BYTES + FW_BYTES * 0.9),
                      Whole(BOOT_BYTES + FW_BYTES + TFlasher::BLANK_SIZE)}
        << QStringList{u"boot_v1.7.bin"_s, fw, u"blank.bin"_s};
    // All three addresses fall in the image's range, so every line is fw.bin; the boot loader,
    // never printed, adds nothing to the whole.
    QTest::newRow("v5")
        << u"esptool v5.0.0"_s
        << u"Writing at 0x00001000 [                              ]   0.0% 0/155632 bytes...\n"
           "Writing at 0x0001f8e5 [==>                           ]  10.5% 16384/155632 bytes...\n"
           "Writing at 0x00025a1b [==============================] 100.0% 155632/155632 bytes...\n"_s
        << QList<int>{0, Whole(FW_BYTES / 10), Whole(FW_BYTES)} << QStringList{fw, fw, fw};
    // The pause splits a line across reads; the flasher must join the parts and read 33, not 3.
    QTest::newRow("line split across reads")
        << u"esptool.py v4.7.0"_s
        << u"Writing at 0x00010000... (3<pause>3 %)\nWriting at 0x00011000<pause>... (66 %)\n"_s
        << QList<int>{Whole(FW_BYTES * 0.33), Whole(FW_BYTES * 0.66)} << QStringList{fw, fw};
    // Bare carriage returns end lines too, so each overwritten progress line is parsed once, and
    // the final CR then LF adds no update.
    QTest::newRow("carriage returns")
        << u"esptool.py v4.7.0"_s
        << u"\rWriting at 0x00010000... (10 %)\rWriting at 0x00011000... (20 %)\r<pause>\n"_s
        << QList<int>{Whole(FW_BYTES * 0.1), Whole(FW_BYTES * 0.2)} << QStringList{fw, fw};
    // An unterminated last line is still parsed once the tool ends.
    QTest::newRow("last line unterminated")
        << u"esptool.py v4.7.0"_s << u"Writing at 0x00010000... (7 %)\nWriting at 0x00011000... (100 %)"_s
        << QList<int>{Whole(FW_BYTES * 0.07), Whole(FW_BYTES)} << QStringList{fw, fw};
}

void TestFlasher::progressFromRun()
{
    QFETCH(QString, version);
    QFETCH(QString, output);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, files);
    SetTool(version, output);

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    const TFlashResult result = flasher.Write(PORT, u"fw.bin"_s);
    QVERIFY(result.Succeeded);
    // Output keeps all the text except the pause markers, carriage returns included.
    QCOMPARE(result.Output, QString(output).remove(u"<pause>"_s));
    QCOMPARE(recorder.Progress(), progress);
    QCOMPARE(recorder.Files(), files);
}

// Far more output than one read (or a pipe) holds, with progress at its
// end split across reads, on a worker thread as the window runs it.
void TestFlasher::longOutputWholeAndInOrderOnWorkerThread()
{
    constexpr int LINES = 20000;
    const QString tail = u"Writing at 0x00001000... (4<pause>5 %)\nWriting at 0x00002000... (100 %)\nerror"_s;
    // Exit code 2 and the trailing error make the write fail, so the whole output appears in the
    // log.
    SetTool(u"esptool.py v4.7.0"_s, tail, 2);
    F->Env.Set("FAKE_ESPTOOL_LINES", QString::number(LINES));
    QString expected;
    for (int n = 0; n < LINES; ++n)
        expected += u"line %1 of the long output\n"_s.arg(n, 6, 10, QLatin1Char('0'));
    expected += QString(tail).remove(u"<pause>"_s);

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);

    TFlashResult result;
    // Write runs on its own thread; Threads() must then hold only that thread, so every callback
    // came from the thread that called Write.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = flasher.Write(PORT, u"fw.bin"_s); }));
    worker->start();
    // Two minutes for the whole run before the test gives up.
    QVERIFY(worker->wait(120000));

    QVERIFY(!result.Succeeded);
    // Sizes are compared first, so lost or extra text shows as a plain count before the long
    // string comparison.
    QCOMPARE(result.Output.size(), expected.size());
    QCOMPARE(result.Output, expected);
    QCOMPARE(recorder.Progress(), (QList<int>{Whole(FW_BYTES * 0.45), Whole(FW_BYTES)}));
    QCOMPARE(recorder.Steps(), (QList<QStringList>{{expected, WriteFailed(ZFlashTexts::CauseToolError())}}));
    QCOMPARE(recorder.Threads(), QSet<QThread *>{worker.get()});
}

// Cancel() from another thread kills the tool; the run fails with the
// cancel line and every later run of the object fails without starting.
void TestFlasher::cancelKillsRunningTool()
{
    SetTool(u"esptool.py v4.7.0"_s, u"Writing at 0x00001000... (5 %)\n"_s);
    // The fake hangs after its line, so only Cancel can end the run within the test's timeouts.
    F->Env.Set("FAKE_ESPTOOL_HANG", u"1"_s);

    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    QElapsedTimer clock;
    clock.start();
    TFlashResult result;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = flasher.Write(PORT, u"fw.bin"_s); }));
    worker->start();
    // The flasher has read the tool's first line: the tool runs.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.Progress(), QList<int>{Whole(FW_BYTES * 0.05)}, 20000);
    // Cancel has to reach a tool that is still running, not one already done.
    QVERIFY(!worker->isFinished());
    flasher.Cancel();
    QVERIFY(worker->wait(20000));
    QVERIFY(clock.elapsed() < 60000); // the stand-in would hang for 120 s

    QVERIFY(flasher.IsCancelled());
    QVERIFY(!result.Succeeded);
    QCOMPARE(result.End, FLASH_END_CANCELLED);
    // Arguments are filled, since the cancel came after the tool had started.
    QCOMPARE(result.Arguments, WriteArgs(u"write_flash"_s, u"1MB"_s));
    QCOMPARE(recorder.Steps(),
             (QList<QStringList>{QStringList{u"Writing at 0x00001000... (5 %)"_s,
                                             WriteFailed(ZFlashTexts::CauseCancelled())}}));
    const QList<TToolCall> calls = F->Calls();
    // The version probe, then the write; the write's pid is the one that must be gone.
    QCOMPARE(calls.size(), 2);
    const pid_t pid = static_cast<pid_t>(calls.constLast().Pid);
    QVERIFY(pid > 0);
    QVERIFY(::kill(pid, 0) == -1 && errno == ESRCH); // killed and reaped

    // From now on nothing starts.
    const TFlashResult again = flasher.Erase(PORT);
    QCOMPARE(again.End, FLASH_END_CANCELLED);
    QVERIFY(!again.Succeeded);
    QVERIFY(again.Arguments.isEmpty());
    QCOMPARE(recorder.Steps().constLast(), QStringList{EraseFailed(ZFlashTexts::CauseCancelled())});
    // No new call reached the fake tool.
    QCOMPARE(F->Calls().size(), 2);
}

// A Cancel() that comes while the run is still in progress fails it, even
// when the tool has already ended by itself: here it comes from the progress
// of the output's last, unterminated line, read after the tool ended.
void TestFlasher::cancelAsTheToolEndsStillFails()
{
    SetTool(u"esptool.py v4.7.0"_s, u"Writing at 0x00001000... (100 %)"_s);
    TFlasher flasher(F->Path());
    TFlashRecorder recorder;
    recorder.Attach(flasher);
    // The callback runs on the thread that called Write, so Cancel here needs no other thread.
    flasher.SetOnProgress([&flasher](int, const QString &) { flasher.Cancel(); });

    const TFlashResult result = flasher.Write(PORT, u"fw.bin"_s);
    QVERIFY(!result.Succeeded);
    // The tool exited 0 with no error, yet the run ends as CANCELLED, with the cancel cause in
    // place of a done line.
    QCOMPARE(result.End, FLASH_END_CANCELLED);
    QCOMPARE(recorder.Steps(),
             (QList<QStringList>{QStringList{u"Writing at 0x00001000... (100 %)"_s,
                                             WriteFailed(ZFlashTexts::CauseCancelled())}}));
}

// Runs the suite with a core application and no GUI.
QTEST_GUILESS_MAIN(TestFlasher)
#include "tst_flasher.moc"
