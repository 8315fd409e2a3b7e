/*
 * Runs the include-direction check once on the real tree and then on a temporary copy of the
 * library folders. On the copy, each case appends one include line to a file, runs the check and
 * puts the file back. A planted case must yield exactly one report, naming that file, the planted
 * line and the expected libraries. Permitted and unchecked includes must yield none.
 */
#include "IncludeDirection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace qx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = QX_SOURCE_DIR;

std::string describeAll(const std::vector<TUpwardInclude> &AFound)
{
    std::string text;
    for (const TUpwardInclude &include : AFound)
        text += Describe(include) + "\n";
    return text;
}

// A copy of the library folders' sources, so that a planted line never
// touches the tree.
fs::path copySources(const QTemporaryDir &ADir)
{
    const fs::path root = ADir.path().toStdString();
    // These are the same six folders the check walks. A folder absent from the tree is not copied.
    for (const char *top : {"platform", "richtext", "richtext_formats", "pdf", "sharing", "app"})
        if (fs::is_directory(kSourceRoot / top))
            fs::copy(kSourceRoot / top, root / top, fs::copy_options::recursive);
    return root;
}

void appendLine(const fs::path &AFile, const std::string &ALine)
{
    // The leading newline keeps the include on its own line even when the file has no final
    // newline. The trailing one makes the include the last line that getline counts.
    std::ofstream(AFile, std::ios::app) << "\n" << ALine << "\n";
}

// Counts lines the way getline sees them, so a final newline adds no line. After appendLine, this
// count is the number of the planted line.
int lineCount(const fs::path &AFile)
{
    std::ifstream in(AFile);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

TEST(IncludeDirection, TheTreeIncludesOnlyDownwards)
{
    const std::vector<TUpwardInclude> found = FindUpwardIncludes(kSourceRoot);
    EXPECT_TRUE(found.empty()) << describeAll(found);
}

TEST(IncludeDirection, APlantedUpwardIncludeIsFound)
{
    struct Case {
        const char *File;
        const char *Include;
        const char *Library;
        const char *Target;
    };
    const Case cases[] = {
        {"richtext/model/Caret.h", "app/QxApplication.h", "richtext", "app"},
        {"richtext/engine/RichEditorBase.cpp", "richtext/control/RichEditor.h", "richtext", "richtext/control"},
        {"richtext/engine/RichEditorBase.h", "richtext_formats/RTFEngine.h", "richtext", "richtext_formats"},
        {"platform/core/Error.h", "richtext/model/Font.h", "platform", "richtext"},
        {"pdf/core/PDFLibTypes.h", "richtext_formats/RTFEngine.h", "pdf", "richtext_formats"},
        {"richtext_formats/RTFEngine.h", "sharing/Anything.h", "richtext_formats", "sharing"},
        // A tab reaches the main window only through its host interfaces.
        {"app/tabs/SpreadsheetsTab.cpp", "app/Quillex1.h", "app/tabs", "app/Quillex1.h"},
        {"app/tabs/SpreadsheetsTabHost.h", "app/Quillex1.h", "app/tabs", "app/Quillex1.h"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = copySources(dir);
    // The copy must start without reports; otherwise the one-report check below could not single
    // out the planted line.
    ASSERT_TRUE(FindUpwardIncludes(root).empty()) << "the copy starts clean";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        const fs::path file = root / c.File;
        const fs::path kept = root / "kept";
        // The file is saved aside before each plant and renamed back at the end, so one case's
        // plant never adds a report to the next case.
        fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
        appendLine(file, std::string("#include \"") + c.Include + "\"");
        const std::vector<TUpwardInclude> found = FindUpwardIncludes(root);
        ASSERT_EQ(found.size(), 1u) << describeAll(found);
        EXPECT_EQ(found[0].File, fs::path(c.File));
        // The plant is the file's last line, so its number equals the line count.
        EXPECT_EQ(found[0].Line, lineCount(file));
        EXPECT_EQ(found[0].Included, c.Include);
        EXPECT_EQ(found[0].Library, c.Library);
        // In the tab cases, Target is the banned header path rather than a library folder.
        EXPECT_EQ(found[0].Target, c.Target);
        fs::rename(kept, file);
    }
}

TEST(IncludeDirection, DownwardAndOutsideIncludesPass)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = copySources(dir);
    // app may include richtext/control, and richtext/control may include richtext, so both are
    // downward.
    appendLine(root / "app/QxApplication.h", "#include \"richtext/control/RichEditor.h\"");
    appendLine(root / "richtext/control/RichEditor.h", "#include \"richtext/engine/RichEditorBase.h\"");
    appendLine(root / "pdf/core/PDFLibTypes.h", "#include \"platform/core/Error.h\"");
    // Angle-bracket includes are never matched.
    appendLine(root / "richtext/model/Caret.h", "#include <QString>");
    // support/ belongs to no library, so this include is ignored.
    appendLine(root / "richtext/model/Font.h", "#include \"support/FakeRichEditor.h\"");
    // The tabs may use the rest of the program; the window may include its tabs.
    appendLine(root / "app/tabs/SpreadsheetsTab.h", "#include \"app/Forms.h\"");
    // The ban matches the exact path, so a header whose name merely starts the same way is
    // allowed.
    appendLine(root / "app/tabs/SpreadsheetsTab.h", "#include \"app/Quillex1Extra.h\"");
    // The ban covers only includers under app/tabs, and app/QxApplication.h lies directly in app.
    appendLine(root / "app/QxApplication.h", "#include \"app/Quillex1.h\"");
    const std::vector<TUpwardInclude> found = FindUpwardIncludes(root);
    EXPECT_TRUE(found.empty()) << describeAll(found);
}

} // namespace
} // namespace qx::test
