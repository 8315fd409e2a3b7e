#include "richtext_formats/RTFObjectCutter.h"

#include "richtext_formats/RTFControlWords.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/Progress.h"

#include <QLocale>

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qx::formats {

namespace {

// After a line end inside the opening words: the words go on when the next
// byte starts a word or a group; otherwise the line end ends them like a blank.
bool wordsContinue(const char *AData, qsizetype AFrom, qsizetype ASize)
{
    qsizetype k = AFrom;
    while (k < ASize && (AData[k] == '\r' || AData[k] == '\n'))
        ++k;
    return k < ASize && (AData[k] == '\\' || AData[k] == '{' || AData[k] == '}');
}

// Whether the blank that ends a group's opening words is text: it is the
// delimiter of a control word, but a hexadecimal escape or a control symbol
// takes none ("\\u35486\\'3f }" is a character, its fallback and a blank).
bool blankIsText(const TQxRTFObject &AObject)
{
    const QByteArray &words = AObject.FRTFAttr.isEmpty() ? AObject.FRTFType : AObject.FRTFAttr;
    const qsizetype last = words.lastIndexOf('\\');
    const qsizetype from = last < 0 ? 0 : last + 1;
    return from >= words.size() || !rtf::isLetter(words[from]);
}

// Whether the opening words AWords (from the group's first backslash up to
// where they end) read the same from the bytes as from the object: their
// last word is a control word that takes the blank after it as its own, or
// an escape or symbol, after which the blank is text either way. An empty
// last word (a backslash alone), one with more after its letters and
// number, or one after an escaped backslash (text, though the object takes
// it for a word) reads differently once the object drops or adds its blank.
// Words that end at a line end run straight into the data in the object: a
// hexadecimal escape cut short by the line end would take its digits from it.
bool wordsEndPlainly(QByteArrayView AWords, bool AAtLineEnd)
{
    const qsizetype last = AWords.lastIndexOf('\\');
    qsizetype run = last;
    while (run > 0 && AWords[run - 1] == '\\')
        --run;
    if ((last - run) % 2 == 1)
        return false;
    const QByteArrayView word = AWords.sliced(last + 1);
    if (word.isEmpty())
        return false;
    if (!rtf::isLetter(word[0]))
        return !(AAtLineEnd && word[0] == '\'' && word.size() < 3);
    qsizetype k = 0;
    while (k < word.size() && rtf::isLetter(word[k]))
        ++k;
    if (k == word.size())
        return true;
    if (word[k] == '-')
        ++k;
    if (k == word.size() || !rtf::isDigit(word[k]))
        return false;
    while (k < word.size() && rtf::isDigit(word[k]))
        ++k;
    return k == word.size();
}

bool isBinWord(const char *AData, qsizetype AAt, qsizetype ASize)
{
    // AAt is the backslash: "\bin" and a number.
    if (AAt + 4 >= ASize || AData[AAt + 1] != 'b' || AData[AAt + 2] != 'i' || AData[AAt + 3] != 'n')
        return false;
    const char next = AData[AAt + 4];
    return rtf::isDigit(next) || (next == '-' && AAt + 5 < ASize && rtf::isDigit(AData[AAt + 5]));
}

bool endsFirstWord(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '{' || c == '}' || c == '\\';
}

// The next brace or backslash at or after AFrom; ASize when there is none.
// Long stretches of text and picture data hold neither.
qsizetype nextBraceOrBackslash(const char *AData, qsizetype AFrom, qsizetype ASize)
{
    qsizetype i = AFrom;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= ASize; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AData + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close)),
                                          _mm_cmpeq_epi8(bytes, backslash));
        if (const int mask = _mm_movemask_epi8(hits))
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < ASize; ++i) {
        const char c = AData[i];
        if (c == '{' || c == '}' || c == '\\')
            return i;
    }
    return ASize;
}

