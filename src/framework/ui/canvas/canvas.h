#pragma once
// The canvas library in one include: the Canvas2D recorder and its Drawing, paints, paths, CSS fonts,
// the replay onto QPainter, the image cache, the CanvasView host, and the shader flag and element.
// Engine thread for the host, the replay and the shader flag; the records are plain values.

#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/canvas_view.h"
#include "framework/ui/canvas/colour.h"
#include "framework/ui/canvas/css_font.h"
#include "framework/ui/canvas/drawing.h"
#include "framework/ui/canvas/gradient.h"
#include "framework/ui/canvas/image_cache.h"
#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/number.h"
#include "framework/ui/canvas/path.h"
#include "framework/ui/canvas/replay.h"
#include "framework/ui/canvas/shader_view.h"
