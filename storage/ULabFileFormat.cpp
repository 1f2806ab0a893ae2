/*
 * Reads and writes .zlab lab files as JSON, with LabFieldRules as the one table both directions
 * rely on: it says which columns a lab's events carry, their allowed ranges and their initial
 * values. WriteLabFile emits only the columns LabFieldsOf lists for the file's lab. ReadLabFile
 * checks the input in a fixed order and stops at the first fault: size, emptiness, parse, marker,
 * unknown top-level keys, version, kind, name, event count, then each event through ReadEvent.
 * ReadLabFilePath bounds the read from disk and hands the bytes to ReadLabFile. Every message is
 * translated under the "LabFileFormat" context.
 */
#include "ULabFileFormat.h"

#include "UTableNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

const QString KeyFormat = QStringLiteral("format");
const QString KeyVersion = QStringLiteral("version");
const QString KeyKind = QStringLiteral("kind");
const QString KeyName = QStringLiteral("name");
const QString KeyEvents = QStringLiteral("events");

// Searched by tipo in LabKindWord and by word in ReadLabFile. Reading treats tipo 0 as "no match",
// so no entry may use 0.
const QList<std::pair<int, QString>> KindWords{
    {LAB_TIPO_BUZZER, QStringLiteral("buzzer")},
    {LAB_TIPO_LED, QStringLiteral("led")},
    {LAB_TIPO_PROGCAR, QStringLiteral("progcar")},
};

// A JSON number that is a whole number within int range.
bool WholeNumber(const QJsonValue &value, int *out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Each test runs before the int cast, because casting an out-of-range double is undefined
    // behaviour. For example, 3.0 passes, 3.5 fails the floor test, 3e10 fails the range, and NaN
    // fails isfinite.
    if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    *out = int(d);
    return true;
}

// Describes a value for error messages. A number is shown by its value with up to 12 significant
// digits, and a string is quoted and cut to 40 characters so a long text cannot swamp the message.
QString JsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QCoreApplication::translate("LabFileFormat", "nulo");
    case QJsonValue::Bool:
        return QCoreApplication::translate("LabFileFormat", "verdadeiro/falso");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 12);
    case QJsonValue::String:
        return QCoreApplication::translate("LabFileFormat", "o texto \"%1\"").arg(value.toString().left(40));
    case QJsonValue::Array:
        return QCoreApplication::translate("LabFileFormat", "uma lista");
    case QJsonValue::Object:
        return QCoreApplication::translate("LabFileFormat", "um objeto");
    default:
        return QCoreApplication::translate("LabFileFormat", "indefinido");
    }
}

// Always returns false, so the caller can return its result directly.
bool ParseFailure(const QByteArray &bytes, const QJsonParseError &parse, QString *error)
{
    switch (parse.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
        *error = QCoreApplication::translate("LabFileFormat", "o arquivo está incompleto (termina antes do fim do conteúdo)");
        return false;
    default:
        break;
    }
    // Trailing whitespace is ignored, so a file that was cut off and then padded with newlines
    // still reads as incomplete rather than as an error at a position.
    if (parse.offset >= bytes.trimmed().size())
        *error = QCoreApplication::translate("LabFileFormat", "o arquivo está incompleto (termina antes do fim do conteúdo)");
    else
        *error = QCoreApplication::translate("LabFileFormat", "o conteúdo não é JSON válido (erro na posição %1)").arg(parse.offset);
    return false;
}

// The number is 1-based and used only in messages. *event is set only when every check passes.
bool ReadEvent(const QJsonValue &value, int number, int tipo, TLabFileEvent *event, QString *error)
{
    if (!value.isObject()) {
        *error = QCoreApplication::translate("LabFileFormat", "o evento %1 não é um objeto JSON").arg(number);
        return false;
    }
    const QJsonObject object = value.toObject();
    const QStringList fields = LabFieldsOf(tipo);
    // Keys that are not this lab's fields are refused before any missing field is looked for, so a
    // key from another lab is named as foreign.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!fields.contains(it.key())) {
            *error = QCoreApplication::translate("LabFileFormat", "o evento %1 tem o campo \"%2\", que não existe neste laboratório (os campos são %3)")
                         .arg(number)
                         .arg(it.key().left(40), fields.join(QStringLiteral(", ")));
            return false;
        }
    }
    TLabFileEvent out;
    for (const TLabFieldRule &rule : LabFieldRules()) {
        if (rule.tipo != tipo)
            continue;
        if (!object.contains(rule.column)) {
            *error = QCoreApplication::translate("LabFileFormat", "falta o campo \"%1\" no evento %2").arg(rule.column).arg(number);
            return false;
        }
        const QJsonValue v = object.value(rule.column);
        int n = 0;
        if (!WholeNumber(v, &n)) {
            *error = QCoreApplication::translate("LabFileFormat", "o campo \"%1\" do evento %2 não é um número inteiro (é %3)")
                         .arg(rule.column)
                         .arg(number)
                         .arg(JsonTypeName(v));
            return false;
        }
        // For example, a LED colour of 3 is refused because its rule allows 0 to 2.
        if (n < rule.min || n > rule.max) {
            *error = QCoreApplication::translate("LabFileFormat", "o campo \"%1\" do evento %2 vale %3, fora do intervalo de %4 a %5")
                         .arg(rule.column)
                         .arg(number)
                         .arg(n)
                         .arg(rule.min)
                         .arg(rule.max);
            return false;
        }
        out.insert(rule.column, n);
    }
    *event = out;
    return true;
}

} // namespace