struct TFrame {
    int Group = -1;
    int Depth = 0;
    int Parent = -1;
    TRTFGroupMode Mode = TRTFGroupMode::View;
    TQxRTFParseState State = psObject;
    // Braces of groups nested deeper than the limit: their text stays here.
    int Overflow = 0;
    // Inside a group nested deeper than the limit that is passed over whole:
    // its braces still open.
    int Skipping = 0;
    // A nested group closed while the opening words were still being read;
    // text after it starts a continuation, so that it stays after the group.
    bool PendingContinuation = false;

    // The piece being gathered.
    bool HasPiece = false;
    int Object = -1;
    bool Continuation = false;
    bool Keep = false; // the piece is recorded as an object
    bool Scan = false; // the piece's text is handed over
    TQxRTFObject Record;
    // The first piece's words, which every continuation repeats.
    QByteArray GroupType;
    QByteArray GroupAttr;
    // The text: the bytes from Seg on, after what Broken holds when bytes
    // inside the piece were dropped.
    qsizetype Seg = 0;
    bool IsBroken = false;
    QByteArray Broken;
    // Where the opening words lie in the bytes: the first word, and the
    // words after it; the word being read is still empty.
    qsizetype TypeBegin = -1;
    qsizetype TypeEnd = -1;
    qsizetype AttrBegin = -1;
    bool WordEmpty = false;
};

class TCutter {
public:
    TCutter(const QByteArray &ARTF, TRTFCutterReceiver &AReceiver)
        : FData(ARTF.constData()), FSize(ARTF.size()), FReceiver(AReceiver)
    {
        // Frames are kept by reference while a byte is handled.
        FFrames.reserve(size_t(limits::MaxRtfGroupDepth) + 2);
    }

    void Run();

private:
    int AddObject(qsizetype AAt)
    {
        if (FObjects >= limits::MaxRtfObjects)
            throw Error(QStringLiteral("The RTF text has more groups than this program reads: at most %1 groups "
                                       "and pieces of groups.")
                            .arg(QLocale(QLocale::English).toString(limits::MaxRtfObjects)),
                        QString(), AAt);
        return int(FObjects++);
    }

    void StartPiece(TFrame &AFrame, int AIndex, bool AContinuation, qsizetype ATextBegin)
    {
        AFrame.Object = AIndex;
        AFrame.HasPiece = true;
        AFrame.Continuation = AContinuation;
        // The document's first object is kept whatever its group: the
        // default font is read from its words as the object table holds them.
        AFrame.Keep = AFrame.Mode == TRTFGroupMode::Materialize || AIndex == 0;
        AFrame.Scan = AFrame.Mode == TRTFGroupMode::View;
        if (AFrame.Keep) {
            AFrame.Record = TQxRTFObject();
            if (AContinuation) {
                AFrame.Record.FRTFType = AFrame.GroupType;
                AFrame.Record.FRTFAttr = AFrame.GroupAttr;
            }
            AFrame.Record.FDepth = AFrame.Depth;
            AFrame.Record.FGroup = AFrame.Group;
            AFrame.Record.FParent = AFrame.Parent;
            AFrame.Record.FContinuation = AContinuation;
        }
        if (AFrame.Scan) {
            AFrame.Seg = ATextBegin;
            AFrame.IsBroken = false;
            AFrame.Broken.clear();
        }
        AFrame.TypeBegin = AFrame.TypeEnd = AFrame.AttrBegin = -1;
        AFrame.WordEmpty = false;
    }

