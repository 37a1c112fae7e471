/*
 * Turns the tween's progress into one cell of a sprite sheet and writes that cell's rectangle to
 * the raw image, or to the texture override if there is no raw image. It then marks the graphic
 * dirty so the new cell is drawn.
 */
#include "ui/widgets/TweenUvPattern.h"

namespace Kesto::UI {

void TweenUvPattern::CaptureFrom() {
    rawimage = GetComponent<engine::RawImage>();
    if (!rawimage) {
        uvover = GetComponent<TextureUvOverride>();
    }
}

void TweenUvPattern::OnSetValue(float par) {
    if (col < 1 || row < 1) {
        return;
    }
    // With 4 x 2 cells, frames 0 to 7 and par = 0.8, 5.6 truncates to frame 5: row 1, column 1, so
    // x = 0.25 and y = 0.5.
    const int frame = from + static_cast<int>(static_cast<float>(to - from) * par);
    const int cell = frame % (col * row);
    const int r = cell / col;
    const int c = cell - r * col;
    const float w = 1.0f / static_cast<float>(col);
    const float h = 1.0f / static_cast<float>(row);
    const float x = static_cast<float>(c) / static_cast<float>(col);
    const float y = static_cast<float>(r) / static_cast<float>(row);
    if (engine::RawImage* image = rawimage.get()) {
        image->uvRect = engine::Rect{x, y, w, h};
        image->SetVerticesDirty();
    } else if (TextureUvOverride* over = uvover.get()) {
        over->u0 = x;
        over->v0 = y;
        over->u1 = x + w;
        over->v1 = y + h;
        if (engine::Graphic* g = over->graphic()) {
            g->SetVerticesDirty();
        }
    }
}

}  // namespace Kesto::UI
