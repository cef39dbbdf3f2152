// A random session: the real main window, offscreen, with scripted dialogs,
// driven through long random sequences of the user's commands. After every
// step the window must agree with itself (the shown bitmap is the selected
// resource, the marks are the modified flags, the enabled commands are the
// computed ones); every so often undoing everything must give back the tree
// as opened, and a Save followed by a fresh Open the same tree.
//
//   test_random_session [--seed S | --seed time] [--steps N] [--seconds T] [--errors]
//
// Without --seconds one session of N steps runs from seed S. With it,
// sessions of N steps run from seeds S, S+1, ... until T seconds have passed.
// Every seed is printed; a finding prints the seed, the step and the steps
// before it, and the program exits with 1. --errors lists the error boxes'
// texts at the end.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "../editor/EditorFixture.h"
#include "codepage/Cp1252.h"
#include "editor/dialogs/ChangeBitmapSize.h"
#include "editor/dialogs/EditPrefs.h"
#include "editor/dialogs/FindText.h"
#include "filters/ViewLines.h"
#include "store/stream.h"

using namespace fixture;

namespace {

// Plays a user at random against a real TfrmMainForm and holds the window, the document and the
// saved files against one another. main makes one TSession for each seed; its Run prepares a
// temporary folder and the form, then lets Step choose the commands. A command queues its answers
// in Dialogs before it triggers the form's action, because the dialogs are answered while the
// trigger runs. The random choices all come from one generator, so adding, dropping or reordering
// a draw changes what a seed does. Failed checks end in Fail, which keeps and prints the first
// finding; Run then stops the session.
QString DemoPath(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name));
}

// False when the file cannot be opened or takes fewer bytes than given. WriteOnly cuts an existing
// file to nothing first, so a shorter content leaves no tail of the earlier one; ResourceCommand
// needs this, as it writes damaged.kvx again and again.
bool WriteBytes(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// Good for one Run: Prepare copies files into Dir, and QFile::copy refuses a target that exists,
// so a second Run on the same object would end there.
class TSession {
public:
    explicit TSession(uint64_t seed) : Rng(seed) {}

    // Runs up to steps steps; false at the first finding (already printed).
    bool Run(long steps);
    // Raised after Step has returned. A finding made inside a command therefore prints the number
    // of steps before it, while the checks in Run and the rerun line of main count the step
    // itself: a failed Open as the 12th step prints 11, and the rerun line says 12.
    long StepsDone = 0;
    // The error boxes shown, by text: what the damaged inputs ran into.
    std::map<std::string, int> ErrorTexts;

private:
    // ---- randomness ----
    int Below(int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(Rng)); }
    // Both ends are included, and lo must not be above hi, which the distribution requires.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng); }
    // Below(100) gives 0 to 99, so Chance(30) holds for the 30 values 0 to 29. It takes one draw
    // whatever the outcome.
    bool Chance(int percent) { return Below(100) < percent; }

    // ---- setting up ----
    bool Prepare();
    QString Path(const QString& name) const { return Dir.filePath(name); }
    // Keeps the last 40 lines, not the last 40 steps: a step may add a second line, such as the
    // text of its error box, and the checks add lines of their own.
    void Note(const std::string& text)
    {
        Log.push_back(text);
        if (Log.size() > 40)
            Log.pop_front();
    }

    // ---- the commands ----
    void Step();
    void SelectLine();
    void OpenOrParent();
    void Filter();
    void Stroke();
    void TypeText();
    void ChangeSize();
    void Paste();
    void ImportPicture();
    void ExportPicture();
    void BulkExport();
    void BulkImport();
    void ResourceCommand();
    void FontMaker();
    void Options();
    void UndoRedo();
    void Save();
    void SaveAs();
    void Open();
    void Preview();
    void Find();

    QImage RandomPicture(int maxWidth, int maxHeight);
    Bytes RandomBmp(int maxWidth, int maxHeight);
    Bytes Damaged(Bytes bytes);
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers);

    // ---- the checks ----
    Bytes TreeBytes() const;
    bool Fail(const std::string& what);
    bool CheckConsistent();
    bool CheckUndoAll();
    bool CheckSaveAndReopen();

    // The standard fixes the numbers of this generator, but not how uniform_int_distribution turns
    // them into a range. A seed is thus sure to mean the same choices only with the same standard
    // library.
    std::mt19937_64 Rng;
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    // Declared after Dir and Dialogs so that it is destroyed before them: the form was given a
    // pointer to the dialogs and a path in the folder. Null until Prepare has made it, so no check
    // may run earlier.
    std::unique_ptr<TfrmMainForm> Form;
    std::deque<std::string> Log;
    std::vector<QString> GoodFiles;  // files that open: first the demo files and the worked example
    // The number of names Prepare puts into GoodFiles, at indices 0 to 3. Open tells by the index
    // whether a file must read back byte for byte, so a file added in Prepare needs this number
    // raised, and SaveAs may only append.
    static constexpr int kPristineFiles = 4;
    // Shared by the imported pictures, the saved files and the damaged copies, so that no two of
    // these names in a session carry the same number.
    int FileCounter = 0;
    bool Opened = false;  // set by the document's FileOpened
    Bytes OpenedBytes;    // the tree as the last Open read it
    std::string Finding;
};

// ===========================================================================
// Setting up
// ===========================================================================

