// The file container (resource file and raw image), safe saving, and the exchange file.
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include "StoreTestUtil.h"

namespace {

// A small tree: a text, a data item, a list holding a bitmap and an empty item.
void BuildTree(TListResource& root)
{
    Add<TTextResource>(root, 1, TYPE_TEXT, {'H', 'i', 0});
    Add<TSingleResource>(root, 2, TYPE_DATA, {0xAB, 0xCD});
    TListResource* list = AddList(root, 3);
    TGraphicResource* g = AddImage(*list, 1, 5, 3);
    // The last column and the last row of the 5 x 3 bitmap, so a mistake in its size or layout is
    // likely to show.
    g->SetPixel(4, 2, true);
    Add<TSingleResource>(*list, 2, TYPE_EMPTY);
}

Bytes ResourceFile(TListResource& root, const Bytes& trailer)
{
    return Concat({Serialize(root), trailer});
}

Bytes ImageHeader(const std::string& product, const std::string& component)
{
    // With versions of 11 characters the header is 67 bytes long: 17 + 11 + 2 for the first line,
    // 19 + 11 + 2 for the second, then 0x1A and STMP.
    const std::string h = "Product Version: " + product + "\r\nComponent Version: " + component + "\r\n\x1aSTMP";
    return Bytes(h.begin(), h.end());
}

// Cuts resource data into 512-byte blocks of 510 bytes and DE DE.
Bytes Blocks(const Bytes& data)
{
    Bytes out;
    for (size_t i = 0; i < data.size(); i += 510) {
        const size_t n = std::min<size_t>(510, data.size() - i);
        out.insert(out.end(), data.begin() + i, data.begin() + i + n);
        // A short last block gets neither padding nor a mark. A last block of exactly 510 bytes
        // does get its mark.
        if (n == 510) {
            out.push_back(0xDE);
            out.push_back(0xDE);
        }
    }
    return out;
}

class Firmware : public TempDirTest {};

TEST_F(Firmware, ResourceFileRoundTripIsByteExact)
{
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    const Bytes file = ResourceFile(tree, Trailer(1, 2, 3, 40));
    WriteFile("in.bin", file);

    TFirmware fw;
    // Set beforehand so that the check after loading proves that LoadFromFile clears it.
    fw.Modified = true;
    int reports = 0;
    // Counts just the reports whose maximum is 3, the number of entries in the root. The entries
    // of the nested list must not be reported.
    fw.SetProgressHandler([&](int32_t, int32_t m) { reports += m == 3; });
    fw.LoadFromFile("in.bin");
    EXPECT_FALSE(fw.Modified);
    EXPECT_FALSE(fw.FromImage);
    // The first number of each pair is printed without padding, the second with three digits.
    EXPECT_EQ(fw.GetVersionText(), "1.002-3.040");
    EXPECT_EQ(reports, 3);
    ASSERT_EQ(fw.ChildCount(), 3u);
    auto* g = static_cast<TGraphicResource*>(fw.FindByPath("3-1"));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetPixel(4, 2));

    fw.SaveToFile("out.bin");
    EXPECT_EQ(ReadFile("out.bin"), file);

    // Painting one pixel changes exactly one bit of the file.
    g->SetPixel(0, 0, true);
    EXPECT_TRUE(fw.Modified);
    fw.SaveToFile("out.bin");
    EXPECT_FALSE(fw.Modified || g->Modified);
    const Bytes changed = ReadFile("out.bin");
    ASSERT_EQ(changed.size(), file.size());
    int differences = 0;
    // The XOR leaves a 1 for each bit that differs, and the popcount adds them up. The size check
    // before the loop keeps the index inside both files.
    for (size_t i = 0; i < file.size(); ++i)
        differences += __builtin_popcount(file[i] ^ changed[i]);
    EXPECT_EQ(differences, 1);
}

