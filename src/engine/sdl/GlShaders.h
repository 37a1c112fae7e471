#pragma once

#include <cstdint>
#include <string>

// The GLSL programs of GlRenderer and how they are built.
namespace engine::sdl {

// Lit meshes, instanced: the vertex stage, and the fragment stage that the
// renderer prefixes with "#version", "#define LIGHTS n" and, for the unlit
// variant, "#define UNLIT".
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// UI triangles: position, texture coordinate and colour per vertex.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// The edge filter: a full-screen triangle reading the scene's colour and
// depth textures, writing both.
extern const char* const kFilterVertex;
extern const char* const kFilterFragment;

// Compiles and links a program; 0 with `error` set when it fails.
uint32_t Link(const char* vertex, const std::string& fragment, std::string* error);

}  // namespace engine::sdl