bool TSession::Prepare()
{
    if (!Dir.isValid())
        return Fail("no temporary folder");
    // The demo's settings with the Resource menu shown, and a section for the
    // worked example's version.
    QFile ini(DemoPath("demo.ini"));
    if (!ini.open(QIODevice::ReadOnly))
        return Fail("demo.ini missing: build the demo first");
    QByteArray settings = ini.readAll();
    // The header must stand in demo.ini with a bare line feed after it: replace leaves the text as
    // it is, without any error, when it finds no match.
    settings.replace("[General]\n", "[General]\nSpecial=1\n");
    // Ends a last line that has no line end of its own, so that the header of WorkedSection starts
    // on a new line.
    settings += "\r\n";
    settings += WorkedSection;
    QFile out(Path("OrvekResEdit.ini"));
    if (!out.open(QIODevice::WriteOnly) || out.write(settings) != settings.size())
        return Fail("cannot write the settings");
    // Closing flushes the buffer; the form reads this file by its path further down.
    out.close();
    // The session works on copies, since its Save commands write over the file that is open.
    for (const char* name : {"demo.bin", "demo-image.bin", "demo-next.bin"}) {
        if (!QFile::copy(DemoPath(name), Path(name)))
            return Fail(std::string("cannot copy ") + name);
        GoodFiles.push_back(Path(name));
    }
    if (!WriteBytes(Path("worked.bin"), ResourceFileBytes(WorkedExample())))
        return Fail("cannot write worked.bin");
    GoodFiles.push_back(Path("worked.bin"));
    // Separate folders, because BulkImport and ResourceCommand choose from a listing: bulk and
    // exchange must hold what the matching export wrote and nothing of the other kinds.
    QDir(Dir.path()).mkpath("bulk");
    QDir(Dir.path()).mkpath("exchange");
    QDir(Dir.path()).mkpath("pictures");
    // The clipboard belongs to the application and outlives a session. Without this a Paste could
    // meet the picture left by the previous seed, and the seed run alone would behave differently.
    QGuiApplication::clipboard()->clear();

    Form = std::make_unique<TfrmMainForm>(&Dialogs, Path("OrvekResEdit.ini"));
    QObject::connect(&Form->Document, &TDocument::FileOpened, [this] { Opened = true; });
    Form->show();
    // The canvas paints only once the window is exposed.
    QApplication::processEvents();
    // The window must agree with itself before any command as well, here with no step done.
    return CheckConsistent();
}

// ===========================================================================
// The session
// ===========================================================================

bool TSession::Run(long steps)
{
    if (!Prepare())
        return false;
    for (long i = 0; i < steps; ++i) {
        // Errors raised by a step are told by the growth of this list, here and in SaveAs and
        // CheckSaveAndReopen. It may therefore be emptied only between steps, as the end of this
        // loop does, never inside a command.
        const int errorsBefore = int(Dialogs.Errors.size());
        Step();
        ++StepsDone;
        // Scripted answers left over belong to this step only.
        Dialogs.OpenAnswers.clear();
        Dialogs.SaveAnswers.clear();
        Dialogs.FolderAnswers.clear();
        Dialogs.YesNoAnswers.clear();
        // ChangeSize and Find set handlers that refer to their own local variables. A disabled
        // action never calls its handler, so one left here would be called by a later dialog when
        // those variables are gone.
        Dialogs.OnDialog = nullptr;
        // One step gives one line and one count, those of its last box, even if it raised several.
        if (int(Dialogs.Errors.size()) > errorsBefore) {
            Note("  error box: " + Dialogs.Errors.back().toStdString());
            ++ErrorTexts[Dialogs.Errors.back().toStdString()];
        }
        // Commands return nothing, so a finding made inside one, as in Open or UndoRedo, is seen
        // through Finding. It is asked first, before the window is checked again.
        if (!Finding.empty() || !CheckConsistent())
            return false;
        // The costly checks come after every 50th step and after the last: with 120 steps they run
        // after 50, 100 and 120, and with 10 steps once, at the end.
        if ((i + 1) % 50 == 0 || i + 1 == steps) {
            if (!CheckUndoAll() || !CheckSaveAndReopen())
                return false;
        }
        // The error and notice lists grow without bound otherwise.
        if (Dialogs.Errors.size() > 100)
            Dialogs.Errors.clear();
        Dialogs.Notices.clear();
        Dialogs.Questions.clear();
        Dialogs.OpenSpecs.clear();
        Dialogs.SaveSpecs.clear();
        Dialogs.FolderTitles.clear();
    }
    Form.reset();
    return true;
}

void TSession::Step()
{
    struct TCommand {
        int Weight;
        void (TSession::*Run)();
    };
    // The weights are relative, and their sum is taken below, so one can be changed without
    // touching the others. Any change of a weight or of the order gives every seed another course.
    static const TCommand commands[] = {
        {14, &TSession::SelectLine}, {5, &TSession::OpenOrParent},  {5, &TSession::Filter},
        {16, &TSession::Stroke},     {3, &TSession::TypeText},      {3, &TSession::ChangeSize},
        {5, &TSession::Paste},       {4, &TSession::ImportPicture}, {1, &TSession::ExportPicture},
        {1, &TSession::BulkExport},  {2, &TSession::BulkImport},    {6, &TSession::ResourceCommand},
        {1, &TSession::FontMaker},   {2, &TSession::Options},       {10, &TSession::UndoRedo},
        {2, &TSession::Save},        {1, &TSession::SaveAs},        {3, &TSession::Open},
        {2, &TSession::Preview},     {2, &TSession::Find},
    };
    int total = 0;
    for (const TCommand& c : commands)
        total += c.Weight;
    // The weights add up to 88, so pick is 0 to 87 and is counted down through the table. With 20,
    // SelectLine takes 14 and leaves 6, OpenOrParent takes 5 and leaves 1, and 1 is below the 5 of
    // Filter, which runs.
    int pick = Below(total);
    for (const TCommand& c : commands) {
        if (pick < c.Weight) {
            (this->*c.Run)();
            return;
        }
        pick -= c.Weight;
    }
}

