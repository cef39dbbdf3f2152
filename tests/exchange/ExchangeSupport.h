#pragma once
// Helpers of the exchange tests: a small resource tree, a scripted dialog
// host, a temporary current directory, and a writer of BMP files of every
// common depth built by hand (so the reader is not checked against itself).
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "widgets/DialogHost.h"
#include "store/ListResource.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A list that tests can fill directly.
class TTestList : public TListResource {
public:
    explicit TTestList(uint32_t id = 0) : TListResource(id, TYPE_LIST) {}

    TGraphicResource* AddBitmap(uint32_t id, uint32_t width, uint32_t height)
    {
        auto bitmap = std::make_unique<TGraphicResource>(id, TYPE_IMAGE);
        bitmap->Resize(width, height);
        bitmap->Modified = false;
        return static_cast<TGraphicResource*>(Add(std::move(bitmap)));
    }
    TResource* AddText(uint32_t id) { return Add(std::make_unique<TTextResource>(id, TYPE_TEXT)); }
    TTestList* AddList(uint32_t id) { return static_cast<TTestList*>(Add(std::make_unique<TTestList>(id))); }

private:
    TResource* Add(std::unique_ptr<TResource> resource)
    {
        resource->Parent = this;
        Children.push_back(std::move(resource));
        return Children.back().get();
    }
};

// Pixel (x, y) of the test pattern: a sparse, irregular set.
inline bool Pattern(uint32_t x, uint32_t y)
{
    return (x * 7 + y * 3) % 5 == 0 || x == y;
}

inline void Paint(TGraphicResource* bitmap, bool (*on)(uint32_t, uint32_t))
{
    for (uint32_t y = 0; y < bitmap->Height; ++y)
        for (uint32_t x = 0; x < bitmap->Width; ++x)
            bitmap->SetPixel(x, y, on(x, y));
}

// Dialog answers chosen by each test; anything unscripted is cancelled.
class TScriptedHost : public TDialogHost {
public:
    std::function<bool(const TFileDialogSpec&, QString&)> OnOpenFile;
    std::function<bool(const QString& title, const QString& start, QString& folder)> OnBrowseFolder;
    std::function<bool(uint32_t&)> OnChooseColour;
    std::function<int(QDialog&)> OnExecDialog;
    QStringList Notices;
    QStringList Errors;

    bool OpenFile(const TFileDialogSpec& spec, QString& fileName) override
    {
        return OnOpenFile ? OnOpenFile(spec, fileName) : false;
    }
    bool SaveFile(const TFileDialogSpec&, QString&) override { return false; }
    bool BrowseFolder(const QString& title, const QString& start, QString& folder) override
    {
        return OnBrowseFolder ? OnBrowseFolder(title, start, folder) : false;
    }
    bool ChooseColour(uint32_t& colour) override { return OnChooseColour ? OnChooseColour(colour) : false; }
    void ErrorBox(const QString& text, const QString&) override { Errors << text; }
    void NoticeBox(const QString& text) override { Notices << text; }
    bool AskYesNo(const QString&) override { return false; }
    int ExecDialog(QDialog& dialog) override { return OnExecDialog ? OnExecDialog(dialog) : 0; }
};

// Makes a fresh temporary folder the current directory for the test's life.
class TTempCurrentDir {
public:
    TTempCurrentDir() : Previous(QDir::currentPath()) { QDir::setCurrent(Temp.path()); }
    ~TTempCurrentDir() { QDir::setCurrent(Previous); }
    QString Path() const { return QDir(Temp.path()).canonicalPath(); }
    QString File(const QString& name) const { return Temp.filePath(name); }

private:
    QTemporaryDir Temp;
    QString Previous;
};

// Writes a bottom-up (or top-down) BI_RGB bitmap of the given depth. For 1, 4
// and 8 bits the palette holds the distinct colours of the image in order of
// first appearance; 24 and 32 bits store the colours directly.
QByteArray MakeBmp(const QImage& image, int bitsPerPixel, bool topDown = false);
