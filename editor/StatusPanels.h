#pragma once
// The panels of the main window's status bar, by place: the file and its
// version, then the selected resource, then what the parts add.
namespace statuspanel {

constexpr int File = 0;
constexpr int Version = 1;
constexpr int Id = 2;
constexpr int Length = 3;
constexpr int Type = 4;
constexpr int Bitmap = 5;
// In a font view: the character of the selected line's slot.
constexpr int GlyphCharacter = 6;
// The path of the list walked into ("List: 005 > 003").
constexpr int ListPath = 7;
// The canvas's zoom and tool while a bitmap is shown.
constexpr int Zoom = 8;
constexpr int Tool = 9;
// While a comparison is on: how many resources differ from the other file.
constexpr int Compare = 10;
// Why there are no recovery copies, or why others may read them.
constexpr int Recovery = 11;
// The code page the settings name for the file's version ("Code page:
// windows-1251"); hidden while they name none.
constexpr int CodePage = 12;
// Why the text box refused a keystroke ("windows-1251 has no character 'é'
// (U+00E9)").
constexpr int TextEntry = 13;

constexpr int Count = 14;
// The panels from left to right: the code page beside the version, the text
// box's refusal beside the selected resource's panels.
constexpr int Order[Count] = {File,      Version,        CodePage, Id,   Length, Type,    Bitmap,
                              TextEntry, GlyphCharacter, ListPath, Zoom, Tool,   Compare, Recovery};

}  // namespace statuspanel
