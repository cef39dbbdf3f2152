/*
 * Drives the editor from environment variables and reports on standard output, one line per event.
 * Questions are answered without a user, the recovery session gets other timings, strokes are
 * painted on timers, and the resource tree is written to a file. The painter and the recovery
 * session's signals share one record, so that a finished copy is reported with the number of
 * strokes done when it began. Painting needs a recovery session in the window; a dump ends the
 * event loop with code 0.
 */
#include "editor/TestHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "document/Recovery.h"
#include "editor/MainForm.h"
#include "editor/StatusPanels.h"
#include "store/stream.h"
#include "widgets/StatusBar.h"

namespace {

QString Env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Flushed after each line: standard output into a pipe is buffered in blocks, and a killed process
// would take its unflushed lines with it.
void Say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Prints these boxes instead of opening them, so no modal loop waits for a click. A plain yes/no
// question gets false whatever Answer holds; only the three-way one reads it, and a text other
// than "yes" or "discard" counts as No.
class TAnsweringHost : public TQtDialogHost {
public:
    explicit TAnsweringHost(QString answer) : TQtDialogHost(nullptr), Answer(std::move(answer)) {}
    void ErrorBox(const QString& text, const QString& detail) override
    {
        Say("error: " + text);
        if (!detail.isEmpty())
            Say("detail: " + detail);
    }
    void NoticeBox(const QString& text) override { Say("notice: " + text); }
    bool AskYesNo(const QString& text) override
    {
        Say("question: " + text);
        return false;
    }
    TThreeAnswer AskYesNoOr(const QString& text, const QString&) override
    {
        Say("question: " + text);
        if (Answer == "yes")
            return TThreeAnswer::Yes;
        return Answer == "discard" ? TThreeAnswer::Third : TThreeAnswer::No;
    }

private:
    QString Answer;
};

// Searches depth first. An image without area gives nullptr and the search goes on with its next
// sibling, so a bitmap that is returned has a width and height the painter can divide by.
TGraphicResource* FirstBitmap(TResource* r)
{
    if (r->GetKind() == KIND_IMAGE) {
        auto* g = static_cast<TGraphicResource*>(r);
        return g->Width > 0 && g->Height > 0 ? g : nullptr;
    }
    if (r->GetKind() != KIND_LIST)
        return nullptr;
    auto* list = static_cast<TListResource*>(r);
    for (uint32_t i = 0; i < list->ChildCount(); ++i)
        if (TGraphicResource* g = FirstBitmap(list->GetChild(i)))
            return g;
    return nullptr;
}

// The tree goes into memory first, and the file is opened only when all its bytes are there. True
// only when the file took every byte.
bool WriteTree(TDocument& document, const QString& path)
{
    TMemoryStream bytes;
    WriteKeepingMarks(document.File(), bytes, "Error writing " + path.toStdString());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(bytes.Bytes().data()),
                                                         qint64(bytes.Bytes().size())) == qint64(bytes.Bytes().size());
}

struct TPainter {
    TfrmMainForm* Window = nullptr;
    int Strokes = 0;
    int Period = 100;
    QString Folder;
    int Done = 0;
    std::deque<int> InFlight;  // strokes in each copy under way, oldest first

    // Paints half a stroke, leaves the other half to a timer, and that timer starts the next call;
    // so one stroke is open at a time. The chain ends at Strokes or when there is no bitmap.
    void Next()
    {
        TDocument& document = Window->Document;
        TGraphicResource* g = FirstBitmap(&document.File());
        if (g == nullptr || Done >= Strokes)
            return;
        // A stroke of two pixels, half a period apart, like a short drag.
        const uint32_t k = static_cast<uint32_t>(Done);
        // Walks the bitmap row by row and starts over at its end: in one of 8 by 4 pixels, stroke
        // 10 begins at x 2, y 1 and stroke 32 at 0, 0 again.
        const uint32_t x = k % g->Width;
        const uint32_t y = (k / g->Width) % g->Height;
        document.BeginStroke(g);
        g->SetPixel(x, y, !g->GetPixel(x, y));
        QTimer::singleShot(Period / 2, Window, [this, g, x, y] {
            TDocument& document = Window->Document;
            const uint32_t x2 = (x + 1) % g->Width;
            g->SetPixel(x2, y, !g->GetPixel(x2, y));
            document.EndStroke();
            ++Done;
            // Written before the line is printed, so that whoever waits for "stroke 3" does not
            // read state-3.bin halfway through its write.
            WriteTree(document, QDir(Folder).filePath(QString("state-%1.bin").arg(Done)));
            Say(QString("stroke %1").arg(Done));
            QTimer::singleShot(Period - Period / 2, Window, [this] { Next(); });
        });
    }
};

}  // namespace

