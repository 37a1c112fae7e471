/*
 * Turns the on-screen rectangle of a UI element into a camera viewport, and optionally a field of
 * view. AdjastSize does all the work and runs from Start and again each LateUpdate, so a missing
 * reference or a zero-sized screen just leaves the camera as it was until a later frame succeeds.
 */
#include "services/RectTransformCamera.h"

void RectTransformCamera::AdjastSize() {
    // Looked up only while unset, so a canvas given by the template wins and a found one is kept
    // for later frames.
    if (!canvas && targetRectTransform) {
        canvas = targetRectTransform->GetComponentInParent<engine::Canvas>();
    }
    if (!targetCamera) {
        targetCamera = GetComponent<engine::Camera>();
    }
    if (!canvas || !targetCamera || !targetRectTransform) {
        return;
    }
    if (!targetRectTransform->gameObject().activeInHierarchy()) {
        // A rectangle that is not shown leaves the camera the whole screen.
        targetCamera->rect = engine::Rect{0, 0, 1, 1};
        return;
    }
    // The layout must be up to date before the corners are read, or they would describe the
    // previous arrangement.
    canvas->UpdateLayout();
    engine::Vector3 corners[4];
    targetRectTransform->GetWorldCorners(corners);
    engine::Vector3 bl = corners[0];
    engine::Vector3 tr = corners[2];
    // Overlay corners are used as screen pixels directly; for other modes the canvas's camera has
    // to project them first.
    if (canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay) {
        const engine::Camera* cam = canvas->worldCamera;
        const engine::Vector2 a = engine::RectTransformUtility::WorldToScreenPoint(cam, bl);
        const engine::Vector2 b = engine::RectTransformUtility::WorldToScreenPoint(cam, tr);
        bl = {a.x, a.y, 0};
        tr = {b.x, b.y, 0};
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (w <= 0 || h <= 0) {
        return;
    }
    // Viewport values are fractions of the screen: on 1080x1920, corners (0, 192) and (1080, 1920)
    // give x 0, y 0.1, width 1, height 0.9.
    targetCamera->rect = engine::Rect{bl.x / w, bl.y / h, tr.x / w - bl.x / w, tr.y / h - bl.y / h};
    if (isHorizontalFOV) {
        const engine::Rect px = targetCamera->pixelRect();
        if (px.width > 0) {
            // Uses the viewport just set: a horizontalFOV of 60 in 1600x900 pixels gives 60 *
            // 0.5625 = 33.75.
            targetCamera->fieldOfView = horizontalFOV * (px.height / px.width);
        }
    }
}

void RectTransformCamera::Register() {
    engine::TemplateRegistry::Register<RectTransformCamera>(
        "RectTransformCamera", [](RectTransformCamera& r, engine::FieldReader& f) {
            f.Object("targetRectTransform", [&r](engine::GameObject* go) {
                r.targetRectTransform = go ? go->rectTransform() : nullptr;
            });
            f.ComponentRef<engine::Camera>("targetCamera",
                                           [&r](engine::Camera* c) { r.targetCamera = c; });
            f.ComponentRef<engine::Canvas>("canvas", [&r](engine::Canvas* c) { r.canvas = c; });
            r.isHorizontalFOV = f.Bool("isHorizontalFOV", r.isHorizontalFOV);
            r.horizontalFOV = f.Float("horizontalFOV", r.horizontalFOV);
        });
}
