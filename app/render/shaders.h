/*
 * The strings pair up into vertex and fragment stages: mesh, sun depth, sky and particles. Within
 * a pair the out and in variables must agree in name and type, or the program will not link. The
 * mesh pair reads the depth that the depth pair lays down, so the depth pass has to run before the
 * mesh pass in a frame. Sky and particles take no vertex attributes and build their corners from
 * gl_VertexID. Each string opens with a line break, so a version line has to be put in front of
 * it, not inside it.
 */
#pragma once

// GLSL sources of the scene renderer, in the common subset of GLSL 3.30 and
// GLSL ES 3.00 (no point sizes, no geometry stages, shadow samplers with
// their precision); the version and precision lines come from the context.
namespace render::shaders {

// The world position is worked out once and then serves lighting, fog, the shadow lookup and the
// clip position. uShadowMatrix therefore has to start from world space and end in 0..1 texture
// space, which is what ShadowMap::textureMatrix() builds. Normals get their own matrix because
// uneven scaling would tilt them off the surface; their length does not matter here, as the
// fragment stage normalises them. The texture transform scales before it shifts: aUv (0.5, 0.5)
// with uUvTransform (2, 2, 0.25, 0) gives (1.25, 1.0).
inline constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// Points outside the shadow map count as lit. The depth bias grows from 0.0015 facing the sun to
// 0.0055 edge-on, which keeps surfaces from shadowing themselves. uSunDir must have unit length,
// and step() drops highlights on faces turned away from the sun. A local light fades with the
// square of the remaining reach: halfway out it gives 0.25. The cone applies when uLightColor.w is
// above -1.5, so an all-round light needs -1.5 or less; uLightDir points the way the beam shines,
// and its w must exceed the edge cosine for smoothstep to be defined. Lights past the eighth are
// ignored.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uSunDir;        // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;    // light from above
uniform vec3 uGroundAmbient; // light bounced from below
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;   // 0: no fog
uniform float uShadowTexel;  // 0: no shadow map
uniform float uSpecular;
uniform float uGloss;
uniform float uEmission;
uniform float uSnow;         // snow on upward faces, 0..1
uniform float uWet;          // rain: darker, glossier ground
// Lamps and headlights: position and reach; colour and the cosine of the
// cone's edge (below -1: all round); direction and the cone's full-strength
// cosine.
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
out vec4 fragColor;

float sunShadow(vec3 n) {
  if (uShadowTexel <= 0.0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, uSunDir), 0.0, 1.0);
  float ref = p.z - 0.0015 - 0.004 * slope;
  float s = 0.0;
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.7, -0.3) * uShadowTexel, ref));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.3, -0.7) * uShadowTexel, ref));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.7, 0.3) * uShadowTexel, ref));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.3, 0.7) * uShadowTexel, ref));
  return s * 0.25;
}

void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float snow = uSnow * smoothstep(0.35, 0.75, n.y);
  base.rgb = mix(base.rgb, vec3(0.93, 0.95, 1.0), snow);
  float wet = uWet * smoothstep(0.5, 0.9, n.y) * (1.0 - snow);
  base.rgb *= 1.0 - 0.35 * wet;
  float ndl = max(dot(n, uSunDir), 0.0);
  float shade = sunShadow(n);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(uEye - vWorld);
  vec3 h = normalize(uSunDir + toEye);
  float gloss = mix(uGloss, 90.0, wet);
  float strength = max(uSpecular, 0.6 * wet) * (1.0 - snow * 0.7);
  float spec = pow(max(dot(n, h), 0.0), max(gloss, 1.0)) * strength * shade * step(0.001, ndl);
  // A rim of sky light on surfaces seen edge-on gives paint and glass their sheen.
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 4.0) * strength * 0.5;
  vec3 lit = base.rgb * (ambient + uSunColor * ndl * shade) + uSunColor * spec + uSkyAmbient * rim;
  vec3 local = vec3(0.0);
  vec3 localSpec = vec3(0.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= uLightCount) break;
    vec3 l = uLightPos[i].xyz - vWorld;
    float dist = length(l);
    float reach = uLightPos[i].w;
    if (dist >= reach) continue;
    l /= max(dist, 0.001);
    float fall = 1.0 - dist / reach;
    fall *= fall;
    if (uLightColor[i].w > -1.5) fall *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
    // Wrapped: a road seen at a low angle still takes the beam.
    local += uLightColor[i].rgb * (clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0) * fall);
    // Wet asphalt mirrors the lamps in long glints.
    vec3 lh = normalize(l + toEye);
    localSpec += uLightColor[i].rgb * (pow(max(dot(n, lh), 0.0), max(gloss, 1.0)) * strength * fall);
  }
  lit += base.rgb * local + localSpec;
  lit += base.rgb * uEmission;
  float d = length(vWorld - uEye) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
  fragColor = vec4(mix(lit, uFogColor, clamp(fog, 0.0, 1.0)), base.a);
}
)";