    // The piece ends at AEnd: nothing after it belongs to it.
    void Deliver(TFrame &AFrame, qsizetype AEnd)
    {
        if (!AFrame.HasPiece)
            return;
        // Words that end in a backslash alone: the object has none of it.
        if ((AFrame.State == psType || AFrame.State == psAttr) && AFrame.WordEmpty)
            Adopt(AFrame, AEnd);
        AFrame.HasPiece = false;
        if (AFrame.Keep && !AFrame.Continuation) {
            AFrame.GroupType = AFrame.Record.FRTFType;
            AFrame.GroupAttr = AFrame.Record.FRTFAttr;
        }
        if (!AFrame.Keep && !AFrame.Scan)
            return;
        TRTFPiece piece;
        piece.Index = AFrame.Object;
        piece.Depth = AFrame.Depth;
        piece.Group = AFrame.Group;
        piece.Parent = AFrame.Parent;
        piece.Continuation = AFrame.Continuation;
        if (AFrame.Keep)
            piece.Object = &AFrame.Record;
        piece.HasText = AFrame.Scan;
        if (AFrame.Scan) {
            const QByteArrayView tail(FData + AFrame.Seg, std::max<qsizetype>(AEnd - AFrame.Seg, 0));
            if (AFrame.IsBroken) {
                AFrame.Broken += tail;
                piece.Text = AFrame.Broken;
            } else {
                piece.Text = tail;
            }
        }
        // Between pieces the read tells how far it has come, and may stop.
        if (AEnd >= FNextReport) {
            FNextReport = AEnd + ProgressStep;
            ReportProgress(AEnd, FSize);
        }
        FReceiver.Piece(piece);
    }

    // Bytes [AFrom, ATo) inside the piece are not its text.
    void Hole(TFrame &AFrame, qsizetype AFrom, qsizetype ATo)
    {
        if (!AFrame.HasPiece || !AFrame.Scan)
            return;
        const QByteArrayView before(FData + AFrame.Seg, std::max<qsizetype>(AFrom - AFrame.Seg, 0));
        if (!AFrame.IsBroken) {
            AFrame.Broken = before.toByteArray();
            AFrame.IsBroken = true;
        } else {
            AFrame.Broken += before;
        }
        AFrame.Seg = ATo;
    }

    // The opening words of a piece handed over as bytes read otherwise than
    // the object would hold them: from here on the piece is recorded, its
    // words as the object table would have them so far.
    void Adopt(TFrame &AFrame, qsizetype AAt)
    {
        if (!AFrame.HasPiece || !AFrame.Scan || AFrame.Continuation)
            return;
        AFrame.Scan = false;
        if (AFrame.Keep)
            return;
        AFrame.Keep = true;
        AFrame.Record = TQxRTFObject();
        AFrame.Record.FDepth = AFrame.Depth;
        AFrame.Record.FGroup = AFrame.Group;
        AFrame.Record.FParent = AFrame.Parent;
        if (AFrame.TypeBegin >= 0)
            AFrame.Record.FRTFType = QByteArray(FData + AFrame.TypeBegin, AFrame.TypeEnd - AFrame.TypeBegin);
        if (AFrame.AttrBegin >= 0) {
            // Line ends inside the words are the only bytes the words drop.
            for (qsizetype k = AFrame.AttrBegin; k < AAt; ++k)
                if (FData[k] != '\r' && FData[k] != '\n')
                    AFrame.Record.FRTFAttr += FData[k];
        }
    }

    // The opening words end at AAt (a blank or line end): whether the bytes
    // up to there read as the object would.
    bool WordsEndPlainly(const TFrame &AFrame, qsizetype AAt) const
    {
        return AFrame.TypeBegin > 0
               && wordsEndPlainly(QByteArrayView(FData + AFrame.TypeBegin - 1, AAt - AFrame.TypeBegin + 1),
                                  FData[AAt] != ' ');
    }

    void KeepBytes(QByteArray TQxRTFObject::*AField, TFrame &AFrame, qsizetype AFrom, qsizetype ATo)
    {
        if (AFrame.Keep && AFrame.HasPiece)
            (AFrame.Record.*AField).append(FData + AFrom, ATo - AFrom);
    }

