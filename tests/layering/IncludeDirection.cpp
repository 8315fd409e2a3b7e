/*
 * Walks the source files of six library folders under a root, in sorted order, and reads each
 * quoted include line by line. The includer's path picks its library. Each include is first
 * checked against the single-file bans, then against the included path's own library. Each
 * violation becomes one TUpwardInclude carrying its line number. An include whose path lies in no
 * known library is ignored, and so is any file outside the libraries.
 */
#include "IncludeDirection.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>

namespace qx::test {

namespace {

namespace fs = std::filesystem;

// Folder is a path prefix relative to the root. MayInclude lists the library folders this one may
// include, its own among them, compared as whole folder names.
struct TLibrary {
    const char *Folder;
    std::vector<const char *> MayInclude;
};

// Longer folders first, so that richtext/control is found before richtext.
const std::array<TLibrary, 7> kLibraries = {{
    {"richtext/control", {"platform", "richtext", "richtext/control"}},
    {"richtext_formats", {"platform", "richtext", "richtext_formats"}},
    {"richtext", {"platform", "richtext"}},
    {"platform", {"platform"}},
    {"pdf", {"platform", "richtext", "pdf"}},
    {"sharing", {"platform", "richtext", "richtext/control", "richtext_formats", "pdf", "sharing"}},
    {"app", {"platform", "richtext", "richtext/control", "richtext_formats", "pdf", "sharing", "app"}},
}};

// Single files a folder may not include although their library is allowed:
// the main window's tabs reach the window through host interfaces, never
// through the window's class.
struct TForbiddenFile {
    const char *Folder;
    const char *File;
};
// A ban matches on the includer's folder prefix and the exact text of the include. So
// app/tabs/X.cpp including "app/Quillex1.h" is reported even though app may include app.
const std::array<TForbiddenFile, 1> kForbiddenFiles = {{
    {"app/tabs", "app/Quillex1.h"},
}};

bool under(const std::string &APath, const std::string &AFolder)
{
    // True only for a strict descendant: the path must be longer, share the prefix and go on with
    // a slash. So "richtext_formats/a.h" is not under "richtext", since '_' follows the prefix,
    // and "richtext" is not under itself.
    return APath.size() > AFolder.size() && APath.compare(0, AFolder.size(), AFolder) == 0
           && APath[AFolder.size()] == '/';
}

// The library a project path belongs to, or nullptr for any other path.
const TLibrary *libraryOf(const std::string &APath)
{
    for (const TLibrary &library : kLibraries)
        if (under(APath, library.Folder))
            return &library;
    return nullptr;
}

bool isSource(const fs::path &APath)
{
    const std::string ext = APath.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inc";
}

} // namespace

std::vector<TUpwardInclude> FindUpwardIncludes(const fs::path &ARoot)
{
    // Only quoted includes match, with spaces allowed around the '#'. Angle-bracket includes never
    // match and are never checked.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<TUpwardInclude> found;
    std::vector<fs::path> files;
    // A top folder missing under the root is skipped rather than raising an error, so a partial
    // tree can still be checked.
    for (const char *top : {"platform", "richtext", "richtext_formats", "pdf", "sharing", "app"}) {
        const fs::path folder = ARoot / top;
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(fs::relative(entry.path(), ARoot));
    }
    // Sorting fixes the report order, which directory iteration alone does not.
    std::sort(files.begin(), files.end());

    for (const fs::path &file : files) {
        // generic_string gives '/' separators on every platform, which is what under() and the
        // folder table expect.
        const TLibrary *library = libraryOf(file.generic_string());
        if (!library)
            continue;
        // A file that cannot be opened yields no lines and so no reports.
        std::ifstream in(ARoot / file);
        std::string line;
        // Numbering starts at 1, the same count that editors and compilers use.
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const std::string included = match[1].str();
            const std::string path = file.generic_string();
            // Bans are checked before libraries, because app/tabs lies under app, and app may
            // include app/Quillex1.h, so the library rule alone would let a banned include pass.
            const auto forbidden = std::find_if(kForbiddenFiles.begin(), kForbiddenFiles.end(), [&](const TForbiddenFile &F) {
                return under(path, F.Folder) && included == F.File;
            });
            if (forbidden != kForbiddenFiles.end()) {
                // For a ban, Library is the banned folder, e.g. "app/tabs", and Target is the
                // included path itself.
                found.push_back({file, number, included, forbidden->Folder, included});
                continue;
            }
            const TLibrary *target = libraryOf(included);
            // Includes outside every library, such as Qt or test support headers, are not judged.
            if (!target)
                continue;
            const auto &allowed = library->MayInclude;
            // Compares folder names as strings. For example, richtext including
            // "richtext/control/RichEditor.h" finds target richtext/control, which is not in
            // {platform, richtext}, so it is reported.
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const char *AFolder) { return target->Folder == std::string(AFolder); }))
                found.push_back({file, number, included, library->Folder, target->Folder});
        }
    }
    return found;
}

std::string Describe(const TUpwardInclude &AInclude)
{
    // Gives, for example, richtext/model/Caret.h:12: richtext includes "app/QxApplication.h"
    // (app), which lies above it.
    return AInclude.File.generic_string() + ":" + std::to_string(AInclude.Line) + ": " + AInclude.Library
           + " includes \"" + AInclude.Included + "\" (" + AInclude.Target + "), which lies above it";
}

} // namespace qx::test
