// Values and helpers every program of the engine shares: the engine's uniforms (kv_*), the vertex streams at the
// backend's fixed attribute locations, GPU skinning, lighting with ambient light, the shadow map and fog.
// Material properties are plain uniforms named as the material names them (_Color, _MainTex, _MainTex_ST).

// matrices and camera
uniform mat4 kv_ObjectToWorld;
// inverse transpose of kv_ObjectToWorld, for normals
uniform mat4 kv_NormalMatrix;
uniform mat4 kv_MatrixV;
uniform mat4 kv_MatrixP;
uniform mat4 kv_MatrixVP;
uniform vec4 kv_CameraPosition;
// (t / 20, t, 2t, 3t) in seconds of game time
uniform vec4 kv_Time;
// (width, height, 1 + 1 / width, 1 + 1 / height) of the target
uniform vec4 kv_ScreenParams;

#ifdef VERTEX
layout(location = 0) in vec3 kv_Position;
layout(location = 1) in vec3 kv_Normal;
layout(location = 2) in vec4 kv_Tangent;
layout(location = 3) in vec2 kv_UV0;
layout(location = 4) in vec2 kv_UV1;
layout(location = 5) in vec4 kv_Color;
layout(location = 6) in ivec4 kv_BoneIndices;
layout(location = 7) in vec4 kv_BoneWeights;

// GPU skinning: per bone the three upper rows of (bone local-to-world x bind pose), which lead to world space
uniform int kv_Skinned;
uniform int kv_BoneCount;
uniform samplerBuffer kv_Bones;
// where weightless vertices go: the renderer's own matrix
uniform mat4 kv_SkinFallback;

mat4 KvBone(int index)
{
    // a bone index outside the bones counts as no bone: the vertex stays where the renderer is
    if (index < 0 || index >= kv_BoneCount) {
        return kv_SkinFallback;
    }
    vec4 r0 = texelFetch(kv_Bones, index * 3);
    vec4 r1 = texelFetch(kv_Bones, index * 3 + 1);
    vec4 r2 = texelFetch(kv_Bones, index * 3 + 2);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}

// object to world of this vertex: the blended bones of a skinned draw, else the draw's matrix
mat4 KvVertexToWorld()
{
    if (kv_Skinned == 0) {
        return kv_ObjectToWorld;
    }
    float total = kv_BoneWeights.x + kv_BoneWeights.y + kv_BoneWeights.z + kv_BoneWeights.w;
    if (total <= 0.0) {
        return kv_SkinFallback;
    }
    mat4 m = KvBone(kv_BoneIndices.x) * kv_BoneWeights.x;
    if (kv_BoneWeights.y > 0.0) {
        m += KvBone(kv_BoneIndices.y) * kv_BoneWeights.y;
    }
    if (kv_BoneWeights.z > 0.0) {
        m += KvBone(kv_BoneIndices.z) * kv_BoneWeights.z;
    }
    if (kv_BoneWeights.w > 0.0) {
        m += KvBone(kv_BoneIndices.w) * kv_BoneWeights.w;
    }
    return m;
}

// normals under the vertex's matrix (skinned bones are rigid, so their own upper 3x3 serves)
mat3 KvNormalToWorld(mat4 vertex_to_world)
{
    return kv_Skinned != 0 ? mat3(vertex_to_world) : mat3(kv_NormalMatrix);
}
#endif

#ifdef FRAGMENT
out vec4 kv_FragColor;
#endif

// lights: the shadowing directional light, when there is one, comes first
#define KV_MAX_LIGHTS 8
uniform int kv_LightCount;
// xyz the position (w 1), or the direction towards a directional light (w 0)
uniform vec4 kv_LightPosition[KV_MAX_LIGHTS];
// colour times intensity
uniform vec4 kv_LightColor[KV_MAX_LIGHTS];
// xyz the direction a spot light shines in, w the cosine of half its cone (below -1 for other lights)
uniform vec4 kv_LightSpot[KV_MAX_LIGHTS];
// x the range of point and spot lights
uniform vec4 kv_LightRange[KV_MAX_LIGHTS];
uniform vec4 kv_AmbientSky;
uniform vec4 kv_AmbientEquator;
uniform vec4 kv_AmbientGround;

vec3 KvAmbient(vec3 normal)
{
    float up = normal.y;
    vec3 sky = mix(kv_AmbientEquator.rgb, kv_AmbientSky.rgb, clamp(up, 0.0, 1.0));
    return mix(sky, kv_AmbientGround.rgb, clamp(-up, 0.0, 1.0));
}

