#pragma once
// A small tree of texts for the translation tests, its settings (filters
// naming the texts), and helpers for PO files written by hand.
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/CodePage.h"
#include "filters/ResFilter.h"
#include "store/Firmware.h"
#include "store/stream.h"

class TTranslateTest : public ::testing::Test {
protected:
    // 001 text, 002 list of four texts (the third Cyrillic in 1251, the last
    // empty), 003 image, 004 empty list.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Title = AddText(Root, "Orvek");
        Menu = AddList(Root);
        for (const char* text : {"Music", "Settings", "\xC0\xE1", ""})
            AddText(*Menu, text);
        auto* image = static_cast<TGraphicResource*>(Root.AppendChild(CreateResourceForType(3, TYPE_IMAGE)));
        image->Resize(4, 4);
        AddList(Root);
        Settings = Write("OrvekResEdit.ini", "[Error]\nMenu=Menu: 002-*\nMain=001, 002-001\n");
        Filters.LoadForVersion(Settings, Root.GetVersionText(), &Root);
    }

    static TTextResource* AddText(TListResource& list, const std::string& text)
    {
        auto* r =
            static_cast<TTextResource*>(list.AppendChild(CreateResourceForType(list.ChildCount() + 1, TYPE_TEXT)));
        r->SetText(text);
        r->Modified = false;
        return r;
    }
    static TListResource* AddList(TListResource& list)
    {
        return static_cast<TListResource*>(list.AppendChild(CreateResourceForType(list.ChildCount() + 1, TYPE_LIST)));
    }

    std::string Write(const QString& name, const std::string& bytes)
    {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return QFile::encodeName(Dir.filePath(name)).toStdString();
    }

    // The whole tree as the file would hold it.
    std::vector<uint8_t> TreeBytes()
    {
        TMemoryStream m;
        Root.WriteBody(m);
        return m.Bytes();
    }

    std::string Text(const char* path) const { return static_cast<TTextResource*>(Root.FindByPath(path))->GetText(); }

    QTemporaryDir Dir;
    TFirmware Root;
    TTextResource* Title = nullptr;
    TListResource* Menu = nullptr;
    std::string Settings;
    TResFilter Filters;
    TCodePage Cyrillic = TCodePage::Named("1251");
};

// gettext's own check of a PO file, as a translator's tool compiles it.
inline void ExpectMsgfmtAccepts(const std::string& fileName)
{
    if (QStandardPaths::findExecutable("msgfmt").isEmpty())
        GTEST_SKIP() << "msgfmt (GNU gettext) is not installed: the PO file goes without gettext's own check";
    QProcess msgfmt;
    msgfmt.start("msgfmt", {"--check", "-o", QDir::temp().filePath("orvek-msgfmt.mo"), QFile::decodeName(fileName.c_str())});
    ASSERT_TRUE(msgfmt.waitForFinished(30000)) << "msgfmt (GNU gettext) did not run";
    EXPECT_EQ(msgfmt.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
}

// A header entry declaring UTF-8: lines 1 to 4, entries start at line 5.
inline std::string PoHead(const char* charset = "UTF-8")
{
    return std::string("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=") + charset + "\\n\"\n\n";
}

inline std::string PoEntry(const std::string& context, const std::string& id, const std::string& str)
{
    return "msgctxt \"" + context + "\"\nmsgid \"" + id + "\"\nmsgstr \"" + str + "\"\n\n";
}