// Built once, on the first call. The order of rules within one lab is the order LabFieldsOf
// returns and ReadEvent checks.
const QList<TLabFieldRule> &LabFieldRules()
{
    // The editor's controls: selectors by item index, spin boxes and track
    // bars by their ranges. Initial values: a new event's.
    static const QList<TLabFieldRule> rules{
        {ZColumns::LedColor, LAB_TIPO_LED, 0, 2, 1},
        {ZColumns::LedTime, LAB_TIPO_LED, 500, 10000, 500},
        {ZColumns::LedFreq, LAB_TIPO_LED, 0, 16, 0},
        {ZColumns::BuzFreq, LAB_TIPO_BUZZER, 0, 23, 0},
        {ZColumns::BuzTime, LAB_TIPO_BUZZER, 0, 3000, 0},
        {ZColumns::PgCarMov, LAB_TIPO_PROGCAR, 0, 6, 0},
        {ZColumns::PgCarTime, LAB_TIPO_PROGCAR, 1, 120, 1},
        {ZColumns::PgCarVel, LAB_TIPO_PROGCAR, 1, 100, 100},
        {ZColumns::PgCarCurve, LAB_TIPO_PROGCAR, 50, 200, 100},
    };
    return rules;
}

// A tipo with no rules, such as 0, gives an empty list. WriteLabFile then writes empty event
// objects.
QStringList LabFieldsOf(int tipo)
{
    QStringList fields;
    for (const TLabFieldRule &rule : LabFieldRules()) {
        if (rule.tipo == tipo)
            fields << rule.column;
    }
    return fields;
}

QString LabKindWord(int tipo)
{
    for (const auto &[t, word] : KindWords) {
        if (t == tipo)
            return word;
    }
    return {};
}

QString LabFileNameProblem(const QString &name)
{
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts twice
    // toward ZLAB_MAX_NAME.
    if (name.size() > ZLAB_MAX_NAME)
        return QCoreApplication::translate("LabFileFormat", "o nome tem %1 caracteres; o limite é %2").arg(name.size()).arg(ZLAB_MAX_NAME);
    for (const QChar c : name) {
        // Only the Cc category counts (tab, newline, U+007F and the like), and the code reported
        // is the UTF-16 value.
        if (c.category() == QChar::Other_Control)
            return QCoreApplication::translate("LabFileFormat", "o nome tem um caractere de controle (código %1)").arg(c.unicode());
    }
    return {};
}

