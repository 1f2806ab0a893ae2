// Any bytes as a web service answer: AcceptedJson lets an answer through
// only as a JSON object that carries the service key as "appkey", and an
// empty service key lets nothing through.

#include "FuzzSupport.h"
#include "UFormREST.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString SERVICE_KEY = QStringLiteral("svc-key");
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));

    const QJsonValue value = TFrmREST::AcceptedJson(body, SERVICE_KEY);
    if (!value.isUndefined()) {
        FUZZ_CHECK(value.isObject());
        FUZZ_CHECK(value.toObject().value(QStringLiteral("appkey")).toString() == SERVICE_KEY);
    }
    FUZZ_CHECK(TFrmREST::AcceptedJson(body, QString()).isUndefined());
    return 0;
}