TEST_F(Firmware, ImageOpensAndSavesBackAsImage)
{
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    // Enough data to span several blocks.
    Add<TSingleResource>(tree, 4, TYPE_DATA, Bytes(1500, 0x77));
    const Bytes data = Serialize(tree);
    // The data is 1614 bytes long: three full blocks of 510 and 84 bytes over, so the image ends
    // in a block without a mark.
    const Bytes image = Concat({ImageHeader("001.002.003", "004.005.006"), Blocks(data)});
    ASSERT_EQ(ImageHeader("001.002.003", "004.005.006").size(), 67u);
    WriteFile("fw.img", image);

    TFirmware fw;
    fw.LoadFromFile("fw.img");
    EXPECT_TRUE(fw.FromImage);
    // The third part of each version has no place in the version text. It is kept in a revision
    // field of its own, from which the header is written again on saving.
    EXPECT_EQ(fw.ProductRevision, 3);
    EXPECT_EQ(fw.ComponentRevision, 6);
    EXPECT_EQ(fw.GetVersionText(), "1.002-4.005");
    EXPECT_EQ(fw.ChildCount(), 4u);
    fw.SaveToFile("fw2.img");
    EXPECT_EQ(ReadFile("fw2.img"), image);
}

TEST_F(Firmware, FilesLargerThanTheStreamBufferRoundTripInBothForms)
{
    // The index of a list is filled in last, by seeking back: here past the
    // file stream's buffer, and across image blocks.
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    Bytes big(300000);
    // The values change from byte to byte, so a block that is lost, doubled or shifted by a few
    // bytes shows up in the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    Add<TSingleResource>(tree, 4, TYPE_DATA, big);
    TListResource* list = AddList(tree, 5);
    for (uint32_t i = 1; i <= 300; ++i)
        AddImage(*list, i, 128, 40)->SetPixel(i % 128, i % 40, true);
    const Bytes data = Serialize(tree);
    const Bytes file = Concat({data, Trailer(1, 2, 3, 4)});
    // The first two parts of both versions are the numbers of the trailer used above, 1, 2 and 3,
    // 4. The third parts are the revisions, which the resource file does not carry.
    const Bytes image = Concat({ImageHeader("001.002.003", "003.004.005"), Blocks(data)});
    WriteFile("big.bin", file);
    WriteFile("big.img", image);
    for (const char* name : {"big.bin", "big.img"}) {
        // A new object for each file, so that neither the tree nor the form of the first can help
        // the second.
        TFirmware fw;
        fw.LoadFromFile(name);
        ASSERT_EQ(fw.ChildCount(), 5u);
        fw.SaveToFile("copy");
        EXPECT_EQ(ReadFile("copy"), ReadFile(name)) << name;
    }
}

TEST(FirmwareImage, BlockBoundaries)
{
    // 1020 bytes are exactly two blocks of 510, each with two mark bytes: 1024. One byte more
    // starts a third block that has no mark: 1025.
    for (auto [size, expected] : {std::pair{1020, 1024}, {1021, 1025}}) {
        // The source has the form of a resource file: the data, then the trailer. The trailer is
        // not copied into the blocks; its numbers go into the header.
        TMemoryStream source(Concat({Bytes(size_t(size), 1), Trailer(1, 2, 3, 4)}));
        TMemoryStream target;
        TFirmware fw;
        // The source cannot supply the revisions, so WriteTo takes them from the object. They come
        // out as the 005 and 006 at the ends of the two versions.
        fw.ProductRevision = 5;
        fw.ComponentRevision = 6;
        EXPECT_TRUE(fw.WriteTo(source, target));
        const Bytes& out = target.Bytes();
        ASSERT_EQ(out.size(), 67u + expected) << size;
        EXPECT_EQ(std::string(out.begin(), out.begin() + 67),
                  "Product Version: 001.002.005\r\nComponent Version: 003.004.006\r\n\x1aSTMP");
        // The first mark fills bytes 510 and 511 after the header, the second bytes 1022 and 1023.
        EXPECT_EQ(out[67 + 510], 0xDE);
        EXPECT_EQ(out[67 + 1023], 0xDE);
        EXPECT_EQ(out.back(), size == 1021 ? 1 : 0xDE);
    }
}