void TSession::SelectLine()
{
    const int count = Form->mcListe()->count();
    // -1 stands for clearing the selection. For an empty list Below(0) gives 0, which is no row,
    // hence the second test on count below.
    const int row = Chance(5) ? -1 : Below(count);
    Note("select line " + std::to_string(row) + " of " + std::to_string(count));
    if (row < 0 || count == 0)
        Form->mcListe()->clearSelection();
    else
        Form->mcListe()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// click() does nothing on a disabled button but does work on a hidden one, which no user could
// reach, so only the hidden state has to be asked here.
void TSession::OpenOrParent()
{
    if (Chance(50)) {
        Note("open list button");
        if (!Form->sbOpen()->isHidden())
            Form->sbOpen()->click();
    } else {
        Note("parent list button");
        if (!Form->sbParent()->isHidden())
            Form->sbParent()->click();
    }
}

void TSession::Filter()
{
    const int position = Below(Form->mcFilter()->count());
    Note("filter " + std::to_string(position));
    if (!Form->mcFilter()->isEnabled() || Form->mcFilter()->count() == 0)
        return;
    // Setting the index from code does not emit activated, which a QComboBox sends for a user's
    // choice, so the signal is sent by hand. The index is set first, so that whoever receives the
    // signal finds the new one in the box.
    Form->mcFilter()->setCurrentIndex(position);
    emit Form->mcFilter()->activated(position);
}

// Takes canvas coordinates, which may lie outside the canvas. button is the one that changed,
// NoButton for a move, and buttons are those held after the event, as Qt defines them. sendEvent
// returns when the event has been handled, so the calls of a stroke act strictly in order.
void TSession::Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers)
{
    QWidget* canvas = Form->mcPaint();
    const QPointF local(x, y);
    QMouseEvent event(type, local, canvas->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(canvas, &event);
}

void TSession::Stroke()
{
    const TGraphicResource* g = Form->CurrentGraphic;
    if (g == nullptr || !Form->mcPaint()->isVisible()) {
        Note("stroke: no canvas");
        return;
    }
    // The bitmap's size in canvas pixels, counting at most 200 of its own pixels each way. The
    // points below are drawn from 8 before to 8 behind this area, so strokes also start, pass and
    // end outside it.
    const int w = int(std::min<uint32_t>(g->Width, 200)) * TCanvasController::CanvasScale;
    const int h = int(std::min<uint32_t>(g->Height, 200)) * TCanvasController::CanvasScale;
    auto x = [&] { return Between(-8, w + 8); };
    auto y = [&] { return Between(-8, h + 8); };
    // Drawn anew for each event, so Control may go down or up in the middle of a stroke.
    auto mods = [&] { return Chance(30) ? Qt::ControlModifier : Qt::NoModifier; };
    const Qt::MouseButton first = Chance(60) ? Qt::LeftButton : Qt::RightButton;
    const Qt::MouseButton second = first == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
    const bool both = Chance(15);
    const int moves = Below(6);
    Note("stroke " + std::string(first == Qt::LeftButton ? "left" : "right") + (both ? "+other" : "") + " moves " +
         std::to_string(moves));
    Qt::MouseButtons held = first;
    Mouse(QEvent::MouseButtonPress, x(), y(), first, held, mods());
    for (int i = 0; i < moves; ++i) {
        // The second button joins halfway: with 5 moves it goes down before the third (i = 2).
        // With no moves the loop does not run and it is never pressed, which is why its release
        // below asks held and not just both.
        if (both && i == moves / 2) {
            held |= second;
            Mouse(QEvent::MouseButtonPress, x(), y(), second, held, mods());
        }
        Mouse(QEvent::MouseMove, x(), y(), Qt::NoButton, held, mods());
    }
    if (both && held.testFlag(second)) {
        // A release event reports the buttons still down, so the released one is taken out before
        // the event is sent.
        held &= ~Qt::MouseButtons(second);
        Mouse(QEvent::MouseButtonRelease, x(), y(), second, held, mods());
    }
    Mouse(QEvent::MouseButtonRelease, x(), y(), first, Qt::NoButton, mods());
}

void TSession::TypeText()
{
    if (!Form->mcEdit()->isVisible()) {
        Note("type: no text box");
        return;
    }
    // Letters for both sides of the Cp1252 conversion: the euro sign has a code there (0x80) that
    // differs from its Unicode number, and U+4E2D has none at all.
    static const QString alphabet = QStringLiteral("abcXYZ 019!\u00e9\u00e8\u20ac\u4e2d\u00ff\t");
    QString text = Form->mcEdit()->text();
    const int edits = 1 + Below(4);
    for (int i = 0; i < edits; ++i) {
        if (!text.isEmpty() && Chance(30))
            text.chop(1);
        else
            text += alphabet[Below(int(alphabet.size()))];
        // Cut here because setText cuts at maxLength as well: the text sent with the signal must
        // be the one in the box. textEdited is emitted by hand, since setText emits only
        // textChanged, and it is sent for each key, so the window sees every text in between.
        text = text.left(Form->mcEdit()->maxLength());
        Form->mcEdit()->setText(text);
        emit Form->mcEdit()->textEdited(text);
    }
    Note("type text, " + std::to_string(edits) + " keys");
}

void TSession::ChangeSize()
{
    const int width = Between(-3, 140);
    const int height = Between(-3, 50);
    const bool ok = Chance(80);
    Note("change size " + std::to_string(width) + " x " + std::to_string(height) + (ok ? " OK" : " Cancel"));
    // Called from inside trigger() below, while the locals it refers to still exist. The casts to
    // a reference, here as in Options and Find, throw std::bad_cast if another kind of dialog
    // comes up. The sizes include zero and negative ones, which the dialog has to cope with.
    Dialogs.OnDialog = [&](QDialog& dialog) {
        auto& d = dynamic_cast<TfrmChangeBitmapSize&>(dialog);
        d.udWidth->SetPosition(width);
        d.udHeight->SetPosition(height);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    };
    // A disabled QAction ignores trigger(), so the commands need not ask whether theirs is
    // enabled; such a step simply changes nothing.
    Form->Changesize1()->trigger();
}

QImage TSession::RandomPicture(int maxWidth, int maxHeight)
{
    static const QImage::Format formats[] = {QImage::Format_RGB32,    QImage::Format_ARGB32,     QImage::Format_Mono,
                                             QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB16,
                                             QImage::Format_RGB888};
    // One side in twenty is made far larger than asked, each side by its own draw, so a picture
    // can be too wide, too high or both.
    const int w = Chance(5) ? Between(200, 600) : Between(1, maxWidth);
    const int h = Chance(5) ? Between(60, 300) : Between(1, maxHeight);
    QImage picture(w, h, QImage::Format_ARGB32);
    // 0 gives black diagonals on white, every third pixel; 1 gives noise, with random alpha too; 2
    // gives slanted stripes of opaque dark and half transparent light. In row 0 of the last, x = 0
    // gives 0 and is dark, x = 1 gives 7 and is light, x = 2 gives 14 % 11 = 3 and is dark.
    const int pattern = Below(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (pattern == 0)
                c = ((x + y) % 3 == 0) ? 0xff000000u : 0xffffffffu;
            else if (pattern == 1)
                c = uint32_t(Rng());
            else
                c = (x * 7 + y * 3) % 11 < 5 ? 0xff202020u : 0x80e0e0e0u;
            picture.setPixel(x, y, c);
        }
    const QImage::Format format = formats[Below(int(std::size(formats)))];
    // ThresholdDither sets each pixel of the two-colour format by its own brightness; the default
    // would spread the error over its neighbours and blur the pattern.
    return picture.convertToFormat(format, format == QImage::Format_Mono ? Qt::ThresholdDither : Qt::AutoColor);
}

// The picture goes through a file because the callers want the encoded bytes, to damage or to
// store them. The one name is written over by each call.
Bytes TSession::RandomBmp(int maxWidth, int maxHeight)
{
    const QImage picture = RandomPicture(maxWidth, maxHeight);
    const QString name = Path("pictures/made.bmp");
    picture.save(name, "BMP");
    return ReadFile(name);
}

// Works on its own copy. The result may still be readable, since a drawn byte can equal the old
// one and a file under 8 bytes passes the last case unchanged, so callers must not take it that an
// import or an Open of it fails.
Bytes TSession::Damaged(Bytes bytes)
{
    // Empty input has to leave here, as the cases below pick an index inside the bytes. The
    // results are no bytes at all, or the two that begin a BMP file with nothing behind them.
    if (bytes.empty() || Chance(10))
        return Chance(50) ? Bytes{} : Bytes{'B', 'M'};
    switch (Below(4)) {
    case 0:  // cut short
        // The new length is 0 to one less than the old, so at least one byte goes.
        bytes.resize(size_t(Below(int(bytes.size()))));
        break;
    case 1:  // bytes changed near the start, where the headers are
        for (int i = 0, n = 1 + Below(6); i < n; ++i)
            bytes[size_t(Below(int(std::min<size_t>(bytes.size(), 64))))] = uint8_t(Rng());
        break;
    case 2:  // bytes changed anywhere
        for (int i = 0, n = 1 + Below(20); i < n; ++i)
            bytes[size_t(Below(int(bytes.size())))] = uint8_t(Rng());
        break;
    default:  // a field made huge
        if (bytes.size() >= 8) {
            // The last possible start leaves room for four bytes: with 8 bytes, Below(5) gives 0
            // to 4, and 4 + 3 = 7 is the last index. From 40 bytes on, the start is 0 to 36.
            const size_t at = size_t(Below(int(std::min<size_t>(bytes.size(), 40)) - 3));
            // Written as ff ff ff 7f, which read with the low byte first is 2147483647, the
            // largest signed 32-bit number.
            for (size_t k = 0; k < 4; ++k)
                bytes[at + k] = k == 3 ? 0x7f : 0xff;
        }
        break;
    }
    return bytes;
}

void TSession::Paste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // 3 to 9 paste a picture, so seven in ten do; 0 to 2 try text, an empty clipboard and the
    // program's own copy.
    const int kind = Below(10);
    if (kind == 0) {
        clipboard->setText("no picture");
        Note("paste text");
    } else if (kind == 1) {
        clipboard->clear();
        Note("paste empty clipboard");
    } else if (kind == 2) {
        Note("copy, then paste");
        // When Copy is disabled the clipboard keeps what an earlier step left there, and the paste
        // below takes that.
        Form->Copy1()->trigger();
    } else {
        const QImage picture = RandomPicture(140, 50);
        clipboard->setImage(picture);
        Note("paste picture " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()) +
             " format " + std::to_string(int(picture.format())));
    }
    Form->Paste1()->trigger();
}

