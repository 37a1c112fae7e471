#pragma once

namespace Kesto::UI {

// Makes the widgets and effects available to templates. Call once at
// start-up after the tween types and the screen components; calling it
// again does nothing. Types, with their fields under the names below:
//
//   "TextHyphenation"            (none)
//   "ScrollRectPageSnap"         horizontalPages, verticalPages, easing, duration,
//                                sensitivity, backlash, onPageChanged (click bindings)
//   "DrawerMenu"                 BaseViewController (object path, or scene path /
//                                tag), hidePosition, dispPosition
//   "DrawerViewController"       the fields of "TweenViewController"
//   "VerticesColor"              colorTop, colorBottom, colorLeft, colorRight
//   "TextureUvOverride"          u0, v0, u1, v1
//   "TweenUvPattern"             col, row, from, to, and the common tween fields
//   "OutlineX"                   count, firstDeg, offset, center, effectColor,
//                                effectDistance, useGraphicAlpha
//   "TextVertexDecoration"       offsets, rotates, scales (lists of [x, y, z])
//   "TextVertexGradation"        color, direction (UpToBottom, BottomToUp,
//                                LeftToRight, RightToLeft)
//   "ForceRaycaster"             color, raycastTarget, material
//   "ForceScale"                 absoluteScale
//   "RectTransformDepthAdjuster" (none)
//   "uGuiParticleSystem"         texture, divide, color, raycastTarget, material, and
//                                emissionRate, lifeTimeMin/Max, startSizeMin/Max,
//                                startRotationMin/Max, startVelocityMin/Max,
//                                startColor, startSprite, endSizeMin/Max,
//                                endRotationMin/Max, endVelocityMin/Max, endColor,
//                                endSprite
//   "TouchParticle"              texture, divide, ..., emissionSpan, moveEmissionSpan,
//                                lifeTime, startScaleMin/Max, endScale, startId, endId
//   "TouchParticleRing"          texture, divide, ..., dragColor, moveColor,
//                                emissionSpan, lifeTime
//   "TweenParticle"              from, to, and the common tween fields
//
// Handlers: "Refresh" on VerticesColor, "ForceSnap" on ScrollRectPageSnap,
// "NextPage" and "PreviousPage" on ScrollRectPageSnap (across, else down).
void RegisterWidgetTemplateTypes();

}  // namespace Kesto::UI
