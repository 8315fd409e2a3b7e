// Reader of client-dataset files (XML data packets) from arbitrary bytes.
// Beyond "no crash, no hang" it checks the reader's promises: a packet it
// accepts holds only values that fit their fields, and writing what was read
// gives bytes that read back to the same table, a fixed point from the first
// rewrite on.
// fuzz-link: qx_platform_dataset
#include "platform/core/Error.h"
#include "platform/dataset/DataPacket.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::dataset;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameValues(const TableContent &a, const TableContent &b)
{
    if (a.fields != b.fields || a.records.size() != b.records.size() || a.nextAutoInc != b.nextAutoInc)
        return false;
    for (qsizetype r = 0; r < a.records.size(); ++r)
        for (qsizetype f = 0; f < a.fields.size(); ++f) {
            const QVariant &x = a.records[r].value(f);
            const QVariant &y = b.records[r].value(f);
            // NaN never equals itself; compare what was written instead.
            if (x.isValid() != y.isValid() || (x.isValid() && x.toString() != y.toString()))
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TableContent content;
    try {
        content = readDataPacket(bytes, QStringLiteral("fuzz.cds"));
    } catch (const qx::Error &) {
        return 0;
    }
    for (const QVariantList &record : content.records) {
        check(record.size() == content.fields.size());
        for (qsizetype f = 0; f < content.fields.size(); ++f)
            if (content.fields[f].type == FieldType::String && record[f].isValid())
                check(record[f].toString().size() <= content.fields[f].size);
    }
    const QByteArray first = writeDataPacket(content);
    TableContent again;
    try {
        again = readDataPacket(first);
    } catch (const qx::Error &) {
        // Text read from a packet is XML text, so it can always be written.
        check(false);
    }
    check(sameValues(content, again));
    check(writeDataPacket(again) == first);
    return 0;
}
