// The pixel operations the layer renderers run for every plotted pixel or character cell:
// fills, plain copies, tinted copies with an alpha threshold, and cached tinted variants.
// Everything clips to the destination (and the source); nothing blends.
#pragma once

#include <memory>

#include "accelimage/rgba_image.h"

namespace kestrodyn::accelimage {

// The tinted copy of i for c, made once and owned by i; null for a missing image. Each byte
// becomes byte * component / 255, rounded down.
const RGBAImage* GetTintedVariant(const RGBAImage* i, Color c);

void FillRGBA(RGBAImage& dest, Rect destrect, Color c);
// src's top-left pixel lands at p; parts outside dest are skipped in src as well.
void DrawImageRGBA(RGBAImage& dest, Point p, const RGBAImage& src);
// The window of src from p on fills the part of destrect inside dest.
void DrawImageRGBAOffset(RGBAImage& dest, Rect destrect, const RGBAImage& src, Point p);
// As DrawImageRGBA, each byte scaled by the tint; source pixels with alpha below threshold
// leave the destination as it was.
void DrawImageRGBATintAlpha(RGBAImage& dest, Point p, const RGBAImage& src, Color tint, uint8_t threshold);
// src itself when it is an RGBA image, else a new RGBA copy with the same bounds.
std::shared_ptr<const RGBAImage> ImageRGBA(std::shared_ptr<const Image> src);

}  // namespace kestrodyn::accelimage
