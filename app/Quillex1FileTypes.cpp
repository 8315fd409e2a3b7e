// The file-type extension tables and the file-dialog label and pattern
// tables of the main window.
#include "app/Quillex1.h"

namespace qx::app {

namespace {

// Clears the whole table, then copies the entries in order from index 0 and returns the index of
// the last one filled. For example, the ten media extensions give 9, and an empty list gives -1.
// The list must not be longer than N.
template <size_t N>
int fill(std::array<QString, N> &ATable, std::initializer_list<const char *> AEntries)
{
    ATable.fill(QString());
    size_t i = 0;
    for (const char *entry : AEntries)
        ATable[i++] = QLatin1String(entry);
    return int(i) - 1;
}

} // namespace

void TQuillex1::InitFileTypeTables()
{
    // Eighteen picture extensions give LASTPICTURE 17. Likewise, LASTMEDIA becomes 9 and the 27
    // text extensions give LASTTEXT 26.
    LASTPICTURE = fill(EXT_PICT_ARR, {"JPG", "JPE", "JPEG", "JP2", "TIFF", "TIF", "J2K", "BMP", "ICO", "TGA", "PNG",
                                      "PSD", "GIF", "WMF", "HDP", "JXR", "WDP", "ICNS"});
    LASTMEDIA = fill(EXT_MULT_ARR, {"WAV", "WMA", "MP3", "AVI", "WMV", "MP4", "MOV", "M4V", "FLV", "MPG"});
    LASTTEXT = fill(EXT_TEXT_ARR, {"TXT", "RTF", "INI", "LOG", "BAT", "BAK", "DOS", "SYS", "WRI", "LST",
                                   "URL", "MSG", "WPS", "DOC", "WDB", "HTM", "HTML", "SHTM", "SHTML", "ASP",
                                   "PHP", "PDF", "XML", "EML", "DAT", "CDA", "CSV"});
    fill(EXT_DATA_ARR, {"CDS", "SDB", "MDB", "FDB", "XLS", "XLSX", "GDB", "DBF"});
    // GDB and DBF are listed but lookups stop at XLSX.
    LASTDATA = 5;

    // Labels and patterns pair by index, so both tables list 18 entries in the same order, from
    // the JPEG pair at 0 to "All Files" with "*.*" at 17.
    fill(FILELABEL_ARR,
         {"JPEG and JPEG2000 (JPG, JP2 and J2K)", "TIFF Formats", "BMP Formats", "Icons and Cursors",
          "Portable Network Graphics Format", "PhotoShop Format (PSD) and TGA", "Microsoft Media Format (WMF)",
          "Graphic Interchange Format (GIF)", "All Picture Files", "Wave Files", "Music Files", "Video Files",
          "Multimedia Files", "Text Files", "Document Files", "Document and Text Files",
          "Database Files: DataSnap, SQLLite, MS Access, Firebird, and Excel Database Files", "All Files"});
    fill(FILEFILTR_ARR,
         {"*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2", "*.TIFF;*.TIF", "*.BMP", "*.ICO;*.ICNS", "*.PNG", "*.PSD;*.TGA", "*.WMF",
          "*.GIF", "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2;*.TIFF;*.TIF;*.BMP;*.ICO;*.ICNS;*.PNG;*.PSD;*.WMF;*.GIF;*.TGA",
          "*.WAV", "*.WMA;*.MP3", "*.AVI;*.WMV;*.MP4;*.MPG;*.MOV;*.M4V;*.FLV",
          "*.WAV;*.WMA;*.MP3;*.AVI;*.WMV;*.MP4;*.MPG;*.MOV;*.M4V;*.FLV",
          "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.WRI;*.LST;*.URL;*.MSG;*.RTE",
          "*.DOC;*.WDB;*.HTM;*.HTML;*.SHTM;*.SHTML;*.ASP;*.PHP;*.PDF;*.XML;*.EML;*.DAT;*.CSV;*.CDA",
          "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.WRI;*.LST;*.URL;*.MSG;*.RTE;*.DOC;*.WDB;*.HTM;*.HTML;"
          "*.SHTM;*.SHTML;*.ASP;*.PHP;*.PDF;*.XML;*.EML;*.DAT;*.CSV",
          "*.CDS;*.SDB;*.MDB;*.FDB;*.XLS;*.XLSX", "*.*"});
    // The loop takes indices 0 to 16, so the "All Files" pair at index 17 is not joined into
    // WKFILTER.
    TOTAL_FILTERS = 17;
    // WKFILTER becomes label|pattern| repeated for each pair, ending in '|'. For example, index 2
    // adds "BMP Formats|*.BMP|".
    WKFILTER.clear();
    for (int i = 0; i < TOTAL_FILTERS; ++i)
        WKFILTER += FILELABEL_ARR[size_t(i)] + QLatin1Char('|') + FILEFILTR_ARR[size_t(i)] + QLatin1Char('|');
}

} // namespace qx::app
