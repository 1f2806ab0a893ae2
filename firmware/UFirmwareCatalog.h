#pragma once

#include "UFormREST.h"
#include "UZLFirmwares.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <stdexcept>

class IFirmwareView;
class TDMdatabase;
class TFDQuery;

// Texts of the catalogue check as the firmware window's log and message box
// show them.
namespace ZCatalogTexts {
inline QString CommError() { return QCoreApplication::translate("ZCatalogTexts", "Erro ao comunicar com o servidor"); }
// After an image of another board stored (model 3's is told once, below).
inline QString OtherAvailable() { return QCoreApplication::translate("ZCatalogTexts", "Firmware %1 da placa %2 disponível (%3)"); }
// What model 3, the board this window writes, has ready.
inline QString FirmwarePrefix() { return QCoreApplication::translate("ZCatalogTexts", "Firmware: "); }
inline QString DatePrefix() { return QCoreApplication::translate("ZCatalogTexts", "Data: "); }
inline QString NoFirmware() { return QCoreApplication::translate("ZCatalogTexts", "Nenhum arquivo de firmware disponível"); }
inline QString InvalidFileName() { return QCoreApplication::translate("ZCatalogTexts", "Nome de arquivo inválido no catálogo: %1"); }
inline QString InvalidUrl() { return QCoreApplication::translate("ZCatalogTexts", "Endereço de firmware inválido no catálogo: %1"); }
inline QString MissingSettings() { return QCoreApplication::translate("ZCatalogTexts", "Configuração incompleta: preencha %1 no arquivo de configurações %2 para buscar atualizações de firmware."); }
inline QString FileNotCreated() { return QCoreApplication::translate("ZCatalogTexts", "Erro ao criar arquivo: %1"); }
inline QString FileNotWritten() { return QCoreApplication::translate("ZCatalogTexts", "Erro ao gravar arquivo: %1"); }
inline QString DownloadFailed() { return QCoreApplication::translate("ZCatalogTexts", "Falha ao baixar %1: %2"); }
inline QString NoFirmwareList() { return QCoreApplication::translate("ZCatalogTexts", "A resposta do catálogo não traz a lista de firmwares."); }
inline QString EmptyList() { return QCoreApplication::translate("ZCatalogTexts", "O catálogo não lista nenhum firmware."); }
inline QString ReservedName() { return QCoreApplication::translate("ZCatalogTexts", "Nome de arquivo reservado no catálogo: %1 (é um arquivo do SDK do módulo); a entrada foi ignorada."); }
inline QString TooLarge() { return QCoreApplication::translate("ZCatalogTexts", "O arquivo %1 tem %2 bytes e não cabe no módulo (máximo %3 bytes); ele não foi baixado e o "
    "firmware guardado foi mantido."); }
inline QString NotDelivered() { return QCoreApplication::translate("ZCatalogTexts", "O servidor não entregou %1 (resposta %2); o arquivo guardado foi mantido."); }
inline QString UnexpectedAnswer() { return QCoreApplication::translate("ZCatalogTexts", "O catálogo não respondeu como esperado (resposta %1). Confira o endereço e as chaves do catálogo no "
    "arquivo de configurações %2."); }
} // namespace ZCatalogTexts

// A failure that ends a catalogue check with the message box.
class ECatalogError : public std::runtime_error
{
public:
    explicit ECatalogError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }

    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// An image that could not be stored (folder not writable, disk full): the
// check fails as any other, and the log names the file.
class ECatalogFileError : public ECatalogError
{
public:
    using ECatalogError::ECatalogError;
};

// An image announced larger than it may be; nothing was stored.
class EImageTooLarge : public std::runtime_error
{
public:
    EImageTooLarge(qint64 size, qint64 limit) : std::runtime_error("image too large"), Size(size), Limit(limit) {}
    qint64 Size;
    qint64 Limit;
};

// Bounds of one image download. The connection time-out runs from the start
// until the request has gone out (a GET has no body, so this covers sending
// too); the transfer time-out is the longest pause with no data arriving.
struct TDownloadTimeouts
{
    int ConnectMs = 7000;
    int TransferMs = 100000;
};