void TSession::ImportPicture()
{
    const QString name = Path(QString("pictures/import%1.bmp").arg(++FileCounter));
    Bytes bytes = RandomBmp(140, 50);
    const bool damaged = Chance(35);
    if (damaged)
        bytes = Damaged(bytes);
    WriteBytes(name, bytes);
    const bool cancel = Chance(10);
    Note(std::string("import bitmap, ") + (damaged ? "damaged" : "good") + (cancel ? ", cancelled" : ""));
    // An empty name is what a cancelled file dialog gives.
    Dialogs.OpenAnswers.push_back(cancel ? QString() : name);
    Form->Import1()->trigger();
    QFile::remove(name);
}

void TSession::ExportPicture()
{
    Note("export bitmap");
    // Answers for a folder and for a file name are both queued, whichever dialog the command asks
    // with; Run drops what is left.
    Dialogs.FolderAnswers.push_back(Chance(10) ? QString() : Path("pictures"));
    Dialogs.SaveAnswers.push_back(Path("pictures/export.bmp"));
    Form->Export1()->trigger();
}

void TSession::BulkExport()
{
    Note("export all bitmaps");
    Dialogs.FolderAnswers.push_back(Chance(10) ? QString() : Path("bulk"));
    Form->Exportall1()->trigger();
}

