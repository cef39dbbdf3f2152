#pragma once
// The document on its own, without a window: a small resource file written
// byte by byte, opened through TDocument, and every signal the document
// sends, counted by QSignalSpy.
#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"

namespace docfixture {

using Bytes = std::vector<uint8_t>;

struct TNode {
    uint32_t Id = 0;
    uint32_t Type = 0;
    Bytes Body;
    std::vector<TNode> Children;  // a list (type 9) only
};

inline void Put24(Bytes& out, uint32_t v)
{
    for (int shift : {0, 8, 16})
        out.push_back(uint8_t(v >> shift));
}

inline TNode Text(uint32_t id, const std::string& text)
{
    TNode n{id, TYPE_TEXT, Bytes(text.begin(), text.end()), {}};
    n.Body.push_back(0);
    return n;
}

// A blank bitmap: width, height, then its pixel bytes.
inline TNode Image(uint32_t id, uint32_t width, uint32_t height)
{
    TNode n{id, TYPE_IMAGE, {}, {}};
    Put24(n.Body, width);
    Put24(n.Body, height);
    n.Body.resize(n.Body.size() + size_t(width) * ((height + 7) / 8), 0);
    return n;
}

inline TNode Data(uint32_t id, const Bytes& body)
{
    return TNode{id, TYPE_DATA, body, {}};
}

inline TNode List(uint32_t id, std::vector<TNode> children)
{
    return TNode{id, TYPE_LIST, {}, std::move(children)};
}

// A list's body: its count, the table of ids and offsets (in units of three
// bytes), then each entry (id, length, type, body) padded to three bytes.
inline Bytes ListBody(const std::vector<TNode>& children)
{
    std::vector<Bytes> entries;
    for (const TNode& c : children) {
        const Bytes body = c.Type == TYPE_LIST ? ListBody(c.Children) : c.Body;
        Bytes e;
        Put24(e, c.Id);
        Put24(e, uint32_t(body.size()));
        Put24(e, c.Type);
        e.insert(e.end(), body.begin(), body.end());
        e.resize((e.size() + 2) / 3 * 3, 0);
        entries.push_back(std::move(e));
    }
    Bytes out;
    Put24(out, uint32_t(children.size()));
    size_t offset = 3 + 6 * children.size();
    for (size_t k = 0; k < children.size(); ++k) {
        Put24(out, children[k].Id);
        Put24(out, uint32_t(offset / 3));
        offset += entries[k].size();
    }
    for (const Bytes& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

// The file: the root list and the trailer of version 1.004-2.017.
inline Bytes FileBytes(const std::vector<TNode>& top)
{
    Bytes out = ListBody(top);
    const std::string version = "Version";
    out.insert(out.end(), version.begin(), version.end());
    for (uint16_t n : {1, 4, 2, 17}) {
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
    }
    return out;
}

// 001 "Hello", 002 a bitmap, 003 a list of a bitmap and a text, 004 data.
inline std::vector<TNode> SmallTree()
{
    return {Text(1, "Hello"), Image(2, 8, 8), List(3, {Image(1, 8, 8), Text(2, "Inside")}), Data(4, {1, 2, 3})};
}

// Every signal of the document, counted from the moment it is made.
class TSignals {
public:
    explicit TSignals(TDocument& d)
        : FileClosing(&d, &TDocument::FileClosing),
          FileOpened(&d, &TDocument::FileOpened),
          FileRenamed(&d, &TDocument::FileRenamed),
          Saved(&d, &TDocument::Saved),
          ListChanged(&d, &TDocument::ListChanged),
          SelectionChanged(&d, &TDocument::SelectionChanged),
          BodiesChanged(&d, &TDocument::BodiesChanged),
          LiveEdit(&d, &TDocument::LiveEdit),
          MarksChanged(&d, &TDocument::MarksChanged),
          HistoryMoved(&d, &TDocument::HistoryMoved),
          HistoryChanged(&d, &TDocument::HistoryChanged),
          CodePageChanged(&d, &TDocument::CodePageChanged)
    {
    }

    // The signals sent, in the order of their declaration, each followed by
    // its count when it came more than once: "BodiesChanged HistoryChanged".
    QString Sent() const
    {
        const std::pair<const char*, const QSignalSpy*> all[] = {
            {"FileClosing", &FileClosing},       {"FileOpened", &FileOpened},
            {"FileRenamed", &FileRenamed},       {"Saved", &Saved},
            {"ListChanged", &ListChanged},       {"SelectionChanged", &SelectionChanged},
            {"BodiesChanged", &BodiesChanged},   {"LiveEdit", &LiveEdit},
            {"MarksChanged", &MarksChanged},     {"HistoryMoved", &HistoryMoved},
            {"HistoryChanged", &HistoryChanged}, {"CodePageChanged", &CodePageChanged},
        };
        QStringList sent;
        for (const auto& [name, spy] : all)
            if (spy->count() > 0)
                sent << (spy->count() == 1 ? QString(name) : QString("%1x%2").arg(name).arg(spy->count()));
        return sent.join(' ');
    }

    // The resources of the last BodiesChanged.
    std::vector<TResource*> LastBodies() const
    {
        return BodiesChanged.isEmpty() ? std::vector<TResource*>()
                                       : BodiesChanged.last().at(0).value<std::vector<TResource*>>();
    }
    TDocument::TFocus LastFocus() const
    {
        return HistoryMoved.isEmpty() ? TDocument::TFocus() : HistoryMoved.last().at(0).value<TDocument::TFocus>();
    }

    QSignalSpy FileClosing, FileOpened, FileRenamed, Saved, ListChanged, SelectionChanged, BodiesChanged, LiveEdit,
        MarksChanged, HistoryMoved, HistoryChanged, CodePageChanged;
};

// Public, so that the rows of a table of cases can reach it.
class DocumentTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The arguments QSignalSpy keeps.
        qRegisterMetaType<std::vector<TResource*>>();
        qRegisterMetaType<TDocument::TFocus>();
        Write(Settings(), "[1.004-2.017]\r\nIcons=Icon: 002, 0, 003-001, 009\r\n");
        Open(SmallTree());
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString Settings() const { return Path("settings.ini"); }
    std::string SettingsPath() const { return Settings().toStdString(); }

    static void Write(const QString& path, const std::string& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    void WriteTree(const QString& name, const std::vector<TNode>& top)
    {
        const Bytes bytes = FileBytes(top);
        Write(Path(name), std::string(bytes.begin(), bytes.end()));
    }
    void Open(const std::vector<TNode>& top, const QString& name = "res.bin")
    {
        WriteTree(name, top);
        Document.Open(Path(name), SettingsPath());
    }
    static Bytes Read(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray a = f.readAll();
        return Bytes(a.begin(), a.end());
    }

    TResource* At(const char* path) const { return Document.File().FindByPath(path); }
    TTextResource* TextAt(const char* path) const { return static_cast<TTextResource*>(At(path)); }
    TGraphicResource* ImageAt(const char* path) const { return static_cast<TGraphicResource*>(At(path)); }

    // The id paths of the marked resources ("*" in the list), in tree order.
    QStringList Marked() const
    {
        QStringList marked;
        if (Document.File().Modified)
            marked << "root";
        CollectMarked(Document.File(), marked);
        return marked;
    }
    static void CollectMarked(const TListResource& list, QStringList& marked)
    {
        for (uint32_t i = 0; i < list.ChildCount(); ++i) {
            const TResource* r = list.GetChild(i);
            if (r->Modified)
                marked << QString::fromStdString(r->GetIdPath());
            if (r->GetKind() == KIND_LIST)
                CollectMarked(static_cast<const TListResource&>(*r), marked);
        }
    }

    // One keystroke as the text box sends it: the text changes in the tree,
    // then the document hears of it.
    void Type(TTextResource* text, const std::string& now)
    {
        const TBodySnapshot before = TBodySnapshot::Of(text);
        text->SetText(now);
        Document.TextEdited(text, before);
    }
    // A paint stroke setting the given pixels.
    void Paint(TGraphicResource* bitmap, std::initializer_list<std::pair<int, int>> pixels, bool on = true)
    {
        Document.BeginStroke(bitmap);
        for (const auto& [x, y] : pixels) {
            bitmap->SetPixel(uint32_t(x), uint32_t(y), on);
            Document.StrokePainted();
        }
        Document.EndStroke();
    }
    // A body edit through the history, as the commands make them.
    void Fill(TGraphicResource* bitmap, const QString& name = "Fill")
    {
        Document.RecordedEdit({bitmap}, name, [bitmap] {
            for (uint32_t y = 0; y < bitmap->Height; ++y)
                for (uint32_t x = 0; x < bitmap->Width; ++x)
                    bitmap->SetPixel(x, y, true);
        });
    }

    QTemporaryDir Dir;
    TDocument Document;
};

}  // namespace docfixture