// Depth only, from the sun.
inline constexpr const char* kDepthVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// The colour goes nowhere when ShadowMap's framebuffer is bound, because its draw buffer is
// GL_NONE; depth is written from gl_Position without help from this stage. The stage is still here
// because GLSL ES programs need a fragment shader to link.
inline constexpr const char* kDepthFragment = R"(
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A full-screen triangle carrying its view rays; the rays interpolate
// exactly across the screen, so each pixel only normalises its own.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rays below the horizon return early, fully ground-coloured from dir.y = -0.15 down. The sun is a
// disc with a soft edge between about 1.6 and 2.3 degrees from uSunDir, plus a glow of the cosine
// to the 16th power, reached by repeated squaring. Clouds lie on a flat layer: adding 0.08 to
// dir.y keeps the division finite at the horizon, where they also fade out. Cover shifts the noise
// threshold: uClouds 0.45 starts clouds at 0.55 and fills them at 0.90, while 0 leaves none. The
// lookup drifts with uTime without limit, so the noise texture has to repeat.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uClouds;    // cover 0..1
uniform vec3 uCloudColor;
uniform float uTime;
uniform sampler2D uCloudNoise;  // tiling grain, 0..1 in red
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vRay);
  if (dir.y < 0.0) {
    fragColor = vec4(mix(uHorizon, uGround, smoothstep(0.0, 0.15, -dir.y)), 1.0);
    return;
  }
  vec3 sky = mix(uHorizon, uTop, smoothstep(0.0, 0.5, dir.y));
  float sun = max(dot(dir, uSunDir), 0.0);
  float sun2 = sun * sun;
  float sun8 = sun2 * sun2;
  sun8 *= sun8;
  sky += uSunColor * (smoothstep(0.9992, 0.9996, sun) * 3.0 + sun8 * sun8 * 0.3);
  vec2 p = dir.xz / (dir.y + 0.08) * 0.2 + vec2(uTime * 0.002, 0.0);
  float c = texture(uCloudNoise, p).r;
  c = smoothstep(1.0 - uClouds, 1.35 - uClouds, c) * smoothstep(0.02, 0.25, dir.y);
  sky = mix(sky, uCloudColor * (0.85 + 0.25 * sun), c * 0.9);
  fragColor = vec4(sky, 1.0);
}
)";

// Particles from their index alone: each falls (or floats) through a box
// around its centre and wraps, so nothing is kept between frames. Six
// vertices make each particle's quad, facing the camera.
inline constexpr const char* kParticleVertex = R"(
precision highp float;
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform vec3 uArea;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uTime;
uniform float uFall;      // units per second
uniform float uSway;
uniform vec2 uSize;       // quad width and height
out vec2 vCorner;
float hash(float n) { return fract(sin(n) * 43758.5453123); }
void main() {
  int corner = gl_VertexID % 6;
  float i = float(gl_VertexID / 6);
  vec3 r = vec3(hash(i * 1.17), hash(i * 2.31 + 4.0), hash(i * 3.73 + 9.0));
  float y = fract(r.y - uTime * uFall / max(uArea.y, 0.001) - hash(i) * 0.1);
  vec3 p = (vec3(r.x, y, r.z) - 0.5) * uArea + uCentre;
  p.x += sin(uTime * 1.3 + i) * uSway;
  p.z += cos(uTime * 1.1 + i * 0.7) * uSway;
  vec2 c = vec2((corner == 1 || corner == 2 || corner == 4) ? 1.0 : -1.0,
                (corner == 2 || corner == 4 || corner == 5) ? 1.0 : -1.0);
  vCorner = c;
  p += uRight * (c.x * uSize.x * 0.5) + uUp * (c.y * uSize.y * 0.5);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// vCorner runs from -1 to 1 across the quad. A streak fades only across its width, while a disc is
// solid to radius 0.4 and gone at 1, which leaves the quad's corners clear. At vCorner (0.5, 0) a
// streak keeps 0.5 of its alpha and a disc about 0.93. The colour is not multiplied by alpha, so
// the blending has to do that.
inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec2 vCorner;
uniform vec4 uColor;
uniform float uRound;     // 1: soft discs (snow, glow); 0: streaks
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = mix(1.0 - abs(vCorner.x), 1.0 - smoothstep(0.4, 1.0, d), uRound);
  fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

}  // namespace render::shaders
