// Translating the player in the window: the code page the settings name for
// the file's version in the text box, the status bar, Options, the font
// views and the font sample; the texts to and from PO files and a bitmap
// font into the font view, each import one edit of the history.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUndoStack>

#include "EditorFixture.h"
#include "codepage/VersionCodePage.h"
#include "editor/dialogs/EditPrefs.h"
#include "editor/dialogs/FontSample.h"
#include "codepage/FontSlots.h"
#include "editor/commands/TranslateCommands.h"
#include "fontfile/Bdf.h"
#include "tests/fontfile/CellFont.h"

using namespace fixture;

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int FontFilter = 3;         // "Font" in the filter box
constexpr int TextsFilter = 8;        // "Texts": 002-001 to 002-036
constexpr int LineOfZhe = 0xC6 - 65;  // "Ж" is byte C6 in 1251

class TranslateTest : public WindowTest {
protected:
    QString Panel(int i) const { return Form->mcStatus()->PanelText(i); }

    // The Russian demo with the demo's settings (its version names 1251).
    TfrmMainForm& OpenRussianDemo()
    {
        return OpenDemoCopy("demo-ru.bin");
    }

    // Types text into the text box as keystrokes (QTest types Latin-1 only).
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Form->mcEdit(), &press);
        }
    }

    std::string Stored(const char* path) const
    {
        return static_cast<TTextResource*>(Form->ResourceFile.FindByPath(path))->GetText();
    }

    TGraphicResource* Glyph(int line) const
    {
        return static_cast<TGraphicResource*>(Form->Browser().LineResource(line));
    }

    // The Western demo, its version's section of the settings naming
    // codePage when one is given.
    TfrmMainForm& OpenWesternDemo(const char* codePage = nullptr)
    {
        std::string ini = ReadFile(DemoPath("demo.ini")).empty()
                              ? std::string()
                              : [] {
                                    const Bytes b = ReadFile(DemoPath("demo.ini"));
                                    return std::string(b.begin(), b.end());
                                }();
        if (codePage != nullptr) {
            const size_t section = ini.find("[9.001-9.042]");
            EXPECT_NE(section, std::string::npos);
            ini.insert(ini.find('\n', section) + 1, std::string("CodePage=") + codePage + "\r\n");
        }
        WriteText(SettingsPath(), ini);
        EXPECT_TRUE(QFile::copy(DemoPath("demo.bin"), Path("demo.bin")));
        TfrmMainForm& w = Create();
        w.OpenResourceFile(Path("demo.bin"));
        EXPECT_TRUE(Dialogs.Errors.empty());
        return w;
    }

    // Tools > Options, choosing the code page key.
    void ChooseCodePage(const char* key)
    {
        Dialogs.OnDialog = [key](QDialog& d) {
            auto& prefs = dynamic_cast<TfrmEditPrefs&>(d);
            prefs.cbCodePage->setCurrentIndex(prefs.cbCodePage->findData(QString::fromLatin1(key)));
            return int(QDialog::Accepted);
        };
        Form->Options1()->trigger();
    }
};