// One catalogue check, the worker side: the firmware window shows its loading
// overlay, runs Run() on a worker thread and hides the overlay afterwards.
// Run() posts {"filters":"3"} to the catalogue; the answer's "firmwares" are
// downloaded into the database module's "Firmwares" folder and recorded in
// TabFirmwares (one row per board model); then the log says what model 3 has
// ready and "Gravar firmware" is enabled or disabled to match.
//
// Every image listed is downloaded again at every check. An image announced
// larger than the room the firmware window writes it into (model 3: from
// 0x01000 to the blank sector at 0x7E000) is not downloaded at all: a log
// line names the file and the limit and the check goes on, so the stored
// image, which can be written, stays. A download is
// streamed to a temporary file beside the image and replaces it only after a
// complete answer with status 200, and only then is the row updated; so a
// refused, failed, cut or stalled download leaves the stored image and its
// row as they were. An image answer must announce its length
// (Content-Length) and deliver exactly that many bytes: Qt 6.4 can report a
// connection closed early as a normal end, so without a length a cut image
// could not be told from a whole one, and such an answer fails the check
// like a cut one. Any other status is passed over without a message; a
// transport failure, a time-out or a file that cannot be written ends the
// check with "Erro ao comunicar com o servidor" (rows updated before it stay).
//
// File names: an image is stored under the last segment of its URL's path,
// percent-decoded, and only when that is a plain file name (IsPlainFileName).
// Anything else (empty, "." or "..", a path separator, a drive colon, a
// control character, a name Windows reserves) would let the catalogue choose
// where a file goes, so that entry is skipped with a log line and the check
// goes on with the next one; no row is made for it. The SDK's own files
// (boot_v1.7.bin, esp_init_data_default.bin, blank.bin) live in the same
// folder, so their names are refused the same way.
//
// The log keeps every note of the check (refused entries, images not
// delivered, an answer that is not the catalogue's) and tells model 3's
// version once, at the end; images of other boards get one line each. Only http and https URLs
// are fetched; an entry with any other scheme is skipped the same way.
//
// With the catalogue URL or either key unset nothing is sent: the log gets
// one line naming the settings to fill in and the settings file.
//
// Threads: Run() belongs on a worker thread. It takes its own query from the
// database module there; the view's calls return once the window has done
// them.
class TFirmwareCatalog
{
public:
    static constexpr int CATALOGUE_MODEL = 3;  // the board the firmware window writes
    static inline const QByteArray DOWNLOAD_ACCEPT = QByteArrayLiteral("text/html, application/xhtml+xml, */*");
    static inline const QByteArray DOWNLOAD_CONTENT_TYPE = QByteArrayLiteral("application/x-www-form-urlencoded");

    TFirmwareCatalog(TFrmREST &rest, TDMdatabase &database, const TRestSettings &settings,
                     IFirmwareView &view, const QString &settingsFilePath);
    ~TFirmwareCatalog();

    void SetDownloadTimeouts(const TDownloadTimeouts &timeouts) { FTimeouts = timeouts; }
    // Once set, a download under way ends at once (ECatalogError) and the
    // check goes no further; the window sets it when the application closes.
    void SetCancelFlag(const std::atomic<bool> *flag) { FCancel = flag; }

    // The whole check; never raises (failures go to the message box).
    void Run();

    // The catalogue answer's callback; Post calls it inside Run().
    void GetFirmwaresCallback(const QJsonValue &value, int code);
    // Downloads entry's image to localPath; on success the query's current
    // row gets the entry and the query is closed. Raises ECatalogError.
    void DownloadFirmware(TFDQuery &query, const TZLFirmwares &entry, const QString &localPath);

    // Streams a GET of url into path, showing progress under label. The file
    // is replaced only by a complete status-200 answer. Answers the status;
    // raises ECatalogError for a transport failure, a time-out or a file
    // that cannot be written.
    // An image announced larger than maxBytes is not fetched (EImageTooLarge).
    int FetchToFile(const QUrl &url, const QString &path, const QString &label,
                    qint64 maxBytes = MAX_DOWNLOAD_BYTES);

    // The most an image of the model may have to be taken.
    static qint64 MaxImageBytes(int model);
    // Any image: a bound against a server that sends without end.
    static constexpr qint64 MAX_DOWNLOAD_BYTES = 16 * 1024 * 1024;

    // True when name can only mean a file directly inside the folder it is
    // joined to, on Linux and on Windows alike.
    static bool IsPlainFileName(const QString &name);
    // The percent-decoded last path segment of url when it is a plain file
    // name; empty otherwise.
    static QString FileNameFromUrl(const QUrl &url);

private:
    QStringList MissingSettings() const;
    void ReportModel();

    TFrmREST &FRest;
    TDMdatabase &FDatabase;
    TRestSettings FSettings;
    IFirmwareView &FView;
    QString FSettingsFilePath;
    TDownloadTimeouts FTimeouts;
    const std::atomic<bool> *FCancel = nullptr;
    std::unique_ptr<TFDQuery> FQry;
};
