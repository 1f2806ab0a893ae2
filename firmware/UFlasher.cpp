/*
 * Runs the flashing tool as a child process for an erase or a write, and turns what it prints into
 * log lines, a progress figure and a result. Erase and Write first check their inputs (port, tool,
 * image name, files present, sizes against the layout); any problem is reported through NotRun and
 * nothing starts. Otherwise they ask the tool's major version, build the matching argument list
 * and call Run. Run calls RunTool, which polls the process, watches for a cancel and the time
 * limit, and feeds each output chunk to TakeProgress. TakeProgress splits the chunks into lines,
 * and TakePercent folds each percent into one overall figure over the pieces that Write recorded
 * in FPieces.
 */
#include "UFlasher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcFlasher, "zentrik.firmware.flasher")

// Fixed flashing parameters of the kit's module.
const QString BAUD_RATE = QStringLiteral("460800");
const QString FLASH_FREQ = QStringLiteral("40m");
const QString FLASH_MODE = QStringLiteral("qio");
const QString FLASH_SIZE_MEGABIT = QStringLiteral("8m"); // tools before version 4
const QString FLASH_SIZE_BYTES = QStringLiteral("1MB");  // the same size, version 4 on

// Waiting for output wakes at least this often to see a Cancel().
constexpr int POLL_MS = 50;
// A version query that takes longer than this is given up (version unknown).
constexpr int VERSION_PROBE_MS = 30000;

// Gives a path relative to the work folder the platform's separators, for the command line and for
// messages. On Windows, "ESP8266/esptool.exe" becomes "ESP8266\esptool.exe".
QString Native(const QString &relativePath)
{
    return QDir::toNativeSeparators(relativePath);
}

// Path of a catalogue image relative to the work folder: "fw.bin" gives "Firmwares/fw.bin". The
// name is not checked here; Write checks it with IsBareFileName before it relies on the file.
QString FirmwareImage(const QString &fileName)
{
    return TFlasher::FIRMWARES_DIR + QLatin1Char('/') + fileName;
}

// A file name from the catalogue must name a file inside the firmware
// folder, nothing above or beside it.
bool IsBareFileName(const QString &fileName)
{
    // A separator of either kind rejects the name, so "../x.bin" and "sub\x.bin" both fail, as do
    // "." and "..".
    return !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..")
           && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'));
}

