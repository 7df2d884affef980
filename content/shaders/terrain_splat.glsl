// The terrain's ground ("Nature/Terrain/Splat"): four textures (_Splat0.._Splat3, each tiled by its _ST) blended by
// the control map's channels r, g, b, a, lit like "Standard" (the lights with ambient, the shadow map with
// SHADOWS_ON, fog with FOG_ON). The first UV set runs 0..1 over the terrain: u along x, v along z.
#include "common.glsl"

uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;

#ifdef VERTEX
out vec3 v_world_position;
out vec3 v_normal;
out vec2 v_uv;

void main()
{
    vec4 world = kv_ObjectToWorld * vec4(kv_Position, 1.0);
    v_world_position = world.xyz;
    v_normal = normalize(mat3(kv_NormalMatrix) * kv_Normal);
    v_uv = kv_UV0;
    gl_Position = kv_MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_world_position;
in vec3 v_normal;
in vec2 v_uv;

void main()
{
    // the control map lies like the height map: its top row at the terrain's first edge (v = 0), which a
    // texture holds at its top (t = 1)
    vec4 weights = texture(_Control, vec2(v_uv.x, 1.0 - v_uv.y));
    float total = weights.r + weights.g + weights.b + weights.a;
    weights = total > 1e-4 ? weights / total : vec4(1.0, 0.0, 0.0, 0.0);
    vec3 albedo = texture(_Splat0, v_uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb * weights.r +
                  texture(_Splat1, v_uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb * weights.g +
                  texture(_Splat2, v_uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb * weights.b +
                  texture(_Splat3, v_uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb * weights.a;
    vec3 normal = normalize(v_normal);
    vec3 view_direction = normalize(kv_CameraPosition.xyz - v_world_position);
    vec3 specular;
    vec3 color = albedo * KvLighting(v_world_position, normal, view_direction, 0.0, specular);
    kv_FragColor = vec4(KvApplyFog(color, v_world_position), 1.0);
}
#endif