    // The first word of the group whose brace is at AAt, as the states below
    // record it, and for "\*" the letters of the word after it.
    void GroupWords(qsizetype AAt, QByteArrayView &AType, QByteArrayView &AStarName) const
    {
        qsizetype k = AAt + 1;
        while (k < FSize && (FData[k] == '\r' || FData[k] == '\n'))
            ++k;
        if (k < FSize && FData[k] == '\\' && !isBinWord(FData, k, FSize)) {
            qsizetype end = k + 1;
            while (end < FSize && !endsFirstWord(FData[end]))
                ++end;
            AType = QByteArrayView(FData + k + 1, end - k - 1);
            if (AType == "*") {
                qsizetype m = end;
                while (m < FSize && (FData[m] == '\r' || FData[m] == '\n'))
                    ++m;
                if (m < FSize && FData[m] == '\\') {
                    qsizetype letters = m + 1;
                    while (letters < FSize && rtf::isLetter(FData[letters]))
                        ++letters;
                    AStarName = QByteArrayView(FData + m + 1, letters - m - 1);
                }
            }
        }
    }

    void OpenGroup(qsizetype AAt)
    {
        if (!FFrames.empty())
            Deliver(FFrames.back(), AAt);
        const int index = AddObject(AAt);
        QByteArrayView type;
        QByteArrayView starName;
        GroupWords(AAt, type, starName);
        TFrame frame;
        frame.Group = index;
        frame.Depth = int(FFrames.size());
        frame.Parent = FFrames.empty() ? -1 : FFrames.back().Group;
        frame.Mode = FReceiver.OpenGroup(index, frame.Depth, type, starName);
        FFrames.push_back(std::move(frame));
        StartPiece(FFrames.back(), index, false, AAt + 1);
    }

    void ContinueGroup(TFrame &AFrame, qsizetype AAt, qsizetype ATextBegin)
    {
        StartPiece(AFrame, AddObject(AAt), true, ATextBegin);
        AFrame.PendingContinuation = false;
        AFrame.State = psData;
    }

    void EnterData(TFrame &AFrame, qsizetype AAt, qsizetype ATextBegin)
    {
        if (AFrame.PendingContinuation)
            ContinueGroup(AFrame, AAt, ATextBegin);
        AFrame.State = psData;
    }

    // False once the outermost group has closed.
    bool CloseGroup(qsizetype APieceEnd, qsizetype ANextBegin)
    {
        TFrame &closing = FFrames.back();
        Deliver(closing, APieceEnd);
        FReceiver.CloseGroup(closing.Group, closing.Depth);
        FFrames.pop_back();
        if (FFrames.empty())
            return false;
        TFrame &parent = FFrames.back();
        if (parent.State == psAttr || parent.State == psData)
            ContinueGroup(parent, APieceEnd, ANextBegin);
        else
            parent.PendingContinuation = true;
        return true;
    }

    // Bytes up to ATo inside the piece are passed over; its text goes on
    // from there (after a Hole at where the passing over began).
    static void PassOver(TFrame &AFrame, qsizetype ATo)
    {
        if (AFrame.HasPiece && AFrame.Scan)
            AFrame.Seg = ATo;
    }

    // A group nested deeper than the limit opens at AAt inside AFrame: it
    // makes no group of its own, and its text, braces included, stays in
    // AFrame's (the scan ends the group's formatting with its brace); or,
    // when it is no text (a destination), it is passed over whole.
    void OpenDeepGroup(TFrame &AFrame, qsizetype AAt)
    {
        QByteArrayView type;
        QByteArrayView starName;
        GroupWords(AAt, type, starName);
        const bool keep = FReceiver.KeepsDeepGroup(type, starName);
        if (AFrame.State == psType || AFrame.State == psAttr)
            Adopt(AFrame, AAt);
        if (keep) {
            ++AFrame.Overflow;
            EnterData(AFrame, AAt, AAt);
            KeepBytes(&TQxRTFObject::FRTFData, FFrames.back(), AAt, AAt + 1);
        } else {
            EnterData(AFrame, AAt, AAt);
            Hole(AFrame, AAt, AAt);
            AFrame.Skipping = 1;
        }
    }

    // The text ends inside the groups still open.
    void Finish(qsizetype AEnd)
    {
        while (!FFrames.empty()) {
            TFrame &frame = FFrames.back();
            if (frame.Skipping > 0)
                PassOver(frame, AEnd);
            Deliver(frame, AEnd);
            FReceiver.CloseGroup(frame.Group, frame.Depth);
            FFrames.pop_back();
        }
    }

