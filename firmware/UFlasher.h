#pragma once

#include <QCoreApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Texts of the erase and write operations as the firmware window shows them.
namespace ZFlashTexts {
inline QString SelectPort() { return QCoreApplication::translate("ZFlashTexts", "Selecione a COM que está conectada no módulo Zentrik"); }
inline QString NoFirmware() { return QCoreApplication::translate("ZFlashTexts", "Clique em buscar atualizações para baixar o firmware mais recente"); }
inline QString LoadError() { return QCoreApplication::translate("ZFlashTexts", "Erro ao carregar arquivo de firmware"); }
inline QString Erasing() { return QCoreApplication::translate("ZFlashTexts", "Limpando a flash. Aguarde ..."); }
inline QString EraseDone() { return QCoreApplication::translate("ZFlashTexts", "Processo concluído!"); }
inline QString Replug() { return QCoreApplication::translate("ZFlashTexts", "Coloque novamente o módulo em modo de progamação."); }
inline QString FirmwarePrefix() { return QCoreApplication::translate("ZFlashTexts", "Firmware: "); }
inline QString DatePrefix() { return QCoreApplication::translate("ZFlashTexts", "Data: "); }
inline QString Writing() { return QCoreApplication::translate("ZFlashTexts", "Gravando firmware. Aguarde ..."); }
inline QString WriteDone() { return QCoreApplication::translate("ZFlashTexts", "Gravação concluída!"); }
inline QString Running() { return QCoreApplication::translate("ZFlashTexts", "Executando o novo firmware ..."); }

// Reports of the flasher itself, for what the tool's own output cannot say.
inline QString ToolMissing() { return QCoreApplication::translate("ZFlashTexts", "Gravador não encontrado: %1, nem esptool ou esptool.py no PATH"); }
inline QString FileMissing() { return QCoreApplication::translate("ZFlashTexts", "Arquivo não encontrado: %1"); }
inline QString FileNotWritten() { return QCoreApplication::translate("ZFlashTexts", "Erro ao criar arquivo: %1"); }
inline QString BadFileName() { return QCoreApplication::translate("ZFlashTexts", "Nome de arquivo de firmware inválido: %1"); }
// Why an image cannot be written: it does not fit where the write puts it.
inline QString TooLarge() { return QCoreApplication::translate("ZFlashTexts", "O arquivo %1 tem %2 bytes e não cabe no módulo: o máximo é %3 bytes (de %4 a %5)."); }
// The last line of every failed run (the window shows it in a message box too).
inline QString EraseFailed() { return QCoreApplication::translate("ZFlashTexts", "Falha ao limpar a flash: %1"); }
inline QString WriteFailed() { return QCoreApplication::translate("ZFlashTexts", "Falha na gravação do firmware: %1"); }
// Causes, as that line gives them.
inline QString CauseCancelled() { return QCoreApplication::translate("ZFlashTexts", "operação interrompida. O módulo pode não inicializar até ser gravado de novo."); }
inline QString CauseTimedOut() { return QCoreApplication::translate("ZFlashTexts", "o gravador não terminou em %1 s e foi interrompido."); }
inline QString CauseNotStarted() { return QCoreApplication::translate("ZFlashTexts", "não foi possível executar o gravador (%1)."); }
inline QString CauseCrashed() { return QCoreApplication::translate("ZFlashTexts", "o gravador terminou de forma anormal."); }
inline QString CauseExitCode() { return QCoreApplication::translate("ZFlashTexts", "o gravador terminou com o código %1."); }
inline QString CauseNoAnswer() { return QCoreApplication::translate("ZFlashTexts", "o módulo não respondeu. Confira o cabo USB e se o módulo está em modo de programação."); }
inline QString CausePortMissing() { return QCoreApplication::translate("ZFlashTexts", "a porta %1 não existe. O módulo foi desconectado?"); }
inline QString CausePortPermission() { return QCoreApplication::translate("ZFlashTexts", "sem permissão para abrir a porta %1. No Linux, seu usuário precisa estar no grupo dialout."); }
inline QString CausePortBusy() { return QCoreApplication::translate("ZFlashTexts", "a porta %1 está em uso. Feche-a no botão da porta ou no outro programa que a usa."); }
inline QString CauseOverlap() { return QCoreApplication::translate("ZFlashTexts", "as imagens se sobrepõem na memória do módulo."); }
inline QString CauseToolError() { return QCoreApplication::translate("ZFlashTexts", "o gravador relatou um erro (veja acima)."); }
inline QString CauseNotRun() { return QCoreApplication::translate("ZFlashTexts", "o gravador não foi executado (veja acima)."); }
} // namespace ZFlashTexts

