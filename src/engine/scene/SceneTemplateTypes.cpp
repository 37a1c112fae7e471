/*
 * Teaches the template registry how to fill in scene components, with one callback per type that
 * copies named fields from a FieldReader into the component. Most reads pass the member's current
 * value along as the fallback, which keeps the defaults in the component classes instead of
 * repeating them here.
 */
#include "engine/scene/SceneTemplateTypes.h"

#include "engine/resources/TemplateRegistry.h"
#include "engine/scene/Audio.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Rendering.h"

namespace engine {

// The callbacks capture nothing, so they do not depend on this function's locals after it returns.
void RegisterSceneTemplateTypes() {
    using R = TemplateRegistry;
    R::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
        c.center = f.Vec3("center", c.center);
        c.size = f.Vec3("size", c.size);
        c.isTrigger = f.Bool("isTrigger", c.isTrigger);
    });
    R::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& r, FieldReader& f) {
        // The names stand in the order of the PrimitiveMesh enumerators, none = 0 to quad = 5.
        // Keep both in step when adding a mesh, and likewise for the other enums below.
        r.mesh = f.EnumValue<PrimitiveMesh>(
            "mesh", {"none", "box", "cylinder", "sphere", "plane", "quad"}, r.mesh);
        r.materials = f.ResourceList<Material>("materials");
        // The single material goes in front of the list, so it becomes the one
        // Renderer::material() returns: materials [A, B] with material C give [C, A, B].
        if (auto m = f.Resource<Material>("material")) {
            r.materials.insert(r.materials.begin(), m);
        }
    });
    R::Register<Light>("Light", [](Light& l, FieldReader& f) {
        l.type = f.EnumValue<Light::Type>("lightType", {"directional", "point", "spot"}, l.type);
        l.color = f.ColorValue("color", l.color);
        l.intensity = f.Float("intensity", l.intensity);
        l.range = f.Float("range", l.range);
        l.spotAngle = f.Float("spotAngle", l.spotAngle);
    });
    R::Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
        c.fieldOfView = f.Float("fieldOfView", c.fieldOfView);
        c.nearClipPlane = f.Float("nearClipPlane", c.nearClipPlane);
        c.farClipPlane = f.Float("farClipPlane", c.farClipPlane);
        c.orthographic = f.Bool("orthographic", c.orthographic);
        c.orthographicSize = f.Float("orthographicSize", c.orthographicSize);
        c.backgroundColor = f.ColorValue("backgroundColor", c.backgroundColor);
        c.clearFlags = f.EnumValue<Camera::ClearFlags>(
            "clearFlags", {"solidColor", "depth", "nothing"}, c.clearFlags);
        c.rect = f.RectValue("rect", c.rect);
        c.cullingMask = f.LayerMask("cullingMask", c.cullingMask);
        c.depth = f.Float("depth", c.depth);
    });
    R::Register<AudioSource>("AudioSource", [](AudioSource& a, FieldReader& f) {
        // No current value is passed here, so the result of the lookup replaces the clip whatever
        // it was.
        a.clip = f.Resource<AudioClip>("clip");
        a.volume = f.Float("volume", a.volume);
        a.loop = f.Bool("loop", a.loop);
        a.playOnAwake = f.Bool("playOnAwake", a.playOnAwake);
        a.mute = f.Bool("mute", a.mute);
    });
}

}  // namespace engine