// Values are not range-checked here. A column missing from an event is written as 0, because
// QMap::value returns that, and keys outside the lab's fields are dropped.
QByteArray WriteLabFile(const TLabFileData &data)
{
    QJsonArray events;
    const QStringList fields = LabFieldsOf(data.tipo);
    for (const TLabFileEvent &event : data.events) {
        QJsonObject object;
        for (const QString &field : fields)
            object.insert(field, event.value(field));
        events.append(object);
    }
    const QJsonObject root{
        {KeyFormat, ZLAB_FORMAT_MARK},
        {KeyVersion, ZLAB_FORMAT_VERSION},
        {KeyKind, LabKindWord(data.tipo)},
        {KeyName, data.name},
        {KeyEvents, events},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReadLabFile(const QByteArray &bytes, TLabFileData *data, QString *error)
{
    // The size is checked before parsing, so oversized input is never parsed.
    if (bytes.size() > ZLAB_MAX_BYTES) {
        *error = QCoreApplication::translate("LabFileFormat", "o arquivo tem mais de %1 bytes, o limite").arg(ZLAB_MAX_BYTES);
        return false;
    }
    // Input that is only whitespace is reported as empty rather than as a parse error.
    if (bytes.trimmed().isEmpty()) {
        *error = QCoreApplication::translate("LabFileFormat", "o arquivo está vazio");
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return ParseFailure(bytes, parse, error);
    // object() of a document that is not an object is empty, so an array fails the marker test and
    // gets the same message.
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(KeyFormat).toString() != ZLAB_FORMAT_MARK) {
        *error = QCoreApplication::translate("LabFileFormat", "não é um arquivo de laboratório do Zentrik (falta \"format\": \"%1\")")
                     .arg(ZLAB_FORMAT_MARK);
        return false;
    }
    // Any top-level key outside these five is refused, including keys that a newer format might
    // add.
    const QStringList known{KeyFormat, KeyVersion, KeyKind, KeyName, KeyEvents};
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!known.contains(it.key())) {
            *error = QCoreApplication::translate("LabFileFormat", "o campo \"%1\" não faz parte do formato").arg(it.key().left(40));
            return false;
        }
    }

    int version = 0;
    // A version written as 1.0 is accepted, because WholeNumber tests the value, not how it is
    // written.
    if (!WholeNumber(root.value(KeyVersion), &version) || version < 1) {
        *error = QCoreApplication::translate("LabFileFormat", "a versão do formato (\"version\") falta ou não é um número inteiro positivo");
        return false;
    }
    if (version > ZLAB_FORMAT_VERSION) {
        *error = QCoreApplication::translate("LabFileFormat", "o arquivo é da versão %1 do formato, e este programa lê até a versão %2; "
                                "atualize o Zentrik")
                     .arg(version)
                     .arg(ZLAB_FORMAT_VERSION);
        return false;
    }

    // The kind is looked up before its presence is checked. A missing kind still gets its own
    // message, and a non-string kind such as 6 matches no word and is shown through JsonTypeName.
    const QString kind = root.value(KeyKind).toString();
    int tipo = 0;
    for (const auto &[t, word] : KindWords) {
        if (word == kind)
            tipo = t;
    }
    if (!root.contains(KeyKind)) {
        *error = QCoreApplication::translate("LabFileFormat", "falta o tipo de laboratório (\"kind\"): \"led\", \"buzzer\" ou \"progcar\"");
        return false;
    }
    if (tipo == 0) {
        *error = QCoreApplication::translate("LabFileFormat", "o tipo de laboratório (\"kind\") é %1; deve ser \"led\", \"buzzer\" ou \"progcar\"")
                     .arg(JsonTypeName(root.value(KeyKind)));
        return false;
    }

    const QJsonValue name = root.value(KeyName);
    if (!name.isString()) {
        *error = QCoreApplication::translate("LabFileFormat", "o nome (\"name\") falta ou não é um texto");
        return false;
    }
    // An empty name passes, because LabFileNameProblem allows it.
    if (const QString problem = LabFileNameProblem(name.toString()); !problem.isEmpty()) {
        *error = problem;
        return false;
    }

    const QJsonValue events = root.value(KeyEvents);
    if (!events.isArray()) {
        *error = QCoreApplication::translate("LabFileFormat", "a lista de eventos (\"events\") falta ou não é uma lista");
        return false;
    }
    const QJsonArray list = events.toArray();
    // The event count is bounded before any event is examined.
    if (list.size() > ZLAB_MAX_EVENTS) {
        *error = QCoreApplication::translate("LabFileFormat", "o arquivo tem %1 eventos; o limite é %2").arg(list.size()).arg(ZLAB_MAX_EVENTS);
        return false;
    }
    TLabFileData out;
    out.tipo = tipo;
    out.name = name.toString();
    // The index becomes a 1-based number: the third element is reported as event 3.
    for (qsizetype i = 0; i < list.size(); ++i) {
        TLabFileEvent event;
        if (!ReadEvent(list.at(i), int(i) + 1, tipo, &event, error))
            return false;
        out.events << event;
    }
    *data = out;
    return true;
}

bool ReadLabFilePath(const QString &path, TLabFileData *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("LabFileFormat", "não foi possível abrir o arquivo (%1)").arg(file.errorString());
        return false;
    }
    // One byte past the limit is enough to know it is too big.
    const QByteArray bytes = file.read(ZLAB_MAX_BYTES + 1);
    // Open and read faults get separate messages, each carrying Qt's error text.
    if (file.error() != QFileDevice::NoError) {
        *error = QCoreApplication::translate("LabFileFormat", "não foi possível ler o arquivo (%1)").arg(file.errorString());
        return false;
    }
    // A file of exactly 1048576 bytes is read whole and passes the size check. A larger file
    // yields 1048577 bytes, and ReadLabFile refuses it without parsing.
    return ReadLabFile(bytes, data, error);
}
