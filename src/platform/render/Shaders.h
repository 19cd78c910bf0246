/*
 * Holds the GLSL for scene geometry and for the flat overlay. Either kMeshVertex or kModelVertex
 * feeds kMeshFragment, so their four outputs must keep the same names and types in all three. The
 * first takes its matrix from per-instance attributes, the second from the uMatrices texture: base
 * 10 with part 3 is matrix 13, texels 52 to 55. That texture must be 1024 texels wide, 256
 * matrices to a row, so none is split across rows. Attribute locations are fixed here and the
 * vertex layouts bound for drawing must match them.
 */
#pragma once

namespace sf::shaders {

// Kept to what OpenGL ES 3.0 offers as well, so a port only swaps the version line.

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of a TRS matrix without the inverse: divide by the squared scales.
    vec3 scale2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                       dot(aModel2.xyz, aModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = aColor * aTint;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Whole figures in one call: every part of every instance reads its world matrix from a float
// texture (four texels per matrix) at the instance's base plus the vertex's part.
inline constexpr const char* kModelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aTint;
layout(location = 5) in float aBase;
layout(location = 6) in float aPart;
layout(location = 7) in float aTinted;
uniform mat4 uViewProjection;
uniform sampler2D uMatrices;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
vec4 Column(int texel) {
    return texelFetch(uMatrices, ivec2(texel % 1024, texel / 1024), 0);
}
void main() {
    int first = (int(aBase + 0.5) + int(aPart + 0.5)) * 4;
    mat4 model = mat4(Column(first), Column(first + 1), Column(first + 2), Column(first + 3));
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = aColor * mix(vec4(1.0), aTint, aTinted);
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Shared by both scene vertex stages. The light term is a squared half-Lambert, which needs a unit
// uToLight: a face towards the light gets 0.7 of its colour, one side-on 0.175, one turned away
// none. Emission is added after lighting, so it shows on unlit surfaces too, and fog comes last,
// so it covers emission but leaves alpha alone. With uFog at 20 and 60, a point 30 away is a
// quarter fogged; the 1e-4 floor avoids dividing by zero when both are equal.
inline constexpr const char* kMeshFragment = R"(#version 330 core
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec4 uTextureTransform;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec4 base = vColor * uColor;
    if (uTextured != 0) base *= texture(uTexture, vUv * uTextureTransform.xy + uTextureTransform.zw);
    vec3 rgb = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        float halfLambert = dot(n, uToLight) * 0.5 + 0.5;
        vec3 hemisphere = mix(vec3(0.82, 0.78, 0.72), vec3(1.04, 1.06, 1.12), n.y * 0.5 + 0.5);
        rgb *= uAmbient * hemisphere + uLightColor * (halfLambert * halfLambert * 0.7);
    }
    rgb += uEmission;
    float distanceToEye = distance(vWorld, uCameraPosition);
    float fog = clamp((distanceToEye - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// The slot arrives as a float, and adding 0.5 before truncating keeps 2.9999 from becoming 2. An
// integer output has to be flat, so one vertex decides for the whole triangle: give all three the
// same slot.
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot + 0.5);
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// GLSL 3.30 and ES 3.0 index sampler arrays only with constants, hence the chain instead of
// uTextures[vSlot]. The explicit level also avoids implicit derivatives, which are undefined
// inside such branches. Any slot outside 0 to 6 reads the last picture. The texel multiplies the
// vertex colour, so a plain fill needs a white texel.
inline constexpr const char* kOverlayFragment = R"(#version 330 core
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
// Several pictures in one draw: each vertex names the unit its picture is bound to. The
// pictures have no mipmaps, so level 0 is what an implicit lookup would read too.
uniform sampler2D uTextures[8];
out vec4 fragColor;
void main() {
    vec4 t;
    if (vSlot == 0) t = textureLod(uTextures[0], vUv, 0.0);
    else if (vSlot == 1) t = textureLod(uTextures[1], vUv, 0.0);
    else if (vSlot == 2) t = textureLod(uTextures[2], vUv, 0.0);
    else if (vSlot == 3) t = textureLod(uTextures[3], vUv, 0.0);
    else if (vSlot == 4) t = textureLod(uTextures[4], vUv, 0.0);
    else if (vSlot == 5) t = textureLod(uTextures[5], vUv, 0.0);
    else if (vSlot == 6) t = textureLod(uTextures[6], vUv, 0.0);
    else t = textureLod(uTextures[7], vUv, 0.0);
    fragColor = vColor * t;
}
)";

}  // namespace sf::shaders
