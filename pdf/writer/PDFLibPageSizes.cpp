#include "pdf/writer/PDFLibPageSizes.h"

#include <array>

namespace qx::pdf {

namespace {

// In member order. C2 and C3 continue the ISO 269 envelope rows (stored
// wider than high, long edges rounded up like C4), Metric Royal Octavo is
// 156 x 234 mm.
constexpr std::array<TSizeF, QxPDFLibPageSizeCount> PageSizes{{
    {2384, 3370}, {1684, 2384}, {1190, 1684}, {842, 1190}, {595, 842}, {420, 595}, {298, 420}, {210, 298},
    {148, 210},                                                                    // A0-A8
    {2835, 4008}, {2004, 2835}, {1417, 2004}, {1001, 1417}, {709, 1001}, {499, 709}, {354, 499}, {249, 354},
    {176, 249}, {125, 176}, {88, 125},                                             // B0-B10
    {1837, 1298}, {1298, 919}, {919, 649}, {649, 459}, {459, 323},                 // C2-C6
    {3090, 2186},                                                                  // D0
    {3628, 2551}, {2551, 1814}, {1814, 1276}, {1276, 907}, {907, 638},             // SRA0-SRA4
    {3458, 2438}, {2438, 1729}, {1729, 1219},                                      // RA0-RA2
    {612, 792}, {612, 1008}, {792, 1224}, {1224, 792}, {522, 756},                 // Letter-Executive
    {1584, 1224}, {2448, 1584}, {3168, 2448},                                      // ANSI C-E
    {954, 1188}, {1044, 1332}, {954, 1584}, {954, 1782}, {1116, 1440}, {1188, 1512}, {1260, 1584},
    {1296, 1656}, {1368, 1728}, {1440, 1800}, {1584, 2160},                        // Foolscap-Imperial
    {536, 697}, {349, 527}, {570, 731}, {366, 561}, {621, 782}, {391, 612}, {672, 884}, {442, 663},
    {0, 0},                                                                        // Custom
}};

} // namespace

TSizeF PDFLibPageSizeDimensions(TQxPDFLibPageSize APageSize)
{
    const int index = static_cast<int>(APageSize);
    if (index < 0 || index >= QxPDFLibPageSizeCount)
        return {};
    return PageSizes[static_cast<size_t>(index)];
}

} // namespace qx::pdf