// An image whose last resource ends in the bytes of a version trailer is
// still an image: it starts with the image header, which no resource file
// can start with (found by fuzz_image).
TEST_F(Firmware, AnImageEndingInTheBytesOfAVersionTrailerOpensAsAnImage)
{
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    const std::string tail("Version\x01\x00\x02\x00\x03\x00\x28\x00", 15);
    Add<TSingleResource>(tree, 4, TYPE_DATA, Bytes(tail.begin(), tail.end()));
    const Bytes data = Serialize(tree);
    ASSERT_EQ(Bytes(data.end() - 15, data.end()), Bytes(tail.begin(), tail.end()));
    WriteFile("tail.img", Concat({ImageHeader("001.002.003", "004.005.006"), Blocks(data)}));
    TFirmware fw;
    fw.LoadFromFile("tail.img");
    EXPECT_TRUE(fw.FromImage);
    EXPECT_EQ(fw.GetVersionText(), "1.002-4.005");
    EXPECT_EQ(Serialize(fw), data);
    fw.SaveToFile("again.img");
    EXPECT_EQ(ReadFile("again.img"), ReadFile("tail.img"));
}

TEST_F(Firmware, UnreadableRevisionsOpenAndSaveAsUnsignedMinusOne)
{
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    // A revision that is no number must not stop the file from opening, and leading spaces before
    // a number are accepted.
    WriteFile("fw.img", Concat({ImageHeader("001.002.abc", "004.005.  7"), Blocks(Serialize(tree))}));
    TFirmware fw;
    fw.LoadFromFile("fw.img");
    EXPECT_EQ(fw.ProductRevision, -1);
    EXPECT_EQ(fw.ComponentRevision, 7);
    fw.SaveToFile("out.img");
    const Bytes out = ReadFile("out.img");
    const std::string head(out.begin(), out.begin() + 40);
    // The -1 is written as an unsigned 32-bit number, 4294967295. It has ten digits, so this
    // header is longer than the usual 67 bytes. The 36 characters compared are 17 + 8 + 10 and the
    // CR.
    EXPECT_EQ(head.substr(0, 36), "Product Version: 001.002.4294967295\r");
}

// A file being written is as long as the bytes written give it, as a memory
// stream is: a seek past its end, before or after a flush, adds nothing
// until a byte lands there (the file on disk has no such length either).
TEST_F(Firmware, AFileBeingWrittenIsAsLongAsItsBytesMakeIt)
{
    TFileStream file("grow.bin", TFileStream::TMode::Create);
    TMemoryStream memory;
    ASSERT_TRUE(file.IsOpen());
    const uint8_t bytes[3] = {1, 2, 3};
    for (TStream* s : {static_cast<TStream*>(&file), static_cast<TStream*>(&memory)}) {
        SCOPED_TRACE(s == &file ? "file" : "memory");
        EXPECT_EQ(s->Seek(100, TSeekOrigin::End), 100);
        EXPECT_EQ(s->Size(), 0);
        EXPECT_EQ(s->Seek(0, TSeekOrigin::Begin), 0);
        EXPECT_EQ(s->Write(bytes, 3), 3);
        EXPECT_EQ(s->Seek(50, TSeekOrigin::End), 53);
        EXPECT_EQ(s->Size(), 3);
        EXPECT_EQ(s->Seek(10, TSeekOrigin::End), 13);
        EXPECT_EQ(s->Write(bytes, 3), 3);
        EXPECT_EQ(s->Size(), 16);
    }
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.Seek(7, TSeekOrigin::End), 23);
    EXPECT_EQ(file.Size(), 16);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFile("grow.bin"), memory.Bytes());
}

