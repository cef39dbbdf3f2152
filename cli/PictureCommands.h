#pragma once
// The orvekres commands that bring pictures in: any picture into one
// bitmap, an animated GIF (or a series of pictures) into a view's sequence
// of bitmaps, through the same conversion as the editor's Bitmap > Import
// picture and Import animation. OrvekRes.cpp lists them beside its own.
#include <vector>

#include "cli/Session.h"

const std::vector<TCommand>& PictureCommands();