// "esptool.py v3.3", "esptool.py v4.7.0", "esptool v5.0.0": the major number,
// 0 when the text names no version.
int ParseToolMajor(const QString &text)
{
    // Only the number right after "v" counts, and a minor number must follow it: "esptool.py
    // v4.7.0" gives 4, while "esptool v5" alone gives 0. The word boundary stops a longer word
    // that ends in esptool from matching.
    static const QRegularExpression re(QStringLiteral(R"(\besptool(?:\.py)?\s+v(\d+)\.\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The output as one log entry: line breaks as "\n", no trailing break.
QString LogText(QString output)
{
    // Windows line ends are folded first, so "\r\n" makes one break, not two. A lone "\r" (a line
    // rewritten in place) then becomes a break too.
    output.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    output.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    return output;
}

// "0x01000": the form the command line and the messages use.
QString HexAddress(quint32 address)
{
    // Upper-case hex, padded to at least five digits: 0x1000 gives "0x01000" and 0xFC000 gives
    // "0xFC000". An address with more digits is not cut.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

QByteArray BlankImage()
{
    return QByteArray(TFlasher::BLANK_SIZE, char(0xFF));
}

} // namespace

#ifdef Q_OS_WIN
const QString TFlasher::TOOL_PATH = QStringLiteral("ESP8266/esptool.exe");
#else
const QString TFlasher::TOOL_PATH = QStringLiteral("ESP8266/esptool");
#endif
const QString TFlasher::FIRMWARES_DIR = QStringLiteral("Firmwares");
const QString TFlasher::BOOT_IMAGE = QStringLiteral("Firmwares/boot_v1.7.bin");
const QString TFlasher::INIT_IMAGE = QStringLiteral("Firmwares/esp_init_data_default.bin");
const QString TFlasher::BLANK_IMAGE = QStringLiteral("Firmwares/blank.bin");

TFlasher::TFlasher(const QString &workDir)
    : FWorkDir(workDir)
{
}

TFlasher::~TFlasher() = default;

void TFlasher::Cancel()
{
    FCancelled = true;
}

bool TFlasher::IsCancelled() const
{
    // Either this object's own flag or the owner's flag from SetCancelFlag cancels; the owner's
    // flag is read only when it is not null.
    return FCancelled.load() || (FCancelFlag && FCancelFlag->load());
}

QString TFlasher::FindTool(const QString &workDir)
{
    // The copy below the work folder wins over any on PATH. Its path is returned absolute, so the
    // child process finds it whatever its working directory is.
    const QFileInfo local(QDir(workDir).filePath(TOOL_PATH));
    if (local.isFile())
        return local.absoluteFilePath();
    // Then PATH is searched, esptool before esptool.py; the first one found is used.
    for (const QString &name : {QStringLiteral("esptool"), QStringLiteral("esptool.py")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QStringList TFlasher::EraseArguments(const QString &port, int toolMajor)
{
    // Major version 5 and above takes the dashed command name; 0 (unknown) and lower versions take
    // the underscore form.
    const QString command = toolMajor >= 5 ? QStringLiteral("erase-flash") : QStringLiteral("erase_flash");
    return {QStringLiteral("--port"), port, command};
}

QStringList TFlasher::WriteArguments(const QString &port, const QString &fileName, int toolMajor)
{
    const QString command = toolMajor >= 5 ? QStringLiteral("write-flash") : QStringLiteral("write_flash");
    // Version 4 and later get "1MB"; earlier or unknown versions get "8m".
    const QString size = toolMajor >= 4 ? FLASH_SIZE_BYTES : FLASH_SIZE_MEGABIT;
    QStringList arguments{QStringLiteral("-p"), port, QStringLiteral("-b"), BAUD_RATE, command,
                          QStringLiteral("-ff"), FLASH_FREQ, QStringLiteral("-fm"), FLASH_MODE,
                          QStringLiteral("-fs"), size};
    // Each region adds an address and a file in layout order, for example "0x01000
    // Firmwares/fw.bin" with native separators.
    for (const TFlashRegion &region : WriteLayout(fileName))
        arguments << HexAddress(region.Address) << Native(region.File);
    return arguments;
}

QList<TFlashRegion> TFlasher::WriteLayout(const QString &fileName)
{
    // Listed in command-line order, not by address; callers that need address order sort a copy.
    // The blank image appears three times.
    return {{0x00000, BOOT_IMAGE}, {IMAGE_ADDRESS, FirmwareImage(fileName)}, {0xFC000, INIT_IMAGE},
            {0xFB000, BLANK_IMAGE}, {0xFE000, BLANK_IMAGE}, {0x7E000, BLANK_IMAGE}};
}

bool TFlasher::IsReservedImageName(const QString &fileName)
{
    // Compares against the bare file names of the three SDK files, so "BLANK.BIN" is reserved just
    // as "blank.bin" is.
    for (const QString &sdk : {BOOT_IMAGE, INIT_IMAGE, BLANK_IMAGE}) {
        if (fileName.compare(QFileInfo(sdk).fileName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList TFlasher::LayoutProblems(const QString &workDir, const QList<TFlashRegion> &layout)
{
    // Sorting by address lets each region's room end where the next region starts; the last region
    // ends at FLASH_BYTES.
    QList<TFlashRegion> sorted = layout;
    std::sort(sorted.begin(), sorted.end(),
              [](const TFlashRegion &a, const TFlashRegion &b) { return a.Address < b.Address; });
    QStringList problems;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const TFlashRegion &region = sorted.at(i);
        // Example: the image at 0x01000, followed by the blank sector at 0x7E000, gets 0x7D000
        // bytes, which is MAX_IMAGE_BYTES; a file of 0x7E000 bytes there is reported.
        const qint64 end = i + 1 < sorted.size() ? sorted.at(i + 1).Address : FLASH_BYTES;
        const QFileInfo file(QDir(workDir).filePath(region.File));
        // A missing file is skipped here; Write reports it as missing on its own.
        if (!file.isFile())
            continue;
        if (region.Address + file.size() > end) {
            const QString problem = ZFlashTexts::TooLarge().arg(file.fileName())
                                        .arg(file.size())
                                        .arg(end - region.Address)
                                        .arg(HexAddress(region.Address), HexAddress(quint32(end)));
            // An identical line is added only once.
            if (!problems.contains(problem))
                problems << problem;
        }
    }
    return problems;
}

int TFlasher::ProgressOf(const QString &line, quint32 *address)
{
    // Up to version 4: "Writing at 0x00010000... (9 %)"; version 5:
    // "Writing at 0x0001f8e5 [==>   ]  10.5% 16384/155632 bytes...".
    static const QRegularExpression re(
        QStringLiteral(R"(Writing at 0x([0-9A-Fa-f]+).*?(\d{1,3}(?:\.\d+)?)\s*%)"));
    // The lazy ".*?" takes the first number followed by "%" after the address. In the version 5
    // form it skips the bar and reads "10.5%", not the byte counts.
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return -1;
    if (address)
        *address = m.captured(1).toUInt(nullptr, 16);
    const double value = m.captured(2).toDouble();
    // Fractions are floored and the result clamped: "10.5%" gives 10, "(9 %)" gives 9, and
    // anything above 100 gives 100.
    return std::clamp(static_cast<int>(std::floor(value)), 0, 100);
}

bool TFlasher::InstallBlankImage(const QString &workDir, QString *errorText)
{
    const QString path = QDir(workDir).filePath(BLANK_IMAGE);
    const QByteArray blank = BlankImage();
    {
        QFile existing(path);
        // An existing file of the right size with exactly the blank content is left alone and not
        // rewritten. The size check comes first, so a file of another size is never read.
        if (existing.size() == BLANK_SIZE && existing.open(QIODevice::ReadOnly) && existing.readAll() == blank)
            return true;
    }
    // Makes the folder first, so the save file has somewhere to be written.
    QDir(workDir).mkpath(FIRMWARES_DIR);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any earlier blank.bin in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(blank) != blank.size() || !file.commit()) {
        qCWarning(lcFlasher) << "cannot write" << path << file.errorString();
        if (errorText)
            *errorText = ZFlashTexts::FileNotWritten().arg(QDir::toNativeSeparators(path));
        return false;
    }
    qCInfo(lcFlasher) << "installed" << path;
    return true;
}

TFlashResult TFlasher::Erase(const QString &port)
{
    const QString failed = ZFlashTexts::EraseFailed();
    // An empty port is only logged, with no failure line. The result is the default one: not
    // succeeded, FLASH_END_NOT_RUN, no output.
    if (port.isEmpty()) {
        Log({ZFlashTexts::SelectPort()});
        return {};
    }
    const QString tool = FindTool(FWorkDir);
    if (tool.isEmpty())
        return NotRun({ZFlashTexts::ToolMissing().arg(Native(TOOL_PATH))}, failed);
    // FPort supplies the port name in failure causes. Clearing FPieces makes TakePercent report
    // the tool's own percent, with no file name, during an erase.
    FPort = port;
    FPieces.clear();
    // On the first call for this tool path, the version probe runs the tool itself and may block
    // up to VERSION_PROBE_MS per query.
    const int major = ToolMajorVersion(tool);
    return Run(tool, EraseArguments(port, major), {ZFlashTexts::EraseDone(), ZFlashTexts::Replug()}, failed);
}

TFlashResult TFlasher::Write(const QString &port, const QString &fileName)
{
    const QString failed = ZFlashTexts::WriteFailed();
    if (port.isEmpty()) {
        Log({ZFlashTexts::SelectPort()});
        return {};
    }
    QStringList problems;
    // The image must be a file of its own in the firmware folder, not one
    // of the SDK's pieces written elsewhere.
    const bool nameOk = IsBareFileName(fileName) && !IsReservedImageName(fileName);
    if (!nameOk)
        problems << ZFlashTexts::BadFileName().arg(fileName);
    const QString tool = FindTool(FWorkDir);
    if (tool.isEmpty())
        problems << ZFlashTexts::ToolMissing().arg(Native(TOOL_PATH));
    QString blankError;
    // The blank image is made even when other problems have already been found; its failure joins
    // the same list.
    if (!InstallBlankImage(FWorkDir, &blankError))
        problems << blankError;
    // Only the boot, image and init files are checked for presence, because blank.bin was just
    // made. A bad name leaves the image out, so it is reported once, as bad, and not also as
    // missing.
    QStringList images{BOOT_IMAGE};
    if (nameOk)
        images << FirmwareImage(fileName);
    images << INIT_IMAGE;
    const QDir work(FWorkDir);
    for (const QString &image : images) {
        if (!QFileInfo(work.filePath(image)).isFile())
            problems << ZFlashTexts::FileMissing().arg(Native(image));
    }
    const QList<TFlashRegion> layout = WriteLayout(fileName);
    // Sizes are checked only for a good name. Missing files in the layout are skipped by
    // LayoutProblems and were reported above.
    if (nameOk)
        problems << LayoutProblems(FWorkDir, layout);
    if (!problems.isEmpty())
        return NotRun(problems, failed);

    // The pieces by address, each with its size, for one progress over all.
    FPieces.clear();
    // Each region becomes a piece with its file size, its name and Done 0. Sorting by address lets
    // TakePercent find the piece an address falls in. The blank image gives three 4096-byte
    // pieces.
    for (const TFlashRegion &region : layout) {
        const QFileInfo file(work.filePath(region.File));
        FPieces << TPiece{region.Address, file.size(), file.fileName(), 0};
    }
    std::sort(FPieces.begin(), FPieces.end(), [](const TPiece &a, const TPiece &b) { return a.Address < b.Address; });
    FPort = port;
    const int major = ToolMajorVersion(tool);
    return Run(tool, WriteArguments(port, fileName, major), {ZFlashTexts::WriteDone(), ZFlashTexts::Running()}, failed);
}

TFlashResult TFlasher::NotRun(const QStringList &problems, const QString &failedText)
{
    TFlashResult result;
    // A single problem is named in the failure line itself; with several, the line points back to
    // them through CauseNotRun.
    result.FailureLine = failedText.arg(problems.size() == 1 ? problems.first() : ZFlashTexts::CauseNotRun());
    QStringList lines = problems;
    // With one problem, only the failure line is logged, since it already holds that problem. With
    // several, each is logged, then the line.
    if (problems.size() > 1)
        lines << result.FailureLine;
    else
        lines = QStringList{result.FailureLine};
    Log(lines);
    return result;
}

TFlashResult TFlasher::Run(const QString &tool, const QStringList &arguments, const QStringList &doneLines,
                           const QString &failedText)
{
    // Resets the per-run progress state, so a later run on the same object starts with an empty
    // line buffer and a fresh bar.
    FLinePart.clear();
    FLastProgress = -1;
    FLastFile.clear();
    FCurrentPiece = -1;
    qCInfo(lcFlasher) << "running" << tool << arguments;
    // Output feeds TakeProgress while the tool runs. The time limit is FTimeLimitMs, which
    // SetTimeLimit changes.
    const TRun run = RunTool(tool, arguments, FTimeLimitMs, true);

    TFlashResult result;
    result.End = run.End;
    result.ExitCode = run.ExitCode;
    result.Output = QString::fromLocal8Bit(run.Output);
    // Arguments are filled only when a start was tried, so a run cancelled before it started
    // returns an empty list.
    if (run.StartTried)
        result.Arguments = arguments;
    // The tool reports a failure in words; a tool that dies without saying
    // so has failed all the same.
    const bool saysError = result.Output.contains(QLatin1String("error"));
    // Success needs all three: a normal exit, code 0, and no lower-case "error" anywhere in the
    // output. "Error" alone does not count.
    result.Succeeded = run.End == FLASH_END_EXITED && run.ExitCode == 0 && !saysError;
    qCInfo(lcFlasher) << "ended" << run.End << "code" << run.ExitCode << "succeeded" << result.Succeeded;

    if (result.Succeeded) {
        Log(doneLines);
        return result;
    }
    // The tool's own words first (they may say more), then one line of
    // ours that says it failed, whatever the tool printed last.
    QStringList lines;
    // LogText keeps the whole output as one entry; an empty output adds no line.
    const QString text = LogText(result.Output);
    if (!text.isEmpty())
        lines << text;
    result.FailureLine = failedText.arg(FailureCause(run, result.Output, tool));
    lines << result.FailureLine;
    Log(lines);
    return result;
}

QString TFlasher::FailureCause(const TRun &run, const QString &output, const QString &tool) const
{
    // Ends that do not depend on the output are decided first, before any text is matched.
    switch (run.End) {
    case FLASH_END_CANCELLED:
        return ZFlashTexts::CauseCancelled();
    case FLASH_END_TIMED_OUT:
        // The limit is shown in whole seconds: the default of 300000 ms gives 300.
        return ZFlashTexts::CauseTimedOut().arg(FTimeLimitMs / 1000);
    case FLASH_END_NOT_STARTED:
        return ZFlashTexts::CauseNotStarted().arg(QDir::toNativeSeparators(tool));
    default:
        break;
    }
    // The causes a teacher can mend, as esptool words them (versions 2 to 5,
    // pyserial's messages on Linux and Windows).
    const auto says = [&output](const char *text) { return output.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (says("Failed to connect") || says("No serial data received"))
        return ZFlashTexts::CauseNoAnswer();
    // Port causes are looked for only after an open failure, so a "busy" elsewhere in the output
    // does not decide the cause. An open failure with none of these words falls through to the
    // checks below.
    if (says("could not open port") || says("Could not open ")) {
        if (says("Permission denied") || says("PermissionError"))
            return ZFlashTexts::CausePortPermission().arg(FPort);
        if (says("No such file") || says("FileNotFoundError") || says("cannot find the file"))
            return ZFlashTexts::CausePortMissing().arg(FPort);
        if (says("busy") || says("Access is denied") || says("exclusively lock"))
            return ZFlashTexts::CausePortBusy().arg(FPort);
    }
    if (says("Detected overlap"))
        return ZFlashTexts::CauseOverlap();
    // A crash with none of the known texts is reported as a crash even when the output holds
    // "error". After that, a lower-case "error" wins over a non-zero exit code.
    if (run.End == FLASH_END_CRASHED)
        return ZFlashTexts::CauseCrashed();
    if (output.contains(QLatin1String("error")))
        return ZFlashTexts::CauseToolError();
    if (run.End == FLASH_END_EXITED && run.ExitCode != 0)
        return ZFlashTexts::CauseExitCode().arg(run.ExitCode);
    return ZFlashTexts::CauseToolError();
}

TFlasher::TRun TFlasher::RunTool(const QString &tool, const QStringList &arguments, int timeoutMs,
                                 bool withProgress)
{
    TRun run;
    // A cancel before the start returns with StartTried false, so the result carries no argument
    // list.
    if (IsCancelled()) {
        run.End = FLASH_END_CANCELLED;
        return run;
    }
    QProcess process;
    // Merged channels keep stdout and stderr in the order the tool printed them, as one stream for
    // Output and for progress.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(FWorkDir);
    run.StartTried = true;
    process.start(tool, arguments);
    // With -1 it waits, with no limit, until the start succeeds or fails.
    if (!process.waitForStarted(-1)) {
        qCWarning(lcFlasher) << "cannot start" << tool << process.errorString();
        run.End = FLASH_END_NOT_STARTED;
        return run;
    }
    // The tool gets no input; closing the write channel lets a tool that reads stdin see its end
    // instead of waiting.
    process.closeWriteChannel();

    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    bool timedOut = false;
    // Each pass checks for a cancel and the time limit, then waits at most POLL_MS for output.
    // This way a Cancel() is seen within about 50 ms even while the tool prints nothing. After a
    // kill, the loop goes on until the process has ended and keeps collecting what it prints.
    for (;;) {
        if (!killed && IsCancelled()) {
            process.kill();
            killed = true;
        } else if (!killed && timeoutMs >= 0 && clock.elapsed() > timeoutMs) {
            qCWarning(lcFlasher) << tool << "still running after" << timeoutMs << "ms: killed";
            process.kill();
            killed = true;
            timedOut = true;
        }
        process.waitForReadyRead(POLL_MS);
        const QByteArray chunk = process.readAll();
        if (!chunk.isEmpty()) {
            run.Output += chunk;
            if (withProgress)
                TakeProgress(chunk, false);
        }
        if (process.state() == QProcess::NotRunning)
            break;
    }
    // Reads what is left after the process ended and flushes it, so a last line without a trailing
    // break still counts for progress.
    const QByteArray rest = process.readAll();
    run.Output += rest;
    if (withProgress)
        TakeProgress(rest, true);

    // A Cancel() that came while the tool ran fails the run even when the
    // tool ended by itself before it could be killed.
    if (IsCancelled())
        run.End = FLASH_END_CANCELLED;
    else if (timedOut)
        run.End = FLASH_END_TIMED_OUT;
    else if (killed)
        run.End = FLASH_END_CRASHED;
    else if (process.exitStatus() == QProcess::CrashExit)
        run.End = FLASH_END_CRASHED;
    else {
        run.End = FLASH_END_EXITED;
        run.ExitCode = process.exitCode();
    }
    return run;
}

int TFlasher::ToolMajorVersion(const QString &tool)
{
    // The cache is shared by every TFlasher in the process and guarded by the mutex, since
    // flashers may run on several worker threads.
    static QMutex mutex;
    static QHash<QString, int> known;
    const QFileInfo info(tool);
    // The key is the canonical path (links resolved) when the file exists, otherwise the absolute
    // path, so different spellings of one existing tool share an entry.
    const QString key = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return it.value();
    }
    int major = 0;
    // Tries "version" first, then "--version", and stops at the first answer that names a major
    // version.
    for (const QString &query : {QStringLiteral("version"), QStringLiteral("--version")}) {
        const TRun run = RunTool(tool, {query}, VERSION_PROBE_MS, false);
        // Neither a cancelled probe nor a tool that cannot start (not
        // executable yet, say) tells the version: ask again next time.
        if (run.End == FLASH_END_CANCELLED || run.End == FLASH_END_NOT_STARTED || run.End == FLASH_END_TIMED_OUT)
            return 0;
        // A run that exited or crashed still counts and its output is parsed. If neither query
        // names a version, 0 is cached, and the tool gets the classic command line from then on.
        major = ParseToolMajor(QString::fromLocal8Bit(run.Output));
        if (major > 0)
            break;
    }
    qCInfo(lcFlasher) << tool << "major version" << major;
    // The lock is not held during the probes, so two threads may probe the same tool at once; the
    // later insert overwrites the earlier one.
    QMutexLocker lock(&mutex);
    known.insert(key, major);
    return major;
}

void TFlasher::TakeProgress(const QByteArray &chunk, bool flush)
{
    // FLinePart keeps the bytes after the last line break across calls, so a line split between
    // two chunks is parsed once, whole.
    FLinePart += chunk;
    QByteArray complete;
    if (flush) {
        // At the end, everything left is taken, whether or not it ends in a break.
        complete.swap(FLinePart);
    } else {
        // Cuts at the last "\n" or "\r", whichever comes later: "ab\rcd" passes "ab\r" on and
        // keeps "cd" waiting.
        const qsizetype cut = std::max(FLinePart.lastIndexOf('\n'), FLinePart.lastIndexOf('\r'));
        if (cut < 0)
            return;
        complete = FLinePart.left(cut + 1);
        FLinePart.remove(0, cut + 1);
    }
    // Updates come one per line when piped, or "\r"-separated from a tool
    // that thinks it writes to a terminal.
    complete.replace('\r', '\n');
    for (const QByteArray &line : complete.split('\n')) {
        // Replacing "\r" turns each "\r\n" into two breaks; the empty lines this makes are
        // skipped.
        if (line.isEmpty())
            continue;
        quint32 address = 0;
        const int percent = ProgressOf(QString::fromLocal8Bit(line), &address);
        if (percent >= 0)
            TakePercent(percent, address);
    }
}

void TFlasher::TakePercent(int percent, quint32 address)
{
    int overall = percent;
    QString file;
    if (!FPieces.isEmpty()) {
        // The piece being written is the one the address falls in; a piece
        // before it whose last update was not printed is done all the same.
        qsizetype current = 0;
        // Pieces are sorted, so current ends as the last piece that starts at or below the
        // address. An address below every piece falls to piece 0.
        for (qsizetype i = 0; i < FPieces.size(); ++i) {
            if (FPieces.at(i).Address <= address)
                current = i;
        }
        if (FCurrentPiece >= 0 && FCurrentPiece != current)
            FPieces[FCurrentPiece].Done = 1;
        FCurrentPiece = current;
        TPiece &piece = FPieces[current];
        // Done never goes down within a piece.
        piece.Done = std::max(piece.Done, percent / 100.0);
        qint64 total = 0;
        double done = 0;
        for (const TPiece &p : std::as_const(FPieces)) {
            total += p.Size;
            done += p.Done * double(p.Size);
        }
        // Example: with pieces of 4096 bytes (done), 300000 bytes (half done) and 16384 more bytes
        // (not started), done is 154096 of 320480, so overall is 48. For an erase there are no
        // pieces, so the tool's percent passes as it is, with an empty file name.
        overall = total > 0 ? int(std::floor(done * 100.0 / double(total))) : percent;
        overall = std::max(overall, FLastProgress); // never backwards
        file = piece.Name;
    }
    // Only a change in the figure or in the file name reaches the callback; a repeat is dropped.
    if (overall == FLastProgress && file == FLastFile)
        return;
    FLastProgress = overall;
    FLastFile = file;
    if (FOnProgress)
        FOnProgress(overall, file);
}

void TFlasher::Log(const QStringList &lines)
{
    // Nothing is sent without a callback, or for an empty list.
    if (FOnLog && !lines.isEmpty())
        FOnLog(lines);
}