TEST_F(Firmware, OpenErrors)
{
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    const Bytes data = Serialize(tree);
    // The list claims one entry, but only the trailer follows. The form is recognised, and the
    // error comes from reading the list.
    Bytes badCount = Concat({{1, 0, 0}, Trailer(0, 0, 0, 0)});
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"ten bytes", Bytes(10, 'V'), "Error reading version"},
        {"text without header", Bytes(200, 'a'), "File is not an Orvek resource file"},
        {"version 1.2.3", Concat({ImageHeader("1.2.3", "004.005.006"), data}), "File is not an Orvek resource file"},
        {"no component", Concat({ImageHeader("001.002.003", "x"), data}), "File is not an Orvek resource file"},
        {"damaged list", badCount, "Error reading id nb 1"},
    };
    // The STMP check: a header cut before "STMP" appears in the first 100 bytes.
    Bytes noStmp = ImageHeader("001.002.003", "004.005.006");
    // 60 bytes end right after the component version: 30 for the first line, then 19 + 11. Both
    // versions are whole, so it is the missing STMP that must cause the refusal.
    noStmp.resize(60);
    noStmp.insert(noStmp.end(), 100, 'x');
    for (const Case& c : cases) {
        WriteFile("bad.bin", c.bytes);
        // A new object for each case, so that no state from an earlier failure plays a part.
        TFirmware fw;
        EXPECT_EQ(ErrorOf([&] { fw.LoadFromFile("bad.bin"); }), c.message) << c.name;
    }
    WriteFile("nostmp.bin", noStmp);
    TFirmware fw;
    EXPECT_EQ(ErrorOf([&] { fw.LoadFromFile("nostmp.bin"); }), "File is not an Orvek resource file");
    TFirmware fresh;
    EXPECT_EQ(ErrorOf([&] { fresh.LoadFromFile("missing.bin"); }), "Error opening file missing.bin");
    // A folder exists but cannot be read as a file, and gives the same message as a missing one.
    EXPECT_EQ(ErrorOf([&] { fresh.LoadFromFile("."); }), "Error opening file .");
    // After the failed loads there is still no trailer to take a version from.
    EXPECT_EQ(fresh.GetVersionText(), "Error");
}

TEST_F(Firmware, EmptyRootOpensAndSavesNothing)
{
    WriteFile("empty.bin", Concat({{0, 0, 0}, Trailer(0, 0, 0, 0)}));
    TFirmware fw;
    // Without a trailer the version text is the word Error. A trailer of zeros, as loaded next, is
    // a valid version.
    EXPECT_EQ(fw.GetVersionText(), "Error");
    fw.LoadFromFile("empty.bin");
    EXPECT_EQ(fw.ChildCount(), 0u);
    EXPECT_EQ(fw.GetVersionText(), "0.000-0.000");
    fw.SaveToFile("new.bin");
    // Saving a root without children raises no error, but it creates no file either.
    EXPECT_FALSE(Exists("new.bin"));
}