TEST_F(TranslateTest, TheTextBoxShowsAndStoresTextsThroughTheCodePage)
{
    WriteText(SettingsPath(), "[1.004-2.017]\r\nCodePage=1251\r\n");
    TfrmMainForm& w = Create();
    // "Музыка", "AB", 31 times "Ж".
    OpenFile({Text(1, "\xCC\xF3\xE7\xFB\xEA\xE0"), Text(2, "AB"), Text(3, std::string(31, '\xC6'))});
    EXPECT_EQ(Panel(statuspanel::CodePage), " Code page: windows-1251");

    SelectRow(0);
    EXPECT_EQ(w.mcEdit()->text(), U("Музыка"));
    QTest::keyClick(w.mcEdit(), Qt::Key_End);
    // A letter the code page lacks is refused at the keystroke, never stored as "?".
    Type(U("é"));
    EXPECT_EQ(w.mcEdit()->text(), U("Музыка"));
    EXPECT_EQ(w.mcEdit()->cursorPosition(), 6);
    EXPECT_EQ(Stored("1"), "\xCC\xF3\xE7\xFB\xEA\xE0");
    EXPECT_EQ(Panel(statuspanel::TextEntry), U(" windows-1251 has no character 'é' (U+00E9)"));
    EXPECT_FALSE(w.ResourceFile.Modified);
    EXPECT_EQ(w.Document.History().count(), 0);
    // A letter it holds is stored as its byte, and the refusal goes.
    Type(U("Ж"));
    EXPECT_EQ(Stored("1"), "\xCC\xF3\xE7\xFB\xEA\xE0\xC6");
    EXPECT_EQ(Panel(statuspanel::TextEntry), "");
    EXPECT_EQ(w.Document.History().count(), 1);

    // The limit of 31 counts bytes: a 32nd letter is refused with the reason.
    SelectRow(2);
    QTest::keyClick(w.mcEdit(), Qt::Key_End);
    Type(U("Ж"));
    EXPECT_EQ(Stored("3"), std::string(31, '\xC6'));
    EXPECT_EQ(w.mcEdit()->text(), QString(31, QChar(0x0416)));
    EXPECT_EQ(Panel(statuspanel::TextEntry), " A text holds at most 31 bytes in windows-1251");
    QTest::keyClick(w.mcEdit(), Qt::Key_Backspace);
    Type(U("Я"));
    EXPECT_EQ(Stored("3"), std::string(30, '\xC6') + "\xDF");
    // Another selection clears the refusal.
    Type(U("Я"));
    SelectRow(0);
    EXPECT_EQ(Panel(statuspanel::TextEntry), "");

    // In 1253 byte D2 is undefined: it shows as U+FFFD and stays as it was
    // around an edit.
    SaveCodePage(SettingsPath().toStdString(), "1.004-2.017", TCodePage::Named("1253"));
    Dialogs.YesNoAnswers.push_back(true);  // the changes above are given up
    OpenFile({Text(1, "\xC1\xD2\xC2")}, "greek.bin");
    SelectRow(0);
    EXPECT_EQ(w.mcEdit()->text(), U("Α\uFFFDΒ"));
    QTest::keyClick(w.mcEdit(), Qt::Key_End);
    Type(U("Γ"));
    EXPECT_EQ(Stored("1"), "\xC1\xD2\xC2\xC3");
}

TEST_F(TranslateTest, OptionsNameTheCodePageOfTheFilesVersion)
{
    // No file: there is no version to name a code page for.
    TfrmMainForm& w = Create();
    QString shown;
    bool enabled = true;
    Dialogs.OnDialog = [&](QDialog& d) {
        auto& prefs = dynamic_cast<TfrmEditPrefs&>(d);
        enabled = prefs.cbCodePage->isEnabled();
        return int(QDialog::Accepted);
    };
    w.Options1()->trigger();
    EXPECT_FALSE(enabled);
    const Bytes general = ReadFile(SettingsPath());
    EXPECT_EQ(std::string(general.begin(), general.end()).find("CodePage"), std::string::npos);
    Form.reset();
    QFile::remove(SettingsPath());

    OpenRussianDemo();
    ChooseFilter(TextsFilter);
    SelectRow(0);
    EXPECT_EQ(Form->mcEdit()->text(), U("Музыка"));
    EXPECT_EQ(Panel(statuspanel::CodePage), " Code page: windows-1251");
    Dialogs.OnDialog = [&](QDialog& d) {
        auto& prefs = dynamic_cast<TfrmEditPrefs&>(d);
        enabled = prefs.cbCodePage->isEnabled();
        shown = prefs.cbCodePage->currentText();
        prefs.cbCodePage->setCurrentIndex(prefs.cbCodePage->findData(QStringLiteral("KOI8-R")));
        return int(QDialog::Accepted);
    };
    Form->Options1()->trigger();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(enabled);
    EXPECT_EQ(shown, "windows-1251");
    EXPECT_EQ(LoadCodePage(SettingsPath().toStdString(), "9.101-9.142").Name(), "KOI8-R");
    // The views follow at once: the status bar, the text box (the same bytes
    // read in KOI8-R) and the characters of the font's slots.
    EXPECT_EQ(Panel(statuspanel::CodePage), " Code page: KOI8-R");
    EXPECT_EQ(Form->mcEdit()->text(), TCodePage::Named("KOI8-R").Decode(Stored("002-001")));
    ChooseFilter(FontFilter);
    EXPECT_EQ(Form->mcListe()->item(LineOfZhe)->toolTip(), U("'ф' 198 0xC6"));

    // A version without the key: nothing chosen, and nothing written unless chosen.
    Form.reset();
    ASSERT_TRUE(QFile::copy(DemoPath("demo.bin"), Path("demo.bin")));
    Create().OpenResourceFile(Path("demo.bin"));
    EXPECT_EQ(Form->mcStatus()->PanelWidth(statuspanel::CodePage), 0);
    int chosen = 0;
    Dialogs.OnDialog = [&](QDialog& d) {
        chosen = dynamic_cast<TfrmEditPrefs&>(d).cbCodePage->currentIndex();
        return int(QDialog::Accepted);
    };
    Form->Options1()->trigger();
    EXPECT_EQ(chosen, -1);
    EXPECT_FALSE(LoadNamedCodePage(SettingsPath().toStdString(), "9.001-9.042").has_value());
}

