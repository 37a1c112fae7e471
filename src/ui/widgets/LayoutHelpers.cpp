/*
 * Three components that change what a graphic draws or how large its object is, the two scaling
 * ones from Start.
 */
#include "ui/widgets/LayoutHelpers.h"

namespace Kesto::UI {

void ForceRaycaster::OnPopulateMesh(std::vector<engine::UIVertex>& stream) const {
    stream.clear();
}

void ForceScale::Start() {
    const engine::Vector3 world = transform().lossyScale();
    engine::Vector3 local = transform().localScale();
    for (int axis = 0; axis < 3; ++axis) {
        // A flattened parent cannot be undone; that axis is left as it is.
        if (world[axis] != 0) {
            // A world scale of 2 from a local scale of 1, with 1 wanted, gives a local scale of
            // 0.5.
            local[axis] = absoluteScale[axis] / world[axis] * local[axis];
        }
    }
    transform().SetLocalScale(local);
}

void RectTransformDepthAdjuster::Start() {
    AdjastScale();
    SetEnabled(false);
}

void RectTransformDepthAdjuster::AdjastScale() {
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>(true);
    if (canvas == nullptr) {
        return;
    }
    const engine::Camera* camera = canvas->eventCamera();
    // Without perspective, depth does not change the apparent size.
    if (camera == nullptr || camera->orthographic) {
        return;
    }
    const float d = canvas->planeDistance;
    if (d == 0) {
        return;
    }
    const float s = canvas->transform().lossyScale().z;
    const float z = transform().localPosition().z;
    // A plane distance of 100, scale 1 and z 50 give 1.5, the factor by which the distance grew.
    const float k = (d + s * z) / d;
    transform().SetLocalScale({k, k, k});
}

}  // namespace Kesto::UI
