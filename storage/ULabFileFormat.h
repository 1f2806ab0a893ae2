#pragma once

// The .zlab file: one lab file (its lab, its name and its events) as a small
// JSON document that travels between PCs. docs/zlab.md describes it.
//
// Reading checks everything before anything is used: the format marker and
// version, the lab, the name, every event field against the range the
// events editor allows, and the size and event count bounds below. A file
// that fails any check is refused whole, with a Portuguese reason naming
// what is wrong.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The labs a lab file belongs to (TabLabFiles.Tipo).
inline constexpr int LAB_TIPO_BUZZER = 5;
inline constexpr int LAB_TIPO_LED = 6;
inline constexpr int LAB_TIPO_PROGCAR = 7;

inline constexpr int ZLAB_FORMAT_VERSION = 1;
inline const QString ZLAB_FORMAT_MARK = QStringLiteral("zentrik-lab");
inline const QString ZLAB_SUFFIX = QStringLiteral("zlab");
// Bounds of a file that is read: bytes, events, characters of the name.
inline constexpr qint64 ZLAB_MAX_BYTES = 1024 * 1024;
inline constexpr int ZLAB_MAX_EVENTS = 1000;
inline constexpr int ZLAB_MAX_NAME = 200;

// One event: the columns of its lab (TabEventos names) and their values.
using TLabFileEvent = QMap<QString, int>;

struct TLabFileData {
    int tipo = 0;
    QString name;
    QList<TLabFileEvent> events;
};

// A column of an event: the lab it belongs to, the editor's range, and the
// value the editor starts with (what the other labs' columns get).
struct TLabFieldRule {
    QString column;
    int tipo;
    int min;
    int max;
    int initial;
};

// Every event column, by lab.
const QList<TLabFieldRule> &LabFieldRules();
// The columns of one lab's events, in the order they are written.
QStringList LabFieldsOf(int tipo);
// The kind's word in the file ("buzzer", "led", "progcar"); empty for none.
QString LabKindWord(int tipo);
// Why a name cannot be a lab file's name (too long, a control character);
// empty when it can. An empty name is allowed here.
QString LabFileNameProblem(const QString &name);

// The file's bytes (UTF-8 JSON, indented). Values are written as given.
QByteArray WriteLabFile(const TLabFileData &data);
// Reads and checks bytes; false with *error (Portuguese, no final stop) on
// any fault, *data untouched.
bool ReadLabFile(const QByteArray &bytes, TLabFileData *data, QString *error);
// The same for a file on disk (bounded before it is read whole).
bool ReadLabFilePath(const QString &path, TLabFileData *data, QString *error);
