#pragma once

#include "UFDQuery.h"
#include "UFormDatabase.h"

#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>

// A connection of the test's own to a database file, to look at what the
// module wrote (or to prepare a file) without going through the module.
class TVerifyDb
{
public:
    explicit TVerifyDb(const QString &path)
        : FName(QStringLiteral("verify.%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        db.setDatabaseName(path);
        if (!db.open())
            qWarning() << "verify connection failed:" << db.lastError().text();
    }

    ~TVerifyDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }

    TVerifyDb(const TVerifyDb &) = delete;
    TVerifyDb &operator=(const TVerifyDb &) = delete;

    QSqlDatabase Database() const { return QSqlDatabase::database(FName, false); }

    bool Exec(const QString &sql, const QVariantList &params = {}) const
    {
        QSqlQuery q(Database());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        if (!q.exec()) {
            qWarning() << "verify statement failed:" << sql << q.lastError().text();
            return false;
        }
        return true;
    }

    // Every row of a statement, each as a list of its values.
    QList<QVariantList> Rows(const QString &sql, const QVariantList &params = {}) const
    {
        QList<QVariantList> rows;
        QSqlQuery q(Database());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        if (!q.exec()) {
            qWarning() << "verify query failed:" << sql << q.lastError().text();
            return rows;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    }

    // The first column of every row.
    QVariantList Column(const QString &sql, const QVariantList &params = {}) const
    {
        QVariantList values;
        for (const QVariantList &row : Rows(sql, params))
            values << row.value(0);
        return values;
    }

    QVariant Scalar(const QString &sql, const QVariantList &params = {}) const
    {
        const QVariantList values = Column(sql, params);
        return values.isEmpty() ? QVariant() : values.first();
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }

    QString FName;
};

inline bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

// A database module on a fresh work folder, a query from it and a connection
// of the test's own to the same file: the set-up of the row-level tests.
class TStorageTestBase : public QObject
{
protected:
    bool OpenDatabase()
    {
        FDir = std::make_unique<QTemporaryDir>();
        if (!FDir->isValid())
            return false;
        FDb = std::make_unique<TDMdatabase>(FDir->path());
        FDb->init();
        FQry = FDb->getFDQuery();
        if (!FQry)
            return false;
        FCheck = std::make_unique<TVerifyDb>(FDb->DMdatabasePath());
        return true;
    }

    void CloseDatabase()
    {
        FCheck.reset();
        FQry.reset();
        FDb.reset();
        FDir.reset();
    }

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TDMdatabase> FDb;
    std::unique_ptr<TFDQuery> FQry;
    std::unique_ptr<TVerifyDb> FCheck;
};
