#pragma once

#include "engine/All.h"
#include "ui/tween/Tween.h"
#include "ui/widgets/MeshEffects.h"

namespace Kesto::UI {

// A sprite-sheet animation: steps through frames `from` to `to` of a sheet
// of `col` x `row` cells (row 0 at v = 0, frames wrap around the sheet), on
// the object's raw image or else its TextureUvOverride.
class TweenUvPattern : public Tween {
  public:
    static constexpr std::string_view kTypeName = "TweenUvPattern";
    std::string_view typeName() const override { return kTypeName; }

    int col = 1;
    int row = 1;
    int from = 0;
    int to = 0;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

  private:
    engine::Ref<TextureUvOverride> uvover;
    engine::Ref<engine::RawImage> rawimage;
};

}  // namespace Kesto::UI
