/*
 * Holds GLSL text as string constants, a vertex and a fragment source each for lit meshes, UI and
 * the edge filter, and turns such text into linked GL program objects. Link compiles both stages
 * through Compile, which first passes the text through ForThisGl, so one set of sources serves
 * desktop OpenGL and WebGL 2. The lit fragment source has no version line of its own and needs a
 * prefix before it goes to Link. Failure comes back as 0 or false, with the driver's log in the
 * optional error string. The GL calls need a current context on the calling thread.
 */
#include "engine/sdl/GlShaders.h"

#include "engine/sdl/GlApi.h"

#include <string_view>

namespace engine::sdl {

// A matrix attribute takes one location per column, so iModel fills 3 to 6 and iNormalMatrix 7 to
// 9, which is why iColor starts at 10; the vertex setup must use the same numbers. vNormal leaves
// here unnormalised, because interpolation changes its length anyway and the fragment stage
// normalises it. Of iParams that stage reads x alone, clamped to 0..1 as smoothness.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * aNormal;
    vColor = iColor;
    vParams = iParams;
    gl_Position = uViewProjection * world;
}
)";

// Soft, forgiving light for a small room: wrapped diffuse so the dark side of
// an object is not black, a gentle sky/floor tilt of the ambient term, a faint
// highlight, and a shoulder that rolls bright values off instead of clipping.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vParams;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform vec4 uLightPosition[8];   // xyz, type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDirection[8];  // xyz where it shines, cosine of the outer cone
uniform vec4 uLightColor[8];      // colour times intensity, range
uniform vec4 uLightParams[8];     // cosine of the inner cone
out vec4 fragColor;

// Linear up to 0.78, then a rational curve that approaches 1.
vec3 shoulder(vec3 c) {
    const float t = 0.78;
    vec3 over = max(c - t, 0.0);
    return min(c, vec3(t)) + over / (1.0 + over / (1.0 - t));
}

void main() {
#ifdef UNLIT
    fragColor = vColor;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 diffuse = uAmbient * (0.82 + 0.18 * n.y);
    vec3 specular = vec3(0.0);
    float smoothness = clamp(vParams.x, 0.0, 1.0);
    float shininess = exp2(2.0 + 8.0 * smoothness);
    for (int i = 0; i < LIGHTS; ++i) {
        int type = int(uLightPosition[i].w + 0.5);
        vec3 l;
        float attenuation = 1.0;
        if (type == 0) {
            l = -uLightDirection[i].xyz;
        } else {
            vec3 d = uLightPosition[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float x = dist / max(uLightColor[i].w, 1e-4);
            float fade = clamp(1.0 - x * x * x * x, 0.0, 1.0);
            attenuation = fade * fade / (1.0 + 25.0 * x * x);
            if (type == 2) {
                float c = dot(-l, uLightDirection[i].xyz);
                attenuation *= smoothstep(uLightDirection[i].w, uLightParams[i].x, c);
            }
        }
        float ndl = dot(n, l);
        float wrapped = max((ndl + 0.35) / 1.35, 0.0);
        diffuse += uLightColor[i].rgb * wrapped * attenuation;
        if (ndl > 0.0) {
            vec3 h = normalize(l + v);
            float normalisation = (shininess + 8.0) / 25.0;
            // Schlick's stand-in for pow(nh, shininess): one division.
            float nh = max(dot(n, h), 0.0);
            float highlight = nh / (shininess - shininess * nh + nh);
            specular += uLightColor[i].rgb * attenuation * smoothness * 0.22 * normalisation *
                        highlight;
        }
    }
    fragColor = vec4(shoulder(vColor.rgb * diffuse + specular), vColor.a);
#endif
}
)";

// Location 2 is the vertex colour here, while the lit vertex stage skips that location. The
// position keeps its z, so uTransform can give UI a depth to test against what the edge filter
// wrote.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// With uCoverage at 0 the result is texel times vertex colour. At 1 the texel's red becomes alpha:
// t.r = 0.25 with vColor (1, 0, 0, 0.8) gives (1, 0, 0, 0.2). The colour is not multiplied by that
// alpha, so the blend function has to do it.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
// 1 for a texture of coverage alone in its first channel (glyphs): white
// with that alpha.
uniform float uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = mix(t, vec4(1.0, 1.0, 1.0, t.r), uCoverage) * vColor;
}
)";

// A full-screen triangle from the vertex index alone.
const char* const kFilterVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fast approximate anti-aliasing: where the luminance around a pixel varies,
// blend along the edge direction. Flat areas leave after five reads.
const char* const kFilterFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return c.g * 0.7 + c.r * 0.3; }
void main() {
    // The neighbourhood from whole texels (no filtering, cheaper to read).
    ivec2 p = ivec2(gl_FragCoord.xy);
    // The scene's depth goes along, so UI drawn after is hidden by nearer meshes.
    gl_FragDepth = texelFetch(uDepth, p, 0).r;
    ivec2 top = textureSize(uScene, 0) - 1;
    vec3 m = texelFetch(uScene, p, 0).rgb;
    float lm = luma(m);
    float nw = luma(texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), top), 0).rgb);
    float ne = luma(texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), top), 0).rgb);
    float sw = luma(texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), top), 0).rgb);
    float se = luma(texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), top), 0).rgb);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb +
                    texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                               texture(uScene, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2 takes the same sources as OpenGL ES 3.0 programs: their version
// line swapped, with the precisions that ES leaves to the program.
std::string ForThisGl(const char* source) {
    constexpr std::string_view desktop = "#version 330 core";
    std::string_view text(source);
    // The match must be exact and at the very start, because GLSL wants the version line first.
    // Text that begins otherwise is passed on unchanged.
    if (text.substr(0, desktop.size()) != desktop) {
        return std::string(text);
    }
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2D;" +
           std::string(text.substr(desktop.size()));
}
#else
std::string ForThisGl(const char* source) {
    return source;
}
#endif

// On success the caller owns the shader in *shader and must delete it. On failure it is already
// deleted and *shader is 0, so there is nothing to release.
bool Compile(GLenum type, const char* original, GLuint* shader, std::string* error) {
    // The converted text needs a named string, because source points into it until glShaderSource
    // has made its own copy.
    const std::string text = ForThisGl(original);
    const char* source = text.c_str();
    *shader = glCreateShader(type);
    glShaderSource(*shader, 1, &source, nullptr);
    glCompileShader(*shader);
    GLint ok = 0;
    // glCompileShader returns nothing, so the outcome has to be asked for.
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so it reads as an empty string if the driver writes nothing. A log longer
        // than 2047 characters is cut off.
        char log[2048] = {};
        glGetShaderInfoLog(*shader, sizeof log, nullptr, log);
        if (error) {
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader does not compile: " + log;
        }
        // The log belongs to the shader object, so it is read before this deletion.
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

}  // namespace

// The vertex stage is compiled first, so if both stages are broken only its message is reported.
// The caller owns the returned program and deletes it with glDeleteProgram.
uint32_t Link(const char* vertex, const std::string& fragment, std::string* error) {
    GLuint vs = 0;
    GLuint fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, &vs, error)) {
        return 0;
    }
    if (!Compile(GL_FRAGMENT_SHADER, fragment.c_str(), &fs, error)) {
        // Compile cleaned up the fragment shader itself, but the finished vertex shader is still
        // held here.
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program goes. From here on
    // the program is the one handle to release, on failure as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // Two stages that compile can still fail together, for example when a fragment input has a
    // different type from the vertex output of that name.
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) {
            *error = std::string("shader program does not link: ") + log;
        }
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::sdl