TEST_F(Firmware, FailedSaveLeavesTheOldFileUntouched)
{
    TListResource tree(0, TYPE_LIST);
    BuildTree(tree);
    const Bytes original = ResourceFile(tree, Trailer(1, 2, 3, 4));
    WriteFile("keep.bin", original);
#ifndef _WIN32
    // The mode is set explicitly so that the check at the end does not depend on the default for
    // new files.
    ASSERT_EQ(::chmod("keep.bin", 0640), 0);
#endif
    TFirmware fw;
    fw.LoadFromFile("keep.bin");

    // A trailer of the wrong kind cannot fail; a write error can: use a
    // child whose writer throws halfway.
    class TBroken : public TSingleResource {
    public:
        using TSingleResource::TSingleResource;
        void WriteBody(TStream&) override { throw EStoreError("Error writing resource (9)"); }
    };
    // The broken child is the fourth, so the three good ones are written before it throws. The
    // failure comes in the middle of the save.
    fw.AppendChild(std::make_unique<TBroken>(9, TYPE_DATA));
    EXPECT_EQ(ErrorOf([&] { fw.SaveToFile("keep.bin"); }), "Error writing resource (9)");
    EXPECT_EQ(ReadFile("keep.bin"), original);

    // No temporary file is left behind.
    EXPECT_EQ(TempFolder::Entries(Dir), std::vector<std::string>{"keep.bin"});

    // A successful save keeps the file's permissions.
    fw.RemoveChild(fw.ChildCount() - 1);
    fw.SaveToFile("keep.bin");
#ifndef _WIN32
    struct stat st;
    ASSERT_EQ(::stat("keep.bin", &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
    // With the broken child removed the tree is the loaded one again, so a working save must give
    // the same bytes.
    EXPECT_EQ(ReadFile("keep.bin"), original);
}

TEST_F(Firmware, SaveErrorsNameTheFile)
{
    TFirmware fw;
    Add<TSingleResource>(fw, 1, TYPE_DATA, {1});
    // This tree was built by hand, not loaded, so the trailer has to be supplied before a save can
    // succeed.
    for (uint8_t b : Trailer(1, 2, 3, 4))
        fw.Trailer.AppendByte(b);
    EXPECT_EQ(ErrorOf([&] { fw.SaveToFile(Path("no-such-folder/x.bin")); }),
              "Error writing file " + Path("no-such-folder/x.bin"));
    // An image's header is made from the trailer, which must be whole.
    TFirmware image;
    Add<TSingleResource>(image, 1, TYPE_DATA, {1});
    image.FromImage = true;
    // One byte is not a whole trailer, so the header cannot be made. The error comes before any
    // file appears under the final name.
    image.Trailer.AppendByte('V');
    EXPECT_EQ(ErrorOf([&] { image.SaveToFile("img.bin"); }), "Error writing version");
    EXPECT_FALSE(Exists("img.bin"));
#ifndef _WIN32
    // A device is no file to replace: /dev/full stays as it is.
    EXPECT_EQ(ErrorOf([&] { fw.SaveToFile("/dev/full"); }), "Error writing file /dev/full");
#endif
}

// A file the system refuses gives the store's message, unchanged, and beside
// it the system's reason; an error of the content has no reason to give.
TEST_F(Firmware, FileErrorsCarryTheSystemsReasonBesideTheMessage)
{
    TFirmware fw;
    Add<TSingleResource>(fw, 1, TYPE_DATA, {1});
    for (uint8_t b : Trailer(1, 2, 3, 4))
        fw.Trailer.AppendByte(b);
    WriteFile("short.bin", Bytes(10, 'V'));
    TListResource root(0, TYPE_LIST);
    // ImportChild ignores an index outside the list without opening the file. The root needs a
    // child at index 0 for the import to get as far as the error.
    Add<TSingleResource>(root, 1, TYPE_DATA, {1});
    // The calls are wrapped in functions so that one loop can check the message and the reason of
    // each.
    struct Case {
        const char* Name;
        std::function<void()> Run;
        std::string Message;
        bool HasReason;
    } cases[] = {
        {"open a missing file", [] { TFirmware().LoadFromFile("missing.bin"); }, "Error opening file missing.bin",
         true},
        {"save into a missing folder", [&] { fw.SaveToFile("gone/x.bin"); }, "Error writing file gone/x.bin", true},
        {"import a missing exchange file", [&] { root.ImportChild(0, "missing.kvx"); },
         "Error opening file missing.kvx", true},
        {"open a file too short", [] { TFirmware().LoadFromFile("short.bin"); }, "Error reading version", false},
    };
    for (const Case& c : cases) {
        // The exception is caught here and not through ErrorOf, because the test needs its Reason
        // as well as its text.
        try {
            c.Run();
            // Without this a call that raises nothing would pass the case unnoticed.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EStoreError& e) {
            EXPECT_EQ(e.what(), c.Message) << c.Name;
            EXPECT_EQ(std::string(e.Reason()).empty(), !c.HasReason) << c.Name << ": " << e.Reason();
        }
    }
}

// ---- exchange file --------------------------------------------------------------

class Exchange : public TempDirTest {};

TEST_F(Exchange, ExportWritesLengthTypeAndBody)
{
    TListResource root(0, TYPE_LIST);
    for (uint32_t i = 1; i <= 4; ++i)
        Add<TSingleResource>(root, i, TYPE_EMPTY);
    Add<TTextResource>(root, 5, TYPE_TEXT, {'H', 'i', 0});
    Add<TSingleResource>(root, 6, TYPE_DATA, {0xAB});
    // The argument is an index counted from 0, while the file is named after the Id path: index 4
    // holds Id 5 and gives 005.kvx.
    root.ExportChild(4);
    root.ExportChild(5);
    root.ExportChild(0);
    // Three bytes of length, three of type, then the body. The Id is not stored, which is why an
    // import has to take it from the child it replaces.
    EXPECT_EQ(ReadFile("005.kvx"), (Bytes{3, 0, 0, 1, 0, 0, 0x48, 0x69, 0}));
    // The length is that of the body alone, 1, although two padding bytes follow it.
    EXPECT_EQ(ReadFile("006.kvx"), (Bytes{1, 0, 0, 2, 0, 0, 0xAB, 0, 0}));
    EXPECT_EQ(ReadFile("001.kvx"), (Bytes{0, 0, 0, 4, 0, 0}));
    EXPECT_FALSE(root.Modified);

    // Importing the empty resource over the text keeps the text's Id.
    root.ImportChild(4, "001.kvx");
    EXPECT_EQ(root.GetChild(4)->Id, 5u);
    EXPECT_EQ(root.GetChild(4)->TypeCode, 4u);
    EXPECT_EQ(root.GetChild(4)->GetKind(), KIND_DATA);
    EXPECT_EQ(root.GetChild(4)->Parent, &root);
    EXPECT_TRUE(root.Modified);
}

TEST_F(Exchange, ListRoundTripRebuildsTheSubtree)
{
    TListResource root(0, TYPE_LIST);
    Add<TSingleResource>(root, 1, TYPE_DATA, {1});
    TListResource* list = AddList(root, 2);
    TGraphicResource* g = AddImage(*list, 7, 3, 9);
    g->SetPixel(2, 8, true);
    Add<TTextResource>(*list, 8, TYPE_TEXT, {'a', 0});
    list->Modified = g->Modified = root.Modified = true;
    root.ExportChild(1);
    // Writing clears the flags of what was written, here the list and the bitmap inside it.
    EXPECT_FALSE(list->Modified || g->Modified);
    EXPECT_TRUE(root.Modified);  // ancestors keep their flags

    root.Modified = false;
    root.ImportChild(0, "002.kvx");
    auto* back = static_cast<TListResource*>(root.GetChild(0));
    ASSERT_EQ(back->GetKind(), KIND_LIST);
    // The imported list was exported as Id 2 but takes Id 1 from the child it replaces. Its own
    // children keep the Ids stored in the list body.
    EXPECT_EQ(back->Id, 1u);
    EXPECT_EQ(back->GetChild(0)->Id, 7u);
    EXPECT_EQ(back->GetChild(1)->TypeCode, 1u);
    EXPECT_TRUE(static_cast<TGraphicResource*>(back->GetChild(0))->GetPixel(2, 8));
    EXPECT_TRUE(root.Modified);
}

TEST_F(Exchange, ImportErrorsLeaveTheListUnchanged)
{
    TListResource root(0, TYPE_LIST);
    TSingleResource* kept = Add<TSingleResource>(root, 1, TYPE_DATA, {1});
    // The cases fail further and further into the file: in the length, in the type, on type codes
    // that import does not accept, and in the body of a data item, a bitmap and a list.
    struct Case {
        Bytes bytes;
        std::string message;
    } cases[] = {
        {{0, 0}, "Error reading resource length"},
        {{0, 0, 0, 4}, "Error reading resource type"},
        {{0, 0, 0, 0, 0, 0}, "Unknown resource type"},
        {{0, 0, 0, 5, 0, 0}, "Unknown resource type"},
        {{0, 0, 0, 7, 0, 0}, "Unknown resource type"},
        {{5, 0, 0, 2, 0, 0, 1}, "Error reading resource (1)"},
        {{4, 0, 0, 3, 0, 0, 1, 0, 0, 0}, "GetItem: Length=4 iPos=4"},
        {{3, 0, 0, 9, 0, 0, 1, 0, 0}, "Error reading resource index: id nb 1"},
    };
    for (const Case& c : cases) {
        WriteFile("x.kvx", c.bytes);
        EXPECT_EQ(ErrorOf([&] { root.ImportChild(0, "x.kvx"); }), c.message);
        // The pointer must be the same, not just an equal child. The old child may be replaced
        // only after the new one has been read in full.
        EXPECT_EQ(root.GetChild(0), kept);
    }
    EXPECT_EQ(ErrorOf([&] { root.ImportChild(0, "missing.kvx"); }), "Error opening file missing.kvx");
    EXPECT_FALSE(root.Modified);
}

TEST_F(Exchange, EditsAndOutOfRangeIndexes)
{
    TListResource root(0, TYPE_LIST);
    for (uint32_t i = 1; i <= 5; ++i)
        Add<TSingleResource>(root, i, TYPE_DATA, {uint8_t(i)});
    TListResource* sub = AddList(root, 6);
    Add<TSingleResource>(*sub, 1, TYPE_DATA);

    // Index equal to the count: nothing happens, nothing is raised.
    root.ClearChild(6);
    root.RemoveChild(6);
    root.ExportChild(6);
    // The file does not exist either, so the silence shows that the index is checked before the
    // file is opened.
    root.ImportChild(6, "missing.kvx");
    EXPECT_EQ(root.ChildCount(), 6u);
    EXPECT_FALSE(root.Modified);

    TResource* added = sub->AddChild();
    EXPECT_EQ(added->Id, 2u);
    EXPECT_EQ(added->TypeCode, 4u);
    // The mark climbs from the changed list through its parents to the root.
    EXPECT_TRUE(root.Modified && sub->Modified);
    sub->RemoveChild(1);
    EXPECT_EQ(sub->ChildCount(), 1u);

    root.ClearChild(5);  // a whole list becomes an empty data item
    EXPECT_EQ(root.GetChild(5)->GetKind(), KIND_DATA);
    EXPECT_EQ(root.GetChild(5)->Id, 6u);
    EXPECT_EQ(root.GetChild(5)->GetSize(), 0u);
    // The cleared item writes no bytes at all, so nothing of the former list body is left.
    EXPECT_EQ(Serialize(*root.GetChild(5)).size(), 0u);

    root.RemoveChild(0);
    EXPECT_EQ(root.GetChild(0)->Id, 2u);  // later children keep their Ids
}

TEST_F(Exchange, ExportFailures)
{
    TListResource root(0, TYPE_LIST);
    Add<TSingleResource>(root, 1, TYPE_DATA, {1});
    // Export creates a file under this very name, and the folder makes that fail on any platform.
    ASSERT_TRUE(std::filesystem::create_directory("001.kvx"));  // a folder stands where the file goes
    EXPECT_EQ(ErrorOf([&] { root.ExportChild(0); }), "Error creating file 001.kvx");
}

}  // namespace