// The direction towards light i and how much of it reaches the point.
float KvLightAt(int i, vec3 world_position, out vec3 to_light)
{
    vec4 p = kv_LightPosition[i];
    if (p.w == 0.0) {
        to_light = normalize(p.xyz);
        return 1.0;
    }
    vec3 d = p.xyz - world_position;
    float distance_squared = max(dot(d, d), 1e-6);
    to_light = d * inversesqrt(distance_squared);
    // fades smoothly to nothing at the light's range
    float r = distance_squared / (kv_LightRange[i].x * kv_LightRange[i].x);
    float attenuation = clamp(1.0 - r * r, 0.0, 1.0);
    attenuation = attenuation * attenuation / (1.0 + 25.0 * r);
    vec4 spot = kv_LightSpot[i];
    if (spot.w >= -1.0) {
        float c = dot(-to_light, normalize(spot.xyz));
        attenuation *= smoothstep(spot.w, mix(spot.w, 1.0, 0.2), c);
    }
    return attenuation;
}

// shadows
#ifdef SHADOWS_ON
uniform sampler2DShadow kv_ShadowMap;
uniform mat4 kv_WorldToShadow;
// (strength, soft, one texel of the map in texture space, one texel in world units)
uniform vec4 kv_ShadowParams;

// How much of the shadowing light reaches the point: 1 in the light, down to 1 - strength in the shadow.
float KvShadow(vec3 world_position, vec3 normal)
{
    // looked up a texel and a half off the surface, so that a surface does not shadow itself between texels
    vec4 s = kv_WorldToShadow * vec4(world_position + normal * kv_ShadowParams.w * 1.5, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    float lit;
    if (kv_ShadowParams.y > 0.0) {
        // four compared taps (each filtered over four texels) around the point soften the edge
        float t = kv_ShadowParams.z * 0.75;
        lit = 0.25 * (texture(kv_ShadowMap, vec3(p.xy + vec2(-t, -t), p.z)) +
                      texture(kv_ShadowMap, vec3(p.xy + vec2(t, -t), p.z)) +
                      texture(kv_ShadowMap, vec3(p.xy + vec2(-t, t), p.z)) +
                      texture(kv_ShadowMap, vec3(p.xy + vec2(t, t), p.z)));
    } else {
        lit = texture(kv_ShadowMap, p);
    }
    return mix(1.0, lit, kv_ShadowParams.x);
}
#else
float KvShadow(vec3 world_position, vec3 normal)
{
    return 1.0;
}
#endif

// Diffuse light (with ambient) at a point; specular light goes to specular when gloss > 0 (Blinn-Phong).
vec3 KvLighting(vec3 world_position, vec3 normal, vec3 view_direction, float gloss, out vec3 specular)
{
    vec3 diffuse = KvAmbient(normal);
    specular = vec3(0.0);
    float shadow = KvShadow(world_position, normal);
    float exponent = exp2(1.0 + 10.0 * gloss);
    for (int i = 0; i < kv_LightCount && i < KV_MAX_LIGHTS; ++i) {
        vec3 to_light;
        float amount = KvLightAt(i, world_position, to_light);
        if (i == 0 && kv_LightPosition[0].w == 0.0) {
            amount *= shadow;
        }
        float lambert = max(dot(normal, to_light), 0.0);
        diffuse += kv_LightColor[i].rgb * lambert * amount;
        if (gloss > 0.0 && lambert > 0.0) {
            vec3 h = normalize(to_light + view_direction);
            specular += kv_LightColor[i].rgb * pow(max(dot(normal, h), 0.0), exponent) * amount * gloss;
        }
    }
    return diffuse;
}

// fog
uniform vec4 kv_FogColor;
// (mode: 0 none, 1 linear, 2 exponential, 3 exponential squared; density; start; end)
uniform vec4 kv_FogParams;

vec3 KvApplyFog(vec3 color, vec3 world_position)
{
#ifdef FOG_ON
    float distance = length(world_position - kv_CameraPosition.xyz);
    float visible = 1.0;
    if (kv_FogParams.x == 1.0) {
        visible = clamp((kv_FogParams.w - distance) / max(kv_FogParams.w - kv_FogParams.z, 1e-4), 0.0, 1.0);
    } else if (kv_FogParams.x == 2.0) {
        visible = exp(-kv_FogParams.y * distance);
    } else if (kv_FogParams.x == 3.0) {
        float f = kv_FogParams.y * distance;
        visible = exp(-f * f);
    }
    return mix(kv_FogColor.rgb, color, visible);
#else
    return color;
#endif
}
