#include "ULabImportCommand.h"

#include "ULabFileImport.h"
#include "ULabFileStore.h"

#include "UDatabaseError.h"
#include "UFDQuery.h"
#include "UFormDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <memory>
#include <thread>

namespace {

void Say(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int RunLabImportCommand(const QString &workDir, const QStringList &files, std::FILE *out, std::FILE *err)
{
    // A script reads stderr for the refused files: the program's own
    // progress lines stay out of it unless asked for.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*.debug=false\nzentrik.*.info=false"));
    if (files.isEmpty()) {
        Say(err, QCoreApplication::translate("LabImportCommand", "Nenhum arquivo para importar: zentrik --import-lab ARQUIVO.zlab..."));
        return LAB_IMPORT_REFUSED;
    }
    QString error;
    std::unique_ptr<TDMdatabase> database = TDMdatabase::Create(workDir, &error);
    if (!database) {
        Say(err, error);
        return LAB_IMPORT_NO_DATABASE;
    }
    if (database->Waiting()) {
        Say(err, database->OpenNotice());
        return LAB_IMPORT_NO_DATABASE;
    }
    if (const QString refusal = database->WriteRefusal(); !refusal.isEmpty()) {
        Say(err, QCoreApplication::translate("LabImportCommand", "Nada foi importado: %1").arg(refusal));
        return LAB_IMPORT_NO_DATABASE;
    }
    if (!database->OpenNotice().isEmpty())
        Say(err, database->OpenNotice());

    int refused = 0;
    for (const QString &path : files) {
        TLabFileData data;
        QString reason;
        if (!ReadLabFilePath(path, &data, &reason)) {
            Say(err, LabImportRefusedText(path, reason));
            ++refused;
            continue;
        }
        std::unique_ptr<TFDQuery> query = database->getFDQuery();
        QString stored;
        // A thread of its own: its connection waits for a lock held by
        // another program, where the module's never waits. Joined, so its
        // connection is gone (at the thread's very end) before the module.
        std::thread worker([&] {
            try {
                TFDTransaction transaction(*query);
                AddLabFileData(*query, data, LabEventDetail, &stored);
                transaction.Commit();
            } catch (const EDatabaseError &e) {
                reason = e.Message();
            }
            query.reset();
        });
        worker.join();
        if (!reason.isEmpty()) {
            Say(err, LabImportRefusedText(path, reason));
            ++refused;
            continue;
        }
        Say(out, QCoreApplication::translate("LabImportCommand", "Importado: \"%1\" em %2 como \"%3\".")
                     .arg(QDir::toNativeSeparators(path), LabMenuName(data.tipo), stored));
    }
    return refused == 0 ? LAB_IMPORT_OK : LAB_IMPORT_REFUSED;
}