TEST_F(TranslateTest, ACodePageTheSystemDoesNotKnowKeepsTheTextsFromBeingWritten)
{
    WriteText(SettingsPath(), "[1.004-2.017]\r\nCodePage=Klingon\r\n");
    TfrmMainForm& w = Create();
    OpenFile({Text(1, "abc")});
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].startsWith("Unknown code page Klingon in section [1.004-2.017]"))
        << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(w.ResourceFile.ChildCount(), 1u);  // the file is open
    EXPECT_EQ(Panel(statuspanel::CodePage), " Code page: unknown");
    SelectRow(0);
    EXPECT_TRUE(w.mcEdit()->isReadOnly());
    w.Menus().Action("ImportTexts1")->trigger();
    EXPECT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_EQ(Dialogs.OpenSpecs.size(), 1u);  // File > Open's alone

    // Options names one: the texts can be typed again.
    Dialogs.OnDialog = [](QDialog& d) {
        auto& prefs = dynamic_cast<TfrmEditPrefs&>(d);
        prefs.cbCodePage->setCurrentIndex(prefs.cbCodePage->findData(QStringLiteral("1251")));
        return int(QDialog::Accepted);
    };
    w.Options1()->trigger();
    EXPECT_EQ(Panel(statuspanel::CodePage), " Code page: windows-1251");
    EXPECT_FALSE(w.mcEdit()->isReadOnly());
}

TEST_F(TranslateTest, ImportTextsIsOneEditOrNothingAtAll)
{
    TfrmMainForm& w = OpenRussianDemo();
    ChooseFilter(TextsFilter);
    SelectRow(12);  // 002-013, left in English
    EXPECT_EQ(w.mcEdit()->text(), "Equalizer");
    const Bytes before = ReadFile(Path("demo-ru.bin"));

    // Refused whole: every offending entry with its line, nothing changed.
    WriteText(Path("bad.po"), "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                              "msgctxt \"002-013\"\nmsgid \"Equalizer\"\nmsgstr \"Эквалайзер\"\n\n"
                              "msgctxt \"002-014\"\nmsgid \"Громкость\"\nmsgstr \"Équaliseur\"\n\n"
                              "msgctxt \"002-015\"\nmsgid \"Настройки\"\nmsgstr \"Очень длинный текст для экрана плеера\"\n");
    Dialogs.OpenAnswers.push_back(Path("bad.po"));
    w.Menus().Action("ImportTexts1")->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    const QStringList lines = Dialogs.Errors[0].split('\n');
    ASSERT_EQ(lines.size(), 3) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(U("bad.po:8: 002-014: windows-1251 has no character 'É'")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("bad.po:12: 002-015: ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Nothing imported: 2 problems in bad.po.");
    EXPECT_EQ(w.Document.History().count(), 0);
    EXPECT_EQ(w.mcEdit()->text(), "Equalizer");

    // The demo's translations: four texts, one edit, the coverage line.
    Dialogs.OpenAnswers.push_back(DemoPath("demo-ru.po"));
    w.Menus().Action("ImportTexts1")->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0], "4 texts changed, 0 already so, 33 untranslated, 0 fuzzy passed over\n"
                                  "Font: every character of the texts has a glyph");
    EXPECT_EQ(w.mcEdit()->text(), U("Эквалайзер"));
    EXPECT_EQ(w.Document.History().count(), 1);
    EXPECT_EQ(w.Undo1()->text(), "Undo Import texts");
    EXPECT_EQ(Lines()[12], "*013 - text");
    w.Undo1()->trigger();
    EXPECT_EQ(w.mcEdit()->text(), "Equalizer");
    EXPECT_FALSE(w.ResourceFile.Modified);
    w.Enregistrer1()->trigger();
    EXPECT_EQ(ReadFile(Path("demo-ru.bin")), before);
}