QString TestSettingsFile()
{
    return Env("ORVEK_TEST_SETTINGS");
}

QString TestRecoveryFolder()
{
    return Env("ORVEK_TEST_RECOVERY_FOLDER");
}

std::unique_ptr<TDialogHost> TestDialogHost()
{
    const QString answer = Env("ORVEK_TEST_ANSWER");
    if (answer.isEmpty())
        return nullptr;
    return std::make_unique<TAnsweringHost>(answer);
}

void ApplyRecoveryTestHooks(TfrmMainForm& window)
{
    TRecoverySession* session = window.Recovery();
    if (session == nullptr)
        return;
    bool ok = false;
    // A variable that is unset or no number leaves ok false, and the session keeps its own timing.
    if (const int ms = Env("ORVEK_TEST_RECOVERY_PAUSE_MS").toInt(&ok); ok)
        session->SetPause(ms);
    if (const int ms = Env("ORVEK_TEST_RECOVERY_INTERVAL_MS").toInt(&ok); ok)
        session->SetInterval(ms);
    if (const int ms = Env("ORVEK_TEST_COPY_DELAY_MS").toInt(&ok); ok)
        session->SetWriteDelayForTests(ms);
}

void RunTestHooksAfterStart(TfrmMainForm& window)
{
    // STROKES:PERIOD:FOLDER; the folder keeps its own colons (a drive "C:").
    QStringList paint = Env("ORVEK_TEST_PAINT").split(':');
    if (paint.size() > 3)
        paint = QStringList{paint[0], paint[1], paint.mid(2).join(':')};
    if (paint.size() == 3 && window.Recovery() != nullptr) {
        auto* painter = new TPainter;
        painter->Window = &window;
        painter->Strokes = paint[0].toInt();
        // At least 2, so that each half of the period is a millisecond or more.
        painter->Period = std::max(2, paint[1].toInt());
        painter->Folder = paint[2];
        // Strokes go on while a copy is written, so the count is taken at its start: a copy begun
        // after stroke 3 and finished after stroke 5 is reported as "copied 3".
        QObject::connect(window.Recovery(), &TRecoverySession::CopyStarted, &window, [painter] {
            painter->InFlight.push_back(painter->Done);
            Say(QString("copying %1").arg(painter->Done));
        });
        // Pairs the end of a copy with the oldest start. A failed copy leaves the queue too, or
        // later ones would report the wrong count; a copy begun before these connections has no
        // entry.
        QObject::connect(window.Recovery(), &TRecoverySession::CopyWritten, &window, [painter](bool ok) {
            if (painter->InFlight.empty())
                return;
            const int strokes = painter->InFlight.front();
            painter->InFlight.pop_front();
            if (ok)
                Say(QString("copied %1").arg(strokes));
        });
        painter->Next();
    }
    const QString dump = Env("ORVEK_TEST_DUMP");
    if (!dump.isEmpty()) {
        if (window.Document.Loaded() && WriteTree(window.Document, dump))
            Say("dumped " + window.ResourceFileName + " modified=" + (window.ResourceFile.Modified ? "1" : "0"));
        const QString recovery = window.mcStatus()->PanelText(statuspanel::Recovery).trimmed();
        if (!recovery.isEmpty())
            Say("recovery panel: " + recovery);
        // Has an effect only inside a running event loop, so this must be reached after exec has
        // begun.
        QCoreApplication::exit(0);
    }
}
