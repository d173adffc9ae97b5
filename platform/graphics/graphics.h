#pragma once

// Colours, regions, device contexts and the drawing functions, fonts and
// font engines, canvases, bitmaps and image lists.
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/region.h"
#include "platform/graphics/types.h"