// A file in CP1251, as msgconv writes one, with an entry made for an older
// text: the notice lists it as texts-import does.
TEST_F(TranslateTest, ImportTextsReadsTheFilesCharsetAndListsEntriesForOtherTexts)
{
    TfrmMainForm& w = OpenRussianDemo();
    WriteText(Path("stale.po"), "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=CP1251\\n\"\n\n"
                                "msgctxt \"002-013\"\nmsgid \"Equalizer\"\n"
                                "msgstr \"\xDD\xEA\xE2\xE0\xEB\xE0\xE9\xE7\xE5\xF0\"\n\n"
                                "msgctxt \"002-020\"\nmsgid \"Sleep\"\nmsgstr \"\xD1\xEE\xED\"\n");
    Dialogs.OpenAnswers.push_back(Path("stale.po"));
    w.Menus().Action("ImportTexts1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0], "1 text changed, 0 already so, 0 untranslated, 0 fuzzy passed over, 1 with a changed "
                                  "source passed over\n"
                                  "stale.po:9: 002-020: the source changed: the entry translates \"Sleep\", the text "
                                  "reads \"Sleep timer\"\n"
                                  "Font: every character of the texts has a glyph");
    ChooseFilter(TextsFilter);
    SelectRow(12);
    EXPECT_EQ(w.mcEdit()->text(), U("Эквалайзер"));
    SelectRow(19);
    EXPECT_EQ(w.mcEdit()->text(), "Sleep timer");
}