// How a run of the flashing tool ended.
enum TFlashEnd {
    FLASH_END_NOT_RUN,     // a check before the run stopped it; the tool was not started
    FLASH_END_EXITED,      // the tool ended by itself (see ExitCode)
    FLASH_END_NOT_STARTED, // the tool could not be started
    FLASH_END_CRASHED,     // the tool was ended by a signal or an exception
    FLASH_END_CANCELLED,   // Cancel() killed it, or came before it started
    FLASH_END_TIMED_OUT,   // it ran past the time limit and was killed
};

struct TFlashResult
{
    bool Succeeded = false;
    TFlashEnd End = FLASH_END_NOT_RUN;
    int ExitCode = -1;        // meaningful for FLASH_END_EXITED
    QString Output;           // all the tool printed, stdout and stderr merged, in order
    QStringList Arguments;    // the argument list the tool was given, or was to be given when it
                              // could not start (empty if no start was tried)
    QString FailureLine;      // failed: the last log line, saying it failed and why
};

// One piece of a write: the file (relative to the work folder) and where it goes.
struct TFlashRegion
{
    quint32 Address = 0;
    QString File;
};

// Erases or writes the kit module's flash by running the ESP8266 flashing
// tool esptool as a child process: a program and an argument list, never a
// command interpreter, in the work folder, stdout and stderr merged.
//
// The tool is ESP8266/esptool (esptool.exe on Windows) below the work
// folder, or else esptool or esptool.py on PATH. The write also needs
// Firmwares/boot_v1.7.bin and Firmwares/esp_init_data_default.bin (they
// come with the kit's SDK) and the firmware image itself; Firmwares/blank.bin
// is made here when missing. Anything missing is reported by name and
// nothing runs.
//
// Tools of version 4 and later refuse the flash size "8m", so they are given
// the same size as "1MB"; version 5 is given its dashed command names
// (erase-flash, write-flash). The version is asked once per tool path
// ("version", then "--version") and kept for the life of the process (a
// tool that could not be started is asked again next time); a tool whose
// version cannot be read gets the classic command line.
//
// A run counts as failed when the tool's output holds "error" (exact case,
// anywhere), and also when the tool cannot be started, crashes, ends with a
// non-zero code, runs past the time limit or is cancelled. Before a write
// the sizes of the files are checked against the layout (each must end
// before the next piece begins, and within the 1 MiB flash): the tool is not
// trusted to refuse an overlap, and an image that runs into the blank sector
// at 0x7E000 would be cut.
//
// Log (OnLog, one call per step, each a list of lines for the window's log):
//   erase done:  "Processo concluído!", "Coloque novamente o módulo em modo
//                de progamação." (the window shows the latter in a message
//                box too)
//   write done:  "Gravação concluída!", "Executando o novo firmware ..."
//   failed:      the whole output as one entry, line breaks kept (if it
//                printed anything), then one line saying it failed and why
//                ("Falha na gravação do firmware: o módulo não respondeu.
//                ..."), also in TFlashResult::FailureLine
//   not run:     one line per missing piece, then the same failure line
//
// Threads: Erase() and Write() block until the tool has ended; call them on a
// worker thread, never on the UI thread. OnLog and OnProgress run on that
// worker thread, synchronously; a window hands them on to its UI thread with
// a queued (or blocking queued) call. Cancel() may be called from any thread.
// Set the callbacks before a run starts.
class TFlasher
{
public:
    using TFlashLogCallback = std::function<void(const QStringList &lines)>;
    using TFlashProgressCallback = std::function<void(int percent, const QString &file)>;

    // Relative paths below the work folder.
    static const QString TOOL_PATH;     // "ESP8266/esptool" (".exe" on Windows)
    static const QString BOOT_IMAGE;    // "Firmwares/boot_v1.7.bin"
    static const QString INIT_IMAGE;    // "Firmwares/esp_init_data_default.bin"
    static const QString BLANK_IMAGE;   // "Firmwares/blank.bin"
    static const QString FIRMWARES_DIR; // "Firmwares"
    static constexpr int BLANK_SIZE = 4096;
    static constexpr qint64 FLASH_BYTES = 0x100000; // the module's 1 MiB flash
    // A real write takes well under a minute (a few seconds more while the
    // tool retries to reach the module); a tool still running after this
    // is hung.
    static constexpr int DEFAULT_TIME_LIMIT_MS = 5 * 60 * 1000;
    // The firmware image's room: from 0x01000 to the blank sector at 0x7E000.
    static constexpr quint32 IMAGE_ADDRESS = 0x01000;
    static constexpr qint64 MAX_IMAGE_BYTES = 0x7E000 - 0x01000;

