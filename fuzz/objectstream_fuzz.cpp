// Reader of the native rich-text object stream: records and bare values from
// arbitrary bytes. Beyond "no crash, no hang" it checks the reader's promises:
// every attempt advances, nextRecord() consumes nothing when it declines, and
// whatever was read writes back to bytes that read back the same.
// fuzz-link: qx_platform_objectstream
#include "platform/objectstream/ObjectReader.h"
#include "platform/objectstream/ObjectWriter.h"
#include "platform/objectstream/StreamError.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::objectstream;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray rewrite(const Record &record)
{
    ObjectWriter writer;
    writer.writeRecord(record);
    return writer.takeData();
}

// One pass of writing may normalise (replacement characters, cut names);
// after it, writing what was read must be a fixed point.
void checkRoundTrip(const Record &record)
{
    QByteArray first;
    try {
        first = rewrite(record);
    } catch (const StreamError &) {
        return; // a class name that grew past the writable length
    }
    ObjectReader again(first);
    const QByteArray second = rewrite(again.readRecord());
    check(again.atEnd());
    check(second == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    ObjectReader records(bytes);
    while (!records.atEnd()) {
        const qsizetype before = records.position();
        try {
            if (auto record = records.nextRecord())
                checkRoundTrip(*record);
            else
                check(records.position() == before && !records.atRecordStart());
            if (records.position() == before)
                records.readRecord(); // not a record: raises, and must move on
        } catch (const StreamError &) {
        }
        check(records.position() > before && records.position() <= bytes.size());
    }

    // Bare values up to the first failure; going on byte by byte would spend
    // the run on thrown exceptions rather than on new paths.
    ObjectReader values(bytes);
    while (!values.atEnd()) {
        const qsizetype before = values.position();
        bool failed = false;
        try {
            values.readValue();
        } catch (const StreamError &) {
            failed = true;
        }
        check(values.position() > before && values.position() <= bytes.size());
        if (failed)
            break;
    }
    return 0;
}