TEST_F(TranslateTest, ImportFontFillsTheSlotsAsOneEditAndNamesThoseTheFileLacks)
{
    TfrmMainForm& w = OpenRussianDemo();
    ChooseFilter(FontFilter);
    // The view's own font, without its "Ж".
    std::string bdf = WriteBdf(w.Browser().LineResources(), w.Document.CodePage(), "Font");
    const size_t zhe = bdf.find("STARTCHAR uni0416\n");
    ASSERT_NE(zhe, std::string::npos);
    bdf.erase(zhe, bdf.find("ENDCHAR\n", zhe) + 8 - zhe);
    const size_t chars = bdf.find("CHARS 191\n");
    ASSERT_NE(chars, std::string::npos);
    bdf.replace(chars, 10, "CHARS 190\n");
    WriteText(Path("font.bdf"), bdf);

    // A dot painted on "A": the import takes it away, undo brings it back.
    SelectRow('A' - 31);
    SendMouse(QEvent::MouseButtonPress, 2, 2, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, 2, 2, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(Glyph('A' - 31)->GetPixel(0, 0));
    ASSERT_TRUE(w.Menus().Action("ImportFont1")->isEnabled());
    Dialogs.OpenAnswers.push_back(Path("font.bdf"));
    w.Menus().Action("ImportFont1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0], U("1 glyph changed, 189 already so\nNot in font.bdf: slot 133 'Ж' (U+0416)"));
    EXPECT_FALSE(Glyph('A' - 31)->GetPixel(0, 0));
    EXPECT_EQ(w.Undo1()->text(), "Undo Import font");
    w.Undo1()->trigger();
    EXPECT_TRUE(Glyph('A' - 31)->GetPixel(0, 0));
}

// The demo's font was drawn for 1252; made 1250 in Options, 46 of its slots
// stand for other letters, and a notice says so and how to redraw them.
TEST_F(TranslateTest, ACodePageChangeTellsWhichSlotsNowStandForOtherCharacters)
{
    TfrmMainForm& w = OpenWesternDemo();
    ChooseCodePage("1250");
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0],
              U("Font: 46 slots now stand for other characters in windows-1250 than in windows-1252 ('£' becomes 'Ł', "
                "'¥' becomes 'Ą', 'ª' becomes 'Ş', '¯' becomes 'Ż', ...). Glyphs drawn for windows-1252 are wrong "
                "there: redraw them with Tools > Font maker, or fill them from a BDF font with Tools > Import font."));
    // The same code page once more: nothing changed, nothing to tell.
    ChooseCodePage("1250");
    EXPECT_EQ(Dialogs.Notices.size(), 1u);
    // And back: the same slots, the other way round (the cased letters first).
    ChooseCodePage("1252");
    ASSERT_EQ(Dialogs.Notices.size(), 2u);
    EXPECT_TRUE(Dialogs.Notices[1].startsWith(
        U("Font: 46 slots now stand for other characters in windows-1252 than in windows-1250 ('Ŕ' becomes 'À', ")))
        << Dialogs.Notices[1].toStdString();
    EXPECT_EQ(w.Document.History().count(), 0);  // only words: the glyphs are as they were

    // A file without a font view hears nothing.
    Form.reset();
    Dialogs.Notices.clear();
    WriteText(SettingsPath(), "[1.004-2.017]\r\nCodePage=1251\r\n");
    Create();
    OpenFile({Text(1, "abc"), Image(2, 8, 16, {0xFF})});
    ChooseCodePage("1250");
    EXPECT_TRUE(Dialogs.Notices.empty());
}

// The Western demo as Polish firmware: "Ściśle" for "Music" holds two
// letters whose bytes (0x8C, 0x9C) no slot holds.
TEST_F(TranslateTest, ImportTextsNamesWhatThePlayerCannotShowOrWritesBaseLetters)
{
    TfrmMainForm& w = OpenWesternDemo("1250");
    WriteText(Path("pl.po"), "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                             "msgctxt \"002-001\"\nmsgid \"Music\"\nmsgstr \"Ściśle\"\n");
    // As it is: the report names each letter and the check box.
    Dialogs.OpenAnswers.push_back(Path("pl.po"));
    w.Menus().Action("ImportTexts1")->trigger();
    ASSERT_EQ(Dialogs.OpenSpecs.size(), 1u);
    EXPECT_EQ(Dialogs.OpenSpecs[0].Option, TTranslateCommands::FallbackOption);
    ASSERT_TRUE(Dialogs.OpenSpecs[0].OptionChecked != nullptr);
    EXPECT_FALSE(*Dialogs.OpenSpecs[0].OptionChecked);
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    EXPECT_EQ(Dialogs.Notices[0],
              U("1 text changed, 0 already so, 0 untranslated, 0 fuzzy passed over\n"
                "'Ś' is byte 0x8C in windows-1250: the player's font has no slot for bytes 128-160, so the player "
                "cannot show it: 002-001\n"
                "'ś' is byte 0x9C in windows-1250: the player's font has no slot for bytes 128-160, so the player "
                "cannot show it: 002-001\n"
                "\"Write characters without a slot as their base letters\" of the file dialog writes each as its "
                "base letter\n"
                "Font: the player cannot show 'Ś' 'ś' (2 characters without a slot)"));
    EXPECT_EQ(Stored("002-001"), "\x8C" "ci\x9Cle");
    w.Undo1()->trigger();
    EXPECT_EQ(Stored("002-001"), "Music");

    // Checked: base letters, each substitution listed, one edit.
    Dialogs.OptionAnswers.push_back(true);
    Dialogs.OpenAnswers.push_back(Path("pl.po"));
    w.Menus().Action("ImportTexts1")->trigger();
    ASSERT_EQ(Dialogs.Notices.size(), 2u);
    EXPECT_EQ(Dialogs.Notices[1], U("1 text changed, 0 already so, 0 untranslated, 0 fuzzy passed over\n"
                                    "2 characters without a slot written as their base letters:\n"
                                    "  002-001: 'Ś' as 'S', 'ś' as 's'\n"
                                    "Font: every character of the texts has a glyph"));
    EXPECT_EQ(Stored("002-001"), "Scisle");
    EXPECT_EQ(w.Undo1()->text(), "Undo Import texts");
    // The box is shown as it was left.
    Dialogs.OpenAnswers.push_back(QString());  // Cancel
    w.Menus().Action("ImportTexts1")->trigger();
    EXPECT_TRUE(*Dialogs.OpenSpecs.back().OptionChecked);
}

