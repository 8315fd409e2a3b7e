#pragma once
// A clipboard held in memory, for tests that paste what they put there.
#include "richtext/engine/QxClipBoard.h"

#include <map>

namespace qx::test {

struct FakeClipBoard : richtext::TQxClipBoard {
    std::map<richtext::TQxClipBoardFormat, QByteArray> Formats;
    void Clear() override { Formats.clear(); }
    bool HasFormat(richtext::TQxClipBoardFormat AFormat) const override { return Formats.count(AFormat) > 0; }
    QByteArray GetData(richtext::TQxClipBoardFormat AFormat) const override
    {
        const auto it = Formats.find(AFormat);
        return it == Formats.end() ? QByteArray() : it->second;
    }
    void SetData(richtext::TQxClipBoardFormat AFormat, const QByteArray &AData) override { Formats[AFormat] = AData; }
    QImage PlatformBitmap() const override { return {}; }
};

} // namespace qx::test