    const char *FData;
    qsizetype FSize;
    TRTFCutterReceiver &FReceiver;
    std::vector<TFrame> FFrames;
    qint64 FObjects = 0;
    static constexpr qsizetype ProgressStep = 256 * 1024;
    qsizetype FNextReport = ProgressStep;
};

void TCutter::Run()
{
    const char *p = FData;
    const qsizetype n = FSize;
    int backslashes = 0; // backslashes right before the current byte

    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        // A brace is escaped by an odd number of backslashes only.
        const bool escaped = backslashes % 2 == 1;
        backslashes = c == '\\' ? backslashes + 1 : 0;
        if (FFrames.empty()) {
            if (c == '{' && !escaped)
                OpenGroup(i);
            continue;
        }
        TFrame &f = FFrames.back();
        if (f.Skipping > 0) {
            // A destination nested deeper than the limit: braces and binary
            // data are followed to its end, everything else passed over.
            if (c == '\\' && !escaped && isBinWord(p, i, n)) {
                const rtf::TWord word = rtf::readWord(QByteArrayView(p, n), i + 1);
                backslashes = 0;
                if (word.Param >= 0 && qint64(word.Param) <= n - word.End) {
                    i = word.End + word.Param - 1;
                } else if (word.Param >= 0) {
                    Finish(i);
                    return;
                } else {
                    i = word.End - 1;
                    if (--f.Skipping == 0)
                        PassOver(f, word.End);
                }
            } else if (c == '{' && !escaped) {
                ++f.Skipping;
            } else if (c == '}' && !escaped && --f.Skipping == 0) {
                PassOver(f, i + 1);
            }
            continue;
        }
        if (c == '\n' && f.State != psType && f.State != psAttr) {
            // Line ends are no text, but they end a control word: writers put
            // one between a word and the text after it ("\\loch" LF " each"),
            // so a lone LF stays in the data for the scan, as CR does (the LF
            // of a CR LF pair adds nothing). After a lone backslash it is a
            // paragraph mark.
            if (f.State == psData && (escaped || i == 0 || p[i - 1] != '\r'))
                KeepBytes(&TQxRTFObject::FRTFData, f, i, i + 1);
            else if (f.Scan && f.HasPiece && f.Seg == i)
                // Right after dropped bytes (the CR was binary data) the
                // line end would join the bytes around it apart.
                f.Seg = i + 1;
            continue;
        }
        if (c == '{' && !escaped) {
            if (int(FFrames.size()) > limits::MaxRtfGroupDepth) {
                OpenDeepGroup(f, i);
                continue;
            }
            OpenGroup(i);
            continue;
        }
        if (c == '}' && !escaped) {
            if (f.Overflow > 0) {
                --f.Overflow;
                if (f.State == psType || f.State == psAttr)
                    Adopt(f, i);
                KeepBytes(&TQxRTFObject::FRTFData, f, i, i + 1);
                continue;
            }
            if (!CloseGroup(i, i + 1))
                return;
            continue;
        }
        if (c == '\\' && !escaped && isBinWord(p, i, n)) {
            // Binary data: its bytes are passed over unread. A size the input
            // does not hold ends the group (a negative one) or the reading.
            const rtf::TWord word = rtf::readWord(QByteArrayView(p, n), i + 1);
            backslashes = 0;
            if (f.State == psType || f.State == psAttr)
                Adopt(f, i);
            if (word.Param >= 0 && qint64(word.Param) <= n - word.End) {
                const qsizetype after = word.End + word.Param;
                Hole(f, i, after);
                i = after - 1;
                EnterData(FFrames.back(), i, after);
                continue;
            }
            if (word.Param >= 0) {
                Finish(i);
                return;
            }
            const qsizetype start = i;
            i = word.End - 1;
            if (!CloseGroup(start, word.End))
                return;
            continue;
        }
        switch (f.State) {
        case psObject:
            if (c == '\r')
                break;
            if (c == '\\' && !f.PendingContinuation) {
                f.State = psType;
                f.TypeBegin = f.TypeEnd = i + 1;
                f.WordEmpty = true;
                break;
            }
            // A group that starts with text.
            EnterData(f, i, i);
            KeepBytes(&TQxRTFObject::FRTFData, FFrames.back(), i, i + 1);
            break;
        case psType:
        case psAttr:
            if (c == '\r' || c == '\n') {
                const bool goesOn = wordsContinue(p, i + 1, n);
                // A backslash before the line end stands against whatever
                // follows it once the line end is dropped.
                if (!f.PendingContinuation && (escaped || (!goesOn && !WordsEndPlainly(f, i))))
                    Adopt(f, i);
                if (!goesOn)
                    EnterData(f, i, i + 1);
                break;
            }
            if (c == ' ') {
                const bool pending = f.PendingContinuation;
                if (!pending && !WordsEndPlainly(f, i))
                    Adopt(f, i);
                const bool isText = !pending && f.Keep && f.HasPiece && blankIsText(f.Record);
                // A blank after a nested group that interrupted the first
                // word is dropped.
                EnterData(f, i, pending ? i + 1 : i);
                if (isText)
                    KeepBytes(&TQxRTFObject::FRTFData, f, i, i + 1);
                break;
            }
            if (f.PendingContinuation) {
                // The opening words ended at the nested group: what follows
                // it, text or control words, belongs after it.
                EnterData(f, i, i);
                KeepBytes(&TQxRTFObject::FRTFData, f, i, i + 1);
                break;
            }
            if (f.State == psType && c == '\\') {
                f.State = psAttr;
                f.AttrBegin = i + 1;
                f.WordEmpty = true;
                break;
            }
            {
                // This byte and those after it up to the next one with a
                // meaning of its own go in at once.
                qsizetype j = i + 1;
                while (j < n && p[j] != ' ' && p[j] != '\r' && p[j] != '\n' && p[j] != '{' && p[j] != '}'
                       && p[j] != '\\')
                    ++j;
                KeepBytes(f.State == psType ? &TQxRTFObject::FRTFType : &TQxRTFObject::FRTFAttr, f, i, j);
                if (f.State == psType)
                    f.TypeEnd = j;
                f.WordEmpty = false;
                if (j - i > 1)
                    backslashes = 0;
                i = j - 1;
            }
            break;
        default:
            if (f.Keep) {
                // Data as the object table holds it: everything up to the
                // next brace or line end goes in at once, backslashes
                // included; only a \bin word stops it.
                int run = backslashes; // backslashes right before p[j]
                qsizetype j = i + 1;
                for (; j < n; ++j) {
                    const char d = p[j];
                    if (d == '{' || d == '}' || d == '\n')
                        break;
                    if (d != '\\') {
                        run = 0;
                    } else if (run % 2 == 0 && isBinWord(p, j, n)) {
                        break;
                    } else {
                        ++run;
                    }
                }
                KeepBytes(&TQxRTFObject::FRTFData, f, i, j);
                backslashes = run;
                i = j - 1;
            } else {
                // Data that is scanned where it lies, or passed over: the
                // next brace that is not escaped, or \bin word, ends it.
                bool escapedNext = backslashes % 2 == 1;
                qsizetype j = i + 1;
                while (j < n) {
                    if (escapedNext) {
                        escapedNext = false;
                        ++j;
                        continue;
                    }
                    j = nextBraceOrBackslash(p, j, n);
                    if (j >= n || p[j] != '\\' || isBinWord(p, j, n))
                        break;
                    escapedNext = true;
                    ++j;
                }
                backslashes = escapedNext ? 1 : 0;
                i = std::min(j, n) - 1;
            }
            break;
        }
    }
    Finish(n);
}

} // namespace

void CutRTFObjects(const QByteArray &ARTF, TRTFCutterReceiver &AReceiver)
{
    TCutter(ARTF, AReceiver).Run();
}

} // namespace qx::formats
