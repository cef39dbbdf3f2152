#pragma once
// The pictures of the demo file (DemoPictures.cpp), for the generator that
// builds its trees (MakeDemo.cpp).
#include <string>
#include <vector>

#include "platform/FontServices.h"

class TCodePage;

using TPicture = TMonoBitmap;

// The icons, 16 x 16, in the order of the icon list, and the lock icon that
// the next version adds.
TPicture NoteIcon();
TPicture SpeakerIcon();
TPicture PlayIcon();
TPicture PauseIcon();
TPicture StopIcon();
TPicture NextIcon();
TPicture PreviousIcon();
TPicture FolderIcon();
TPicture HeartIcon();
TPicture CogIcon();
TPicture ClockIcon();
TPicture MicrophoneIcon();
TPicture LockIcon();

// Frame k of 8 of the spinning record, 32 x 32.
TPicture RecordFrame(int k);
// Battery of level 0 (empty) to 4 (full), 16 x 8.
TPicture BatteryPicture(int level);
// Volume of level 1 to 4, 16 x 8.
TPicture VolumePicture(int level);

// The 256 glyphs of the font run, by character code, drawn from the demo's
// font in the code page; all blank when the font cannot be drawn.
std::vector<TPicture> RenderGlyphs(const TCodePage& codePage);
// The splash screen, 128 x 40: the title set in glyphs (as RenderGlyphs
// gives them) and the version text in small print.
TPicture SplashPicture(const std::vector<TPicture>& glyphs, const std::string& versionText);