void TSession::BulkImport()
{
    // Some of the exported files replaced by pictures of other sizes or damaged.
    const QStringList files = QDir(Path("bulk")).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    int changed = 0;
    // The listing is sorted by name, so the same draws meet the same files whatever order the file
    // system gives. Before the first bulk export it is empty, and the command runs on an empty
    // folder.
    for (const QString& f : files) {
        if (!Chance(15))
            continue;
        Bytes bytes = RandomBmp(140, 50);
        if (Chance(30))
            bytes = Damaged(bytes);
        WriteBytes(Path("bulk/" + f), bytes);
        ++changed;
    }
    Note("import all bitmaps, " + std::to_string(files.size()) + " files, " + std::to_string(changed) + " replaced");
    Dialogs.FolderAnswers.push_back(Chance(10) ? QString() : Path("bulk"));
    Form->Importall1()->trigger();
}

void TSession::ResourceCommand()
{
    switch (Below(5)) {
    case 0:
        Note("resource clear");
        Form->Clear2()->trigger();
        break;
    case 1:
        Note("resource add");
        Form->Add2()->trigger();
        break;
    case 2:
        Note("resource remove");
        Form->Delete2()->trigger();
        break;
    case 3:
        Note("resource export");
        // Exports gather in this one folder for the whole session, so an import may bring in a
        // resource exported while another file was open.
        Dialogs.FolderAnswers.push_back(Path("exchange"));
        Form->Export2()->trigger();
        break;
    default: {
        const QStringList files = QDir(Path("exchange")).entryList(QDir::Files, QDir::Name);
        // Stays empty, and so cancels the dialog, when nothing has been exported yet or the draw
        // says so.
        QString name;
        if (!files.isEmpty() && Chance(75)) {
            name = Path("exchange/" + files[Below(int(files.size()))]);
            if (Chance(30)) {
                const Bytes damaged = Damaged(ReadFile(name));
                // Kept outside the exchange folder, so that later listings do not offer the
                // damaged copy as an exported file.
                name = Path("damaged.kvx");
                WriteBytes(name, damaged);
                Note("resource import of a damaged exchange file");
            } else {
                Note("resource import of " + QFileInfo(name).fileName().toStdString());
            }
        } else {
            Note("resource import cancelled");
        }
        Dialogs.OpenAnswers.push_back(name);
        Form->Import2()->trigger();
        break;
    }
    }
}

void TSession::FontMaker()
{
    const bool apply = Chance(70);
    Note(std::string("font maker, ") + (apply ? "Apply" : "Cancel"));
    Dialogs.OnDialog = [apply](QDialog& dialog) {
        // The scripted dialog is shown and hidden again, so that whatever it does on being shown
        // has happened before the answer is given.
        dialog.show();
        dialog.hide();
        return int(apply ? QDialog::Accepted : QDialog::Rejected);
    };
    Form->Font1()->trigger();
}

void TSession::Options()
{
    const int flips = Below(16);
    const bool save = Chance(80);
    Note("options, boxes " + std::to_string(flips) + (save ? " Save" : " Cancel"));
    Dialogs.OnDialog = [flips, save](QDialog& dialog) {
        auto& d = dynamic_cast<TfrmEditPrefs&>(dialog);
        QCheckBox* boxes[] = {d.ckKeepSize, d.ckUseNames, d.ckDisplayNames, d.ckGrid};
        // Each bit of flips stands for one box: 5 is bits 0 and 2, which clicks ckKeepSize and
        // ckDisplayNames. A click toggles the box, so the outcome depends on the settings the
        // dialog opened with.
        for (int i = 0; i < 4; ++i)
            if ((flips >> i) & 1 && boxes[i]->isEnabled())
                boxes[i]->click();
        return int(save ? QDialog::Accepted : QDialog::Rejected);
    };
    Form->Options1()->trigger();
}

