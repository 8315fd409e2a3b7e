#pragma once
// Zip archives built by hand for the workbook tests, so that a test controls
// every byte a reader sees: the compression, and the sizes an entry states
// (which may lie).
#include <QByteArray>
#include <QList>

#include <optional>

#include <zlib.h>

namespace wbtest {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool deflate = true;
    // The uncompressed size the headers state; the real one when unset.
    std::optional<quint32> statedSize = std::nullopt;
    // Deflated bytes to store as they are, with the CRC of what they
    // inflate to (data is then unused, statedSize required).
    QByteArray precompressed = {};
    quint32 crc = 0;
};

inline QByteArray rawDeflate(const QByteArray &data)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// An entry whose data is zeroBytes zero bytes, deflated a piece at a time
// (so the test never holds the inflated bytes), with its true size and CRC.
struct Bomb {
    QByteArray compressed;
    quint32 crc = 0;
};
inline Bomb deflatedZeros(qint64 zeroBytes)
{
    Bomb bomb;
    const QByteArray zeros(1 << 20, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(1 << 16, '\0');
    bomb.crc = quint32(crc32(0, nullptr, 0));
    for (qint64 left = zeroBytes; left >= 0;) {
        const uInt piece = uInt(std::min<qint64>(left, zeros.size()));
        bomb.crc = quint32(crc32(bomb.crc, reinterpret_cast<const Bytef *>(zeros.constData()), piece));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = piece;
        left -= piece;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            bomb.compressed.append(out.constData(), out.size() - int(z.avail_out));
        } while (z.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&z);
    return bomb;
}

class ZipWriter
{
public:
    void add(const ZipEntry &entry)
    {
        if (!entry.precompressed.isEmpty()) {
            addRaw(entry.name, entry.precompressed, true, entry.crc, entry.statedSize.value_or(0));
            return;
        }
        const QByteArray body = entry.deflate ? rawDeflate(entry.data) : entry.data;
        const quint32 crc = quint32(
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size())));
        addRaw(entry.name, body, entry.deflate, crc, entry.statedSize.value_or(quint32(entry.data.size())));
    }

    void addRaw(const QByteArray &name, const QByteArray &body, bool deflated, quint32 crc, quint32 size)
    {
        const quint32 offset = quint32(m_bytes.size());
        header(m_bytes, 0x04034b50, false, name, deflated, crc, quint32(body.size()), size, 0);
        m_bytes += body;
        header(m_central, 0x02014b50, true, name, deflated, crc, quint32(body.size()), size, offset);
        ++m_count;
    }

    QByteArray finish() const
    {
        QByteArray out = m_bytes + m_central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, m_count);
        put16(out, m_count);
        put32(out, quint32(m_central.size()));
        put32(out, quint32(m_bytes.size()));
        put16(out, 0);
        return out;
    }

private:
    static void put16(QByteArray &out, quint32 v)
    {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    }
    static void put32(QByteArray &out, quint32 v)
    {
        put16(out, v & 0xffff);
        put16(out, v >> 16);
    }
    static void header(QByteArray &out, quint32 signature, bool central, const QByteArray &name, bool deflated,
                       quint32 crc, quint32 compressed, quint32 size, quint32 offset)
    {
        put32(out, signature);
        if (central)
            put16(out, 20); // made by
        put16(out, 20);     // needed
        put16(out, 0);      // flags
        put16(out, deflated ? 8 : 0);
        put16(out, 0);      // time
        put16(out, 0x21);   // date: 1980-01-01
        put32(out, crc);
        put32(out, compressed);
        put32(out, size);
        put16(out, quint32(name.size()));
        put16(out, 0); // extra
        if (central) {
            put16(out, 0); // comment
            put16(out, 0); // disk
            put16(out, 0); // internal attributes
            put32(out, 0); // external attributes
            put32(out, offset);
        }
        out += name;
    }

    QByteArray m_bytes;
    QByteArray m_central;
    quint32 m_count = 0;
};

} // namespace wbtest
