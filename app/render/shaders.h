#pragma once

// GLSL sources of the scene renderer, in the common subset of GLSL 3.30 and
// GLSL ES 3.00; the version and precision lines come from the context.
namespace render::shaders {

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec4 uFogColor;
uniform float uFogDensity;  // 0: no fog
uniform int uFlat;          // shadows: the colour as is
out vec4 fragColor;
void main() {
  if (uFlat == 1) { fragColor = uColor; return; }
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
  float d = length(vWorld - uEye);
  float fog = 1.0 - exp(-uFogDensity * d);
  fragColor = vec4(mix(lit, uFogColor.rgb, clamp(fog, 0.0, 1.0)), base.a);
}
)";

// A full-screen triangle; each pixel looks up its view ray for the sky.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uGround;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  vec3 sky = mix(uHorizon.rgb, uTop.rgb, smoothstep(0.0, 0.55, dir.y));
  vec3 below = mix(uHorizon.rgb, uGround.rgb, smoothstep(0.0, 0.2, -dir.y));
  fragColor = vec4(dir.y >= 0.0 ? sky : below, 1.0);
}
)";

// Particles from their index alone: each falls (or floats) through the
// layer's box and wraps around, so nothing is kept between frames.
inline constexpr const char* kParticleVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform vec3 uArea;
uniform float uTime;
uniform float uFall;      // units per second
uniform float uSway;
uniform float uStreak;    // rain: line length; the odd vertex is the tail
uniform float uPointSize;
float hash(float n) { return fract(sin(n) * 43758.5453123); }
void main() {
  float i = float(gl_VertexID / (uStreak > 0.0 ? 2 : 1));
  vec3 r = vec3(hash(i * 1.17), hash(i * 2.31 + 4.0), hash(i * 3.73 + 9.0));
  float y = fract(r.y - uTime * uFall / max(uArea.y, 0.001) - hash(i) * 0.1);
  vec3 p = (vec3(r.x, y, r.z) - 0.5) * uArea + uCentre;
  p.x += sin(uTime * 1.3 + i) * uSway;
  p.z += cos(uTime * 1.1 + i * 0.7) * uSway;
  if (uStreak > 0.0 && (gl_VertexID % 2) == 1) p.y += uStreak;
  gl_Position = uViewProj * vec4(p, 1.0);
  gl_PointSize = uPointSize;
}
)";

inline constexpr const char* kParticleFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace render::shaders
