// Any bytes as a line of the flasher's output: ProgressOf answers -1 or a
// percentage from 0 to 100.

#include "FuzzSupport.h"
#include "UFlasher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromLocal8Bit(reinterpret_cast<const char *>(data), qsizetype(size));
    const int percent = TFlasher::ProgressOf(line);
    FUZZ_CHECK(percent == -1 || (percent >= 0 && percent <= 100));
    return 0;
}
