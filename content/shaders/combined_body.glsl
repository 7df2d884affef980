// The combined body of a dressed man ("QD/Standard/Multiple/SH_Multiple_Skinned_<n>_Textures" and the cheaper
// "..._Textures_LOD" for the far level). The combiner merged up to six source meshes into one and shifted the
// first UV set of source k (k = 1..n) by k - 1 in v, so v in [k - 1, k) picks texture k: albedo _MainTex<k>
// tinted by _Color<k>, and normal map _NormalMap<k>. TEXTURE_COUNT is n; FAR_LOD, the far form, lights per
// vertex and reads no normal maps.
#include "common.glsl"

uniform vec4 _Color1;
uniform sampler2D _MainTex1;
uniform sampler2D _NormalMap1;
#if TEXTURE_COUNT >= 2
uniform vec4 _Color2;
uniform sampler2D _MainTex2;
uniform sampler2D _NormalMap2;
#endif
#if TEXTURE_COUNT >= 3
uniform vec4 _Color3;
uniform sampler2D _MainTex3;
uniform sampler2D _NormalMap3;
#endif
#if TEXTURE_COUNT >= 4
uniform vec4 _Color4;
uniform sampler2D _MainTex4;
uniform sampler2D _NormalMap4;
#endif
#if TEXTURE_COUNT >= 5
uniform vec4 _Color5;
uniform sampler2D _MainTex5;
uniform sampler2D _NormalMap5;
#endif
#if TEXTURE_COUNT >= 6
uniform vec4 _Color6;
uniform sampler2D _MainTex6;
uniform sampler2D _NormalMap6;
#endif

#ifdef VERTEX
out vec3 v_world_position;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
#ifdef FAR_LOD
out vec3 v_light;
#endif

void main()
{
    mat4 to_world = KvVertexToWorld();
    vec4 world = to_world * vec4(kv_Position, 1.0);
    v_world_position = world.xyz;
    v_normal = normalize(KvNormalToWorld(to_world) * kv_Normal);
    v_tangent = vec4(normalize(mat3(to_world) * kv_Tangent.xyz), kv_Tangent.w);
    v_uv = kv_UV0;
#ifdef FAR_LOD
    vec3 specular;
    v_light = KvLighting(v_world_position, v_normal, vec3(0.0, 1.0, 0.0), 0.0, specular);
#endif
    gl_Position = kv_MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_world_position;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv;
#ifdef FAR_LOD
in vec3 v_light;
#endif

void main()
{
    // which source this fragment came from, and its own UVs
    int slot = clamp(int(floor(v_uv.y)), 0, TEXTURE_COUNT - 1);
    vec2 uv = vec2(v_uv.x, v_uv.y - float(slot));
    // derivatives taken outside the branches, so that neighbouring fragments of another source do not disturb the
    // choice of mip level
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
    vec4 albedo = textureGrad(_MainTex1, uv, dx, dy) * _Color1;
    vec3 bump = textureGrad(_NormalMap1, uv, dx, dy).xyz;
#if TEXTURE_COUNT >= 2
    if (slot == 1) {
        albedo = textureGrad(_MainTex2, uv, dx, dy) * _Color2;
        bump = textureGrad(_NormalMap2, uv, dx, dy).xyz;
    }
#endif
#if TEXTURE_COUNT >= 3
    if (slot == 2) {
        albedo = textureGrad(_MainTex3, uv, dx, dy) * _Color3;
        bump = textureGrad(_NormalMap3, uv, dx, dy).xyz;
    }
#endif
#if TEXTURE_COUNT >= 4
    if (slot == 3) {
        albedo = textureGrad(_MainTex4, uv, dx, dy) * _Color4;
        bump = textureGrad(_NormalMap4, uv, dx, dy).xyz;
    }
#endif
#if TEXTURE_COUNT >= 5
    if (slot == 4) {
        albedo = textureGrad(_MainTex5, uv, dx, dy) * _Color5;
        bump = textureGrad(_NormalMap5, uv, dx, dy).xyz;
    }
#endif
#if TEXTURE_COUNT >= 6
    if (slot == 5) {
        albedo = textureGrad(_MainTex6, uv, dx, dy) * _Color6;
        bump = textureGrad(_NormalMap6, uv, dx, dy).xyz;
    }
#endif
#ifdef FAR_LOD
    vec3 color = albedo.rgb * v_light;
#else
    vec3 normal = normalize(v_normal);
    vec3 t = normalize(v_tangent.xyz - normal * dot(normal, v_tangent.xyz));
    vec3 b = cross(normal, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    normal = normalize(mat3(t, b, normal) * (bump * 2.0 - 1.0));
    vec3 view_direction = normalize(kv_CameraPosition.xyz - v_world_position);
    vec3 specular;
    vec3 color = albedo.rgb * KvLighting(v_world_position, normal, view_direction, 0.2, specular) + specular * 0.1;
#endif
    kv_FragColor = vec4(KvApplyFog(color, v_world_position), 1.0);
}
#endif