    explicit TFlasher(const QString &workDir);
    ~TFlasher();

    TFlasher(const TFlasher &) = delete;
    TFlasher &operator=(const TFlasher &) = delete;

    QString WorkDir() const { return FWorkDir; }

    void SetOnLog(TFlashLogCallback callback) { FOnLog = std::move(callback); }
    // Progress of the whole operation, 0 to 100, reported on change, with
    // the name of the file being written ("fw.bin"; empty for an erase). A
    // write's pieces count by their sizes, so the bar runs once from 0 to 100.
    void SetOnProgress(TFlashProgressCallback callback) { FOnProgress = std::move(callback); }
    // A flag of the owner's that cancels like Cancel() once set. May be null.
    void SetCancelFlag(const std::atomic<bool> *flag) { FCancelFlag = flag; }
    // The longest a run of the tool may take before it is killed.
    void SetTimeLimit(int ms) { FTimeLimitMs = ms; }

    // Erases the whole flash through the port (for instance "COM3").
    TFlashResult Erase(const QString &port);
    // Writes the boot loader, the image Firmwares/<fileName>, the radio
    // initialisation data and the blank sectors. fileName is a bare file
    // name as the catalogue gave it.
    TFlashResult Write(const QString &port, const QString &fileName);

    // Kills the tool of the run in progress, which then fails. From then on
    // every run of this object fails at once without starting the tool: use
    // one object per operation.
    void Cancel();
    bool IsCancelled() const;

    // Absolute path of the tool for this work folder, empty when there is none.
    static QString FindTool(const QString &workDir);

    // Argument lists for a tool of the given major version (0: unknown).
    static QStringList EraseArguments(const QString &port, int toolMajor);
    static QStringList WriteArguments(const QString &port, const QString &fileName, int toolMajor);
    // What a write puts where, in the order of its command line.
    static QList<TFlashRegion> WriteLayout(const QString &fileName);
    // The SDK's own files in Firmwares/: no catalogue image may take their names
    // (compared without case, as Windows does).
    static bool IsReservedImageName(const QString &fileName);
    // One line per file of the layout that does not fit before the next
    // piece (or the end of the flash); empty when all fit. Missing files are
    // left to the caller.
    static QStringList LayoutProblems(const QString &workDir, const QList<TFlashRegion> &layout);

    // The progress a line of the tool's output reports, 0 to 100; -1 for a
    // line that reports none. Knows "Writing at 0x00010000... (9 %)" (up to
    // version 4) and "Writing at 0x0001f8e5 [==>  ]  10.5% 16384/155632
    // bytes..." (version 5). address, when given, gets the address written.
    static int ProgressOf(const QString &line, quint32 *address = nullptr);

    // Makes Firmwares/blank.bin below the work folder (4 KiB of 0xFF) unless
    // it is already there with that content. False, with *errorText, when it
    // cannot be written.
    static bool InstallBlankImage(const QString &workDir, QString *errorText = nullptr);

private:
    struct TRun
    {
        TFlashEnd End = FLASH_END_NOT_RUN;
        int ExitCode = -1;
        QByteArray Output;
        bool StartTried = false; // the tool was to be started (not cancelled before)
    };

    struct TPiece
    {
        quint32 Address = 0;
        qint64 Size = 0;
        QString Name;      // file name, as the progress shows it
        double Done = 0;   // 0 to 1
    };

    TFlashResult Run(const QString &tool, const QStringList &arguments, const QStringList &doneLines,
                     const QString &failedText);
    TFlashResult NotRun(const QStringList &problems, const QString &failedText);
    TRun RunTool(const QString &tool, const QStringList &arguments, int timeoutMs, bool withProgress);
    QString FailureCause(const TRun &run, const QString &output, const QString &tool) const;
    int ToolMajorVersion(const QString &tool);
    void TakeProgress(const QByteArray &chunk, bool flush);
    void TakePercent(int percent, quint32 address);
    void Log(const QStringList &lines);

    QString FWorkDir;
    TFlashLogCallback FOnLog;
    TFlashProgressCallback FOnProgress;
    std::atomic<bool> FCancelled{false};
    const std::atomic<bool> *FCancelFlag = nullptr;
    int FTimeLimitMs = DEFAULT_TIME_LIMIT_MS;
    QString FPort;
    QByteArray FLinePart;
    int FLastProgress = -1;
    QString FLastFile;
    QList<TPiece> FPieces; // a write's pieces by address, for the whole progress
    qsizetype FCurrentPiece = -1;
};