// An 8 x 13 font into the demo's 8 x 16 glyphs: the report box names the
// cells' size, and nothing of the old glyphs stays below row 12.
TEST_F(TranslateTest, ImportFontOfAnotherCellSaysSoInTheReport)
{
    TfrmMainForm& w = OpenWesternDemo();
    ChooseFilter(FontFilter);
    std::vector<char32_t> letters;
    for (char32_t c = 'a'; c <= 'z'; ++c)
        letters.push_back(c);
    WriteText(Path("small.bdf"), CellFont(8, 13, 3, letters, {U'g'}));
    TGraphicResource* g = Glyph(SlotOfByte('g'));
    bool tail = false;
    for (uint32_t x = 0; x < 8; ++x)
        tail = tail || g->GetPixel(x, 14);
    ASSERT_TRUE(tail);
    Dialogs.OpenAnswers.push_back(Path("small.bdf"));
    w.Menus().Action("ImportFont1")->trigger();
    ASSERT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0].toStdString();
    ASSERT_EQ(Dialogs.Notices.size(), 1u);
    const QStringList lines = Dialogs.Notices[0].split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "cells 8 x 13, bitmaps 8 x 16: no ink cut, the rest of each bitmap cleared; without "
                        "\"Import keeps original size\" (Tools > Options) each bitmap takes the cell's size");
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(g->GetPixel(x, y), x == 1 && y == 1) << x << "," << y;
}

TEST_F(TranslateTest, FontViewsAndTheSampleFollowTheCodePage)
{
    TfrmMainForm& w = OpenRussianDemo();
    ChooseFilter(FontFilter);
    EXPECT_EQ(w.mcListe()->item(LineOfZhe)->toolTip(), U("'Ж' 198 0xC6"));
    SelectRow(LineOfZhe);
    EXPECT_EQ(Panel(statuspanel::GlyphCharacter), U(" 'Ж' 198 0xC6"));

    // A typed Cyrillic letter is set in the glyph of its slot.
    w.Menus().Action("FontSample1")->trigger();
    TfrmFontSample& s = *w.Windows().FontSampleWindow();
    s.edText->setPlainText(U("Ж"));
    TGraphicResource* glyph = Glyph(LineOfZhe);
    const QRgb on = qRgb(0, 0, 0x80);
    auto lit = [&](int x, int y) { return s.SampleImage().pixel(x, y) == on; };
    int ink = 0;
    for (uint32_t y = 0; y < glyph->Height; ++y)
        for (uint32_t x = 0; x < glyph->Width; ++x) {
            EXPECT_EQ(lit(int(x), int(y)), glyph->GetPixel(x, y)) << x << "," << y;
            ink += glyph->GetPixel(x, y) ? 1 : 0;
        }
    ASSERT_GT(ink, 0);

    // Emptied, the glyph shows as the box of a missing one.
    w.Document.RecordedEdit({glyph}, "Clear", [&] {
        for (uint32_t y = 0; y < glyph->Height; ++y)
            for (uint32_t x = 0; x < glyph->Width; ++x)
                glyph->SetPixel(x, y, false);
    });
    EXPECT_TRUE(lit(0, 0));
    EXPECT_TRUE(lit(0, 15));
    EXPECT_FALSE(lit(1, 1));
}

}  // namespace
