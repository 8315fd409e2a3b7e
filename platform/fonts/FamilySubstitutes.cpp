#include "platform/fonts/FamilySubstitutes.h"

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qx::fonts {

namespace {

struct PatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct StrListDeleter
{
    void operator()(FcStrList *list) const { FcStrListDone(list); }
};

// AFamilies, in order, with what fontconfig's rules put after them, as the
// toolkit's font database asks for a family (the pattern substituted, then
// its defaults filled in).
PatternPtr substituted(const QStringList &AFamilies)
{
    PatternPtr pattern(FcPatternCreate());
    for (const QString &family : AFamilies) {
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::vector<QByteArray> familiesOf(const FcPattern &APattern, int AFrom)
{
    std::vector<QByteArray> families;
    FcChar8 *family = nullptr;
    for (int n = AFrom; FcPatternGetString(&APattern, FC_FAMILY, n, &family) == FcResultMatch; ++n)
        families.emplace_back(reinterpret_cast<const char *>(family));
    return families;
}

// The families after the name no rule mentions. The configuration is the
// process's, loaded once: what it adds after such a name does not change
// while the program runs.
const std::vector<QByteArray> &unmentionedSubstitutes()
{
    static const std::vector<QByteArray> families =
        familiesOf(*substituted({unmentionedFamilyName()}), 1);
    return families;
}

bool substitutedAlone(const QString &AFamily)
{
    return familiesOf(*substituted({AFamily}), 1) == unmentionedSubstitutes();
}

// True when every rule that tests the family judges each family of the
// pattern on its own (any family equal to or containing a name; or none of
// them), so that a name is treated alike alone and among others. A test of
// the first family only, of all of them being one name, or of any of them
// not being one is not: a name behind others, or among others, would be
// judged otherwise than alone. A configuration file that cannot be read
// counts as such a test.
bool rulesJudgeEachFamily()
{
    static const QRegularExpression test(QStringLiteral(R"(<test\b([^>]*)>)"));
    static const QRegularExpression attribute(QStringLiteral(R"re(([a-z_-]+)\s*=\s*["']([^"']*)["'])re"));
    const std::unique_ptr<FcStrList, StrListDeleter> files(FcConfigGetConfigFiles(nullptr));
    if (!files)
        return false;
    while (const FcChar8 *path = FcStrListNext(files.get())) {
        // The list names the folders it read files from too.
        QFile file(QFile::decodeName(reinterpret_cast<const char *>(path)));
        if (QFileInfo(file).isDir())
            continue;
        // Configuration files are a few kilobytes.
        if (!file.open(QIODevice::ReadOnly) || file.size() > (4 << 20))
            return false;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto tests = test.globalMatch(text); tests.hasNext();) {
            QString name;
            QString qual = QStringLiteral("any");
            QString compare = QStringLiteral("eq");
            for (auto it = attribute.globalMatch(tests.next().captured(1)); it.hasNext();) {
                const QRegularExpressionMatch a = it.next();
                if (a.captured(1) == QLatin1String("name"))
                    name = a.captured(2);
                else if (a.captured(1) == QLatin1String("qual"))
                    qual = a.captured(2);
                else if (a.captured(1) == QLatin1String("compare"))
                    compare = a.captured(2);
            }
            if (name != QLatin1String("family"))
                continue;
            const bool negative = compare == QLatin1String("not_eq") || compare == QLatin1String("not_contains");
            const bool positive = compare == QLatin1String("eq") || compare == QLatin1String("contains");
            // "Any family is ..." and "no family is ..." judge each name on
            // its own; "any family is not ..." holds in a group for a name
            // it would not hold for alone.
            const bool eachAlone = (qual == QLatin1String("any") && positive)
                                   || (qual == QLatin1String("all") && negative);
            if (!eachAlone)
                return false;
        }
    }
    return true;
}

// Answers of substitutedLikeAnyName, by fontconfig's key of the name (its
// spellings share one answer). Names come from documents: what is kept makes
// room before a document's names are looked up, never while they are in
// use, and a name asked alone is kept only while there is room.
class TKeptAnswers {
public:
    std::optional<bool> Find(const QString &AKey)
    {
        const std::lock_guard lock(FLock);
        const auto it = FAnswers.constFind(AKey);
        return it == FAnswers.cend() ? std::nullopt : std::optional<bool>(*it);
    }

    // Room for ANames more: the answers of earlier documents go when they
    // would pass the bound with them. True when they went.
    bool MakeRoom(qsizetype ANames)
    {
        const std::lock_guard lock(FLock);
        if (FAnswers.size() + ANames <= MaxKept)
            return false;
        FAnswers.clear();
        return true;
    }

    // A document's name, kept while the document is.
    void Keep(const QString &AKey, bool AAnswer)
    {
        const std::lock_guard lock(FLock);
        FAnswers.insert(AKey, AAnswer);
    }

    // A name asked alone, kept only within the bound.
    void KeepIfRoom(const QString &AKey, bool AAnswer)
    {
        const std::lock_guard lock(FLock);
        if (FAnswers.size() < MaxKept)
            FAnswers.insert(AKey, AAnswer);
    }

private:
    static constexpr qsizetype MaxKept = 65536;
    std::mutex FLock;
    QHash<QString, bool> FAnswers;
};

TKeptAnswers &keptAnswers()
{
    static TKeptAnswers answers;
    return answers;
}

// Judges the names [AFrom, ATo) of AFamilies: substituted together, a group
// no rule touches comes back as the names in their order followed by the
// families after any unmentioned name; any other group is split.
void judge(const QStringList &AFamilies, qsizetype AFrom, qsizetype ATo)
{
    if (ATo - AFrom == 1) {
        keptAnswers().Keep(fontconfigKey(AFamilies[AFrom]), substitutedAlone(AFamilies[AFrom]));
        return;
    }
    const QStringList group = AFamilies.mid(AFrom, ATo - AFrom);
    const std::vector<QByteArray> families = familiesOf(*substituted(group), 0);
    const std::vector<QByteArray> &after = unmentionedSubstitutes();
    bool untouched = families.size() == size_t(group.size()) + after.size();
    for (qsizetype i = 0; untouched && i < group.size(); ++i)
        untouched = families[size_t(i)] == group[i].toUtf8();
    for (size_t i = 0; untouched && i < after.size(); ++i)
        untouched = families[size_t(group.size()) + i] == after[i];
    if (untouched) {
        for (const QString &family : group)
            keptAnswers().Keep(fontconfigKey(family), true);
        return;
    }
    const qsizetype middle = AFrom + (ATo - AFrom) / 2;
    judge(AFamilies, AFrom, middle);
    judge(AFamilies, middle, ATo);
}

} // namespace

QString unmentionedFamilyName()
{
    return QStringLiteral("Qx Family Nobody Names");
}

QString fontconfigKey(const QString &AFamily)
{
    QString key;
    key.reserve(AFamily.size());
    for (const QChar c : AFamily) {
        if (c == u' ')
            continue;
        key += c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    }
    return key;
}

QStringList toolkitFamiliesOf(const QString &AName, QStringList *AFoundries)
{
    QStringList families;
    if (AFoundries)
        AFoundries->clear();
    if (AName.isEmpty())
        return families;
    for (QStringView piece : QStringView(AName).split(u',')) {
        piece = piece.trimmed();
        if ((piece.startsWith(u'"') && piece.endsWith(u'"')) || (piece.startsWith(u'\'') && piece.endsWith(u'\'')))
            piece = piece.mid(1, piece.size() - 2);
        // "Family [Foundry]": the blank before the bracket is no part of
        // the family.
        QStringView foundry;
        qsizetype open = piece.indexOf(u'[');
        const qsizetype close = piece.lastIndexOf(u']');
        if (open >= 0 && close >= 0 && open < close) {
            foundry = piece.mid(open + 1, close - open - 1);
            if (open > 0 && piece[open - 1] == u' ')
                --open;
            piece = piece.left(open);
        }
        families << piece.toString();
        if (AFoundries)
            *AFoundries << foundry.toString();
    }
    return families;
}

bool substitutedLikeAnyName(const QString &AFamily)
{
    const QString key = fontconfigKey(AFamily);
    if (const std::optional<bool> kept = keptAnswers().Find(key))
        return *kept;
    const bool answer = substitutedAlone(AFamily);
    keptAnswers().KeepIfRoom(key, answer);
    return answer;
}

void lookUpFamiliesAhead(const QStringList &AFamilies)
{
    static const bool eachOnItsOwn = rulesJudgeEachFamily();
    if (!eachOnItsOwn)
        return;
    // Each family once, in one spelling: fontconfig treats the others alike.
    QStringList names;
    QSet<QString> seen;
    for (const QString &name : AFamilies)
        for (const QString &family : toolkitFamiliesOf(name))
            if (!family.isEmpty())
                if (const QString key = fontconfigKey(family); !seen.contains(key)) {
                    seen.insert(key);
                    names << family;
                }
    QStringList missing = names;
    missing.removeIf([](const QString &AFamily) { return keptAnswers().Find(fontconfigKey(AFamily)).has_value(); });
    if (!keptAnswers().MakeRoom(missing.size()))
        names = std::move(missing);
    // Each rule compares every family of the pattern: a group much larger
    // than the families added after it would make each substitution slower
    // again.
    constexpr qsizetype Group = 64;
    for (qsizetype from = 0; from < names.size(); from += Group)
        judge(names, from, std::min(names.size(), from + Group));
}

} // namespace qx::fonts
