#pragma once
// The dialogs of the bitmap and resource commands: the folder dialog that
// makes the chosen folder current, the picture and exchange-file dialogs,
// and Bitmap > Export and Import with their dialogs. The pixel work itself
// is in bitmapio/, which knows no dialogs.
#include <QString>

#include "bitmapio/BitmapExchange.h"
#include "widgets/DialogHost.h"

inline constexpr char ExportBitmapFolderTitle[] = "Select location to export current bitmap to";
inline constexpr char ExportBitmapsFolderTitle[] = "Select location to export bitmaps to";
inline constexpr char ImportBitmapsFolderTitle[] = "Select location to import bitmaps from";
inline constexpr char ExportResourceFolderTitle[] = "Select location to export resource to";

// ---- Dialogs shared by the bitmap and resource commands ----------------------------

// Folder dialog with the given title, opening on the current directory. When
// a folder is confirmed it becomes the process's current directory and the
// answer is true. Raises "Error opening folder <path>" when the confirmed
// folder cannot be made current (so nothing is written to the wrong place).
bool ChooseFolder(TDialogHost& host, const QString& title);

// The picture dialog of Bitmap > Import, starting in the current directory.
TFileDialogSpec PictureDialogSpec();
// The open dialog of Resource > Import, starting in the current directory.
TFileDialogSpec ExchangeFileDialogSpec();

// ---- Commands of the Bitmap menu, without their window work ----------------------

// Bitmap > Export: folder dialog, export, notice "Bitmap exported".
// True when the file was written; false when the dialog was cancelled.
bool ExportBitmapCommand(TDialogHost& host, const TGraphicResource* resource, bool useNames);

// Bitmap > Import: picture dialog, then ImportBitmapFile. True when a file was
// applied (the caller repaints and marks the line); false when the dialog was
// cancelled or the file could not be opened, which is not reported. A file
// with undefined pixels is told in a notice box after it was applied.
bool ImportBitmapCommand(TDialogHost& host, TGraphicResource* resource, bool keepSize);