void TSession::UndoRedo()
{
    const bool undo = Chance(60);
    // 1000 stands for as far as it goes: the loop below ends once the action is disabled.
    const int depth = Chance(10) ? 1000 : 1 + Below(4);
    // The text box's keys are the same steps, when it is shown.
    const bool box = Form->mcEdit()->isVisible() && Chance(40);
    Note(std::string(undo ? "undo " : "redo ") + std::to_string(depth) + (box ? " in the text box" : ""));
    QAction* action = undo ? Form->Undo1() : Form->Redo1();
    for (int i = 0; i < depth && action->isEnabled(); ++i) {
        // Asked again for every step, since an undo may change what is selected and hide the text
        // box; the menu action then takes over.
        if (box && Form->mcEdit()->isVisible()) {
            QKeyEvent press(QEvent::KeyPress, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            QApplication::sendEvent(Form->mcEdit(), &press);
        } else {
            action->trigger();
        }
        // Checked after each single undo, not just at the end of the command, so a state that a
        // later one would mend is found too.
        if (!CheckConsistent())
            return;
    }
}

void TSession::Find()
{
    // A word of a text or a display name the tree holds, or one it does not.
    static const char* const words[] = {"icon_1", "Record", "power off", "MUSIC", "Battery_", "e", "no such thing"};
    const QString query = QString::fromLatin1(words[Below(int(std::size(words)))]);
    const bool next = Chance(40);
    Note((next ? "find next " : "find ") + query.toStdString());
    // Set for Find next as well, whether or not that command asks for a text. In a step where no
    // dialog comes up, Run drops the handler.
    Dialogs.OnDialog = [&](QDialog& dialog) {
        auto& d = dynamic_cast<TfrmFind&>(dialog);
        d.edFind->setText(query);
        return int(QDialog::Accepted);
    };
    Form->Menus().Action(next ? "FindNext1" : "Find1")->trigger();
}

void TSession::Save()
{
    Note("save");
    Form->Enregistrer1()->trigger();
}

void TSession::SaveAs()
{
    const bool cancel = Chance(15);
    const QString name = Path(QString("saved%1.bin").arg(++FileCounter));
    Note(std::string("save as") + (cancel ? ", cancelled" : ""));
    Dialogs.SaveAnswers.push_back(cancel ? QString() : name);
    const int errors = int(Dialogs.Errors.size());
    Form->Saveas1()->trigger();
    // Open draws from GoodFiles, so a name joins only when something was loaded, the dialog was
    // not cancelled and no error box came up, which the count of errors tells.
    if (!cancel && Form->Document.Loaded() && int(Dialogs.Errors.size()) == errors)
        GoodFiles.push_back(name);
}

void TSession::Open()
{
    const int picked = Below(int(GoodFiles.size()));
    QString name = GoodFiles[size_t(picked)];
    const bool pristine = picked < kPristineFiles;
    const bool damaged = Chance(40);
    if (damaged) {
        // The damage goes into a copy with a name of its own, so the good file stays as it is for
        // later steps.
        const Bytes bytes = Damaged(ReadFile(name));
        name = Path(QString("damaged%1.bin").arg(++FileCounter));
        WriteBytes(name, bytes);
    }
    const bool discard = Chance(70);
    Note("open " + QFileInfo(name).fileName().toStdString() + (damaged ? " (damaged)" : "") +
         (discard ? "" : ", keeping the changes"));
    Dialogs.YesNoAnswers.push_back(discard);
    Dialogs.OpenAnswers.push_back(Chance(5) ? QString() : name);
    // The tree and the place in the history before the command, for the comparison below when
    // nothing is opened.
    const bool loaded = Form->Document.Loaded();
    const Bytes before = loaded ? TreeBytes() : Bytes();
    const int index = Form->Document.History().index();
    const int count = Form->Document.History().count();
    // FileOpened sets this during the trigger. While it stays false the dialog was cancelled, the
    // changes were kept or the file was refused, and all of these must leave the open file alone.
    Opened = false;
    Form->Ouvrir1()->trigger();
    if (Opened) {
        // The base for CheckUndoAll. It is taken only when a file was really opened, as otherwise
        // the old file and its history go on.
        OpenedBytes = TreeBytes();
        // The demo files and the worked example read back exactly as they lie
        // on disk. (A file saved here from a damaged one may not: an unreadable
        // revision of a raw image is saved as 4294967295 and reads back as 429.)
        if (!damaged && pristine && OpenedBytes != ReadFile(name))
            Fail("the tree as opened differs from the file " + name.toStdString());
    } else if (loaded) {
        // A file that did not open leaves the one that was open as it was.
        if (TreeBytes() != before || Form->Document.History().index() != index ||
            Form->Document.History().count() != count)
            Fail("a failed Open changed the open file or its history");
    }
    if (damaged)
        QFile::remove(name);
}

void TSession::Preview()
{
    switch (Below(6)) {
    case 0:
        Note("play");
        Form->mcPlay()->click();
        break;
    case 1:
        Note("previous frame");
        Form->mcPrev()->click();
        break;
    case 2:
        Note("next frame");
        Form->mcNext()->click();
        break;
    case 3:
        Note("font sample window");
        Form->Menus().Action("FontSample1")->trigger();
        break;
    case 4:
        Note("preview window");
        Form->Menus().Action("PreviewWindow1")->trigger();
        break;
    default:
        Note("events processed");
        // The steps follow one another without an event loop, so posted events and timers get
        // their turn here, at a random point between commands.
        QApplication::processEvents();
        break;
    }
}

// ===========================================================================
// Checks
// ===========================================================================

Bytes TSession::TreeBytes() const
{
    // Written in the file's own form, header included, so that the result can be compared byte for
    // byte with a file on disk.
    TMemoryStream memory;
    // Writing clears the flags it passes: they are put back as they were.
    TKeptFlags kept(Form->ResourceFile);
    Form->ResourceFile.WriteInForm(memory, "write");
    return memory.Bytes();
}

// Keeps and prints the first finding; later ones, often its consequences, are dropped. The text
// must not be empty, since an empty Finding means none. Returns false so that a check can end with
// return Fail(...), and flushes at once, so the report is out even if the program dies afterwards.
bool TSession::Fail(const std::string& what)
{
    if (Finding.empty()) {
        Finding = what;
        std::printf("FINDING at step %ld: %s\nThe steps before it:\n", StepsDone, what.c_str());
        for (const std::string& line : Log)
            std::printf("  %s\n", line.c_str());
        std::fflush(stdout);
    }
    return false;
}

// Lists a resource before its children, in child order. Two lists taken one after the other are
// equal only if the same resources stand in the same places with the same flags.
void CollectFlags(const TResource* r, std::vector<std::pair<const TResource*, bool>>& out)
{
    out.push_back({r, r->Modified});
    if (r->GetKind() == KIND_LIST) {
        const auto* list = static_cast<const TListResource*>(r);
        for (uint32_t i = 0; i < list->ChildCount(); ++i)
            CollectFlags(list->GetChild(i), out);
    }
}

// Returns false at the first disagreement. It runs after every step and between single undos, and
// it recomputes the flags and repaints the canvas itself; in a window that agrees, neither changes
// anything.
bool TSession::CheckConsistent()
{
    TfrmMainForm& w = *Form;
    // The enabled commands are the computed ones, and the controls show them.
    const TCommandState computed = ComputeCommandState(w.CurrentViewState());
    if (!(w.Commands() == computed))
        return Fail("the applied command state is not the computed one");
    const QString control = DisagreeingControl(w, computed);
    if (!control.isEmpty())
        return Fail("control " + control.toStdString() + " does not show the enabled state");
    if (computed.Undo && w.Undo1()->text() != "Undo " + w.Document.History().undoText())
        return Fail("the Undo item names another edit");

    // The list: one resource per line, all of them in the tree, marked as flagged.
    if (size_t(w.mcListe()->count()) != w.Browser().LineResources().size())
        return Fail("lines and their resources differ in number");
    for (int i = 0; i < w.mcListe()->count(); ++i) {
        const TResource* r = w.Browser().LineResource(i);
        if (r == nullptr)
            continue;
        // Comes before the mark is compared, so that the flag and the path are read from a
        // resource of the tree only.
        if (!w.Document.IsAttached(r))
            return Fail("line " + std::to_string(i) + " shows a resource that left the tree");
        if (w.mcListe()->item(i)->text().startsWith('*') != r->Modified)
            return Fail("the mark of line " + std::to_string(i) + " \"" + w.mcListe()->item(i)->text().toStdString() +
                        "\" is not the modified flag of " + r->GetIdPath());
    }
    if (w.CurrentList != nullptr && !w.Document.IsAttached(w.CurrentList))
        return Fail("the list shown left the tree");

    // The flags are those the history gives.
    if (w.Document.Loaded()) {
        // SyncModified works the flags out afresh from the history, so in a consistent document it
        // changes none. A difference means that some edit set or left a flag wrongly.
        std::vector<std::pair<const TResource*, bool>> before, after;
        CollectFlags(&w.ResourceFile, before);
        w.Document.SyncModified();
        CollectFlags(&w.ResourceFile, after);
        if (before != after)
            return Fail("the modified flags are not those of the history");
    }

    // What is shown is the selected line's resource.
    const int row = w.Browser().SelectedIndex();
    // No selection, or a line without a resource, gives null, and the form must then show no
    // resource either.
    TResource* selected = row >= 0 ? w.Browser().LineResource(row) : nullptr;
    if (w.CurrentResource != selected)
        return Fail("the resource shown is not the selected line's");
    TGraphicResource* graphic =
        selected != nullptr && selected->GetKind() == KIND_IMAGE ? static_cast<TGraphicResource*>(selected) : nullptr;
    if (w.CurrentGraphic != graphic)
        return Fail("the bitmap shown is not the selected line's");
    const uint8_t kind = selected != nullptr ? selected->GetKind() : 0;
    // isHidden tells a panel's own state whatever its parents do. Each panel must be hidden
    // exactly when the selection is not of its kind: for a text only mcPnlText shows, and for a
    // list or no selection none of the three.
    if (w.mcPnlGraph()->isHidden() != (graphic == nullptr) ||
        w.mcPnlText()->isHidden() != (selected == nullptr || kind != KIND_TEXT) ||
        w.mcPnlHex()->isHidden() != (selected == nullptr || kind != KIND_DATA))
        return Fail("the panel shown does not fit the selected resource");
    if (selected != nullptr && kind == KIND_TEXT) {
        // Compared as Cp1252 bytes, the form the resource holds. Texts of more than 31 bytes are
        // left out of the comparison.
        const std::string stored = static_cast<TTextResource*>(selected)->GetText();
        if (stored.size() <= 31 && QStringToCp1252(w.mcEdit()->text()) != stored)
            return Fail("the text box does not hold the selected text");
    }
    // The canvas shows the bitmap's pixels.
    if (graphic != nullptr && w.mcPaint()->isVisible()) {
        // repaint draws at once, while update would only post an event, so Buffer is current when
        // it is compared.
        w.mcPaint()->repaint();
        // The same picture drawn a second time: same size, same background, then DrawTo with the
        // scale and colours of the settings. Both are brought to RGB32, as images of different
        // formats do not compare equal.
        QImage expected(w.mcPaint()->Buffer.size(), QImage::Format_RGB32);
        expected.fill(CanvasGrey);
        TImageSurface surface(expected);
        graphic->DrawTo(surface, 0, 0, TCanvasController::CanvasScale, w.Prefs.Grid, w.Prefs.ColorPOff,
                        w.Prefs.ColorPOn);
        if (expected != w.mcPaint()->Buffer.convertToFormat(QImage::Format_RGB32))
            return Fail("the canvas does not show the selected bitmap (" + std::to_string(graphic->Width) + " x " +
                        std::to_string(graphic->Height) + ", canvas " + std::to_string(w.mcPaint()->width()) + " x " +
                        std::to_string(w.mcPaint()->height()) + (w.mcPaint()->BufferStale ? ", not drawn" : "") + ")");
    }
    return true;
}

bool TSession::CheckUndoAll()
{
    if (!Form->Document.Loaded())
        return true;
    // The tree before anything is undone, which the redo must give back.
    const Bytes now = TreeBytes();
    int undone = 0;
    while (Form->Undo1()->isEnabled()) {
        Form->Undo1()->trigger();
        ++undone;
        if (!CheckConsistent())
            return false;
    }
    // The action is disabled now; the history must agree that nothing is left to undo.
    if (Form->Document.History().canUndo())
        return Fail("Undo is offered no more while the history has edits to undo");
    // OpenedBytes dates from the last Open, not the last Save, so the history has to reach back
    // past every Save since then.
    if (TreeBytes() != OpenedBytes)
        return Fail("undoing all " + std::to_string(undone) + " edits does not give back the file as opened");
    // Redoes as many as were undone, not until Redo is disabled: edits the session had undone
    // earlier must stay undone. With 5 edits of which 2 are undone, 3 are undone here and 3
    // redone, and the last 2 remain to redo.
    for (int i = 0; i < undone; ++i) {
        if (!Form->Redo1()->isEnabled())
            return Fail("Redo is not offered after undoing");
        Form->Redo1()->trigger();
        if (!CheckConsistent())
            return false;
    }
    if (TreeBytes() != now)
        return Fail("redoing all edits does not give back the tree before the undo");
    Note("checked: undo all (" + std::to_string(undone) + ") and redo all");
    return true;
}

// The root list's body and the trailer, whatever form the file has.
Bytes TreeOf(TFirmware& file)
{
    TMemoryStream memory;
    TKeptFlags kept(file);
    file.WriteBody(memory);
    Bytes bytes = memory.Bytes();
    for (int32_t i = 0; i < file.Trailer.Length(); ++i)
        bytes.push_back(file.Trailer.GetItem(uint32_t(i)));
    return bytes;
}

bool TSession::CheckSaveAndReopen()
{
    if (!Form->Document.Loaded() || !Form->Enregistrer1()->isEnabled())
        return true;
    const int errors = int(Dialogs.Errors.size());
    // A real Save, not a rehearsal: the file on disk is written over and the flags count from
    // here, so the steps that follow go on from the saved state.
    Form->Enregistrer1()->trigger();
    if (int(Dialogs.Errors.size()) > errors)
        return true;  // a write the file system refused is reported, not a finding here
    if (Form->ResourceFile.Modified)
        return Fail("the file is still modified after Save");
    const Bytes tree = TreeBytes();
    if (ReadFile(Form->ResourceFileName) != tree)
        return Fail("the saved file is not the tree");
    // A document of its own, apart from the form's, so it knows the file only from disk. It gets
    // the same settings file, so both read by the same rules.
    TDocument fresh;
    try {
        fresh.Open(Form->ResourceFileName, QFile::encodeName(Path("OrvekResEdit.ini")).toStdString());
    } catch (const std::exception& e) {
        return Fail(std::string("the saved file does not open: ") + e.what());
    }
    // The tree: the raw image's header is not part of it (an unreadable
    // revision is written as 4294967295, which reads back as 429).
    const Bytes saved = TreeOf(Form->ResourceFile);
    const Bytes reread = TreeOf(fresh.File());
    // TreeOf leaves out the form of the file, so whether it is a raw image is compared separately.
    if (reread != saved || fresh.File().FromImage != Form->ResourceFile.FromImage) {
        size_t at = 0;
        // Stops at the first differing byte, or at the shorter length when one is the beginning of
        // the other: for 100 and 120 bytes that agree up to there, at is 100.
        while (at < saved.size() && at < reread.size() && saved[at] == reread[at])
            ++at;
        // Kept for a look: the temporary folder goes with the session.
        const QString kept = QDir::temp().filePath("random-session-saved.bin");
        // QFile::copy does not write over an existing file, so the one kept by an earlier run goes
        // first.
        QFile::remove(kept);
        QFile::copy(Form->ResourceFileName, kept);
        return Fail("a fresh Open of the saved file (kept as " + kept.toStdString() + ") gives another tree (" +
                    std::to_string(saved.size()) + " bytes saved, " + std::to_string(reread.size()) +
                    " written again, first difference at " + std::to_string(at) + ")");
    }
    Note("checked: save and a fresh open");
    return true;
}

// The offscreen platform's notes on what it cannot do (raise a window,
// resize to hints) would bury the seeds; everything else is printed.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || text.startsWith("This plugin does not support"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

// Returns 0 when no session found anything, 1 at the first finding and 2 for a wrong command line.
int main(int argc, char** argv)
{
    // Set before the QApplication is made, which picks its platform while it is constructed. A
    // value already in the environment wins, so a session can also be watched on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvek Resource Editor");

    uint64_t seed = 1;
    long steps = 300;
    double seconds = 0;
    bool listErrors = false;
    // Options come in pairs of key and value. --errors has no value, so it steps i back by one: in
    // "--errors --seed 7" it stands at 1, i becomes 0 and then 2, the place of --seed.
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--errors") {
            listErrors = true;  // the error boxes' texts at the end, with their counts
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", key.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (key == "--seed")
            seed = value == "time" ? uint64_t(QDateTime::currentMSecsSinceEpoch()) : std::stoull(value);
        else if (key == "--steps")
            steps = std::stol(value);
        else if (key == "--seconds")
            seconds = std::stod(value);
        else {
            std::fprintf(stderr, "usage: %s [--seed S|time] [--steps N] [--seconds T] [--errors]\n", argv[0]);
            return 2;
        }
    }

    QElapsedTimer clock;
    clock.start();
    long total = 0;
    int sessions = 0;
    std::map<std::string, int> errorTexts;
    // Runs at least one session. The time is looked at only between sessions, so the last one is
    // finished even when it passes the limit.
    do {
        std::printf("seed %llu: %ld steps\n", static_cast<unsigned long long>(seed), steps);
        std::fflush(stdout);
        TSession session(seed);
        const bool ok = session.Run(steps);
        total += session.StepsDone;
        ++sessions;
        for (const auto& [text, count] : session.ErrorTexts)
            errorTexts[text] += count;
        if (!ok) {
            // The steps done are enough for the rerun, since Run makes its full checks after the
            // last step whatever its number. With 0 steps, when the preparation failed, a rerun
            // still goes through Prepare.
            std::printf("FAILED with seed %llu after %ld steps (rerun: --seed %llu --steps %ld)\n",
                        static_cast<unsigned long long>(seed), session.StepsDone, static_cast<unsigned long long>(seed),
                        session.StepsDone);
            std::printf("total: %ld steps in %d sessions\n", total, sessions);
            return 1;
        }
        ++seed;
    } while (seconds > 0 && clock.elapsed() < seconds * 1000);
    if (listErrors)
        for (const auto& [text, count] : errorTexts)
            std::printf("%6d x %s\n", count, text.c_str());
    std::printf("total: %ld steps in %d sessions, no finding\n", total, sessions);
    return 0;
}
