// The lit shader of the world ("Standard"): albedo texture and tint, optional normal map (_NORMALMAP), emission
// (_EMISSION), alpha test or blending (_ALPHATEST_ON, _ALPHABLEND_ON, _ALPHAPREMULTIPLY_ON), Blinn-Phong
// highlights from _Glossiness and _Metallic, the shadow map (SHADOWS_ON) and fog (FOG_ON).
// MOBILE_DIFFUSE ("Mobile/Diffuse"): the cheap form, the texture under diffuse light only.
#include "common.glsl"

uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
#ifndef MOBILE_DIFFUSE
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _Glossiness;
uniform float _Metallic;
uniform sampler2D _BumpMap;
uniform float _BumpScale;
uniform vec4 _EmissionColor;
uniform sampler2D _EmissionMap;
#endif

#ifdef VERTEX
out vec3 v_world_position;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
out vec4 v_color;

void main()
{
    mat4 to_world = KvVertexToWorld();
    vec4 world = to_world * vec4(kv_Position, 1.0);
    mat3 normal_to_world = KvNormalToWorld(to_world);
    v_world_position = world.xyz;
    v_normal = normalize(normal_to_world * kv_Normal);
    v_tangent = vec4(normalize(mat3(to_world) * kv_Tangent.xyz), kv_Tangent.w);
    v_uv = kv_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = kv_Color;
    gl_Position = kv_MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_world_position;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv;
in vec4 v_color;

void main()
{
    vec4 albedo = texture(_MainTex, v_uv);
#ifndef MOBILE_DIFFUSE
    albedo *= _Color;
#endif
#ifdef _ALPHATEST_ON
    if (albedo.a < _Cutoff) {
        discard;
    }
#endif
    vec3 normal = normalize(v_normal);
    if (!gl_FrontFacing) {
        normal = -normal;
    }
#if defined(_NORMALMAP) && !defined(MOBILE_DIFFUSE)
    vec3 t = normalize(v_tangent.xyz - normal * dot(normal, v_tangent.xyz));
    vec3 b = cross(normal, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    vec3 n = texture(_BumpMap, v_uv).xyz * 2.0 - 1.0;
    n.xy *= _BumpScale;
    normal = normalize(mat3(t, b, normal) * n);
#endif
    vec3 view_direction = normalize(kv_CameraPosition.xyz - v_world_position);
    vec3 specular;
#ifdef MOBILE_DIFFUSE
    vec3 color = albedo.rgb * KvLighting(v_world_position, normal, view_direction, 0.0, specular);
#else
    vec3 diffuse = KvLighting(v_world_position, normal, view_direction, _Glossiness, specular);
    // metals tint their highlights and give up most of their diffuse light
    vec3 specular_color = mix(vec3(0.04), albedo.rgb, _Metallic);
    vec3 color = albedo.rgb * diffuse * (1.0 - 0.9 * _Metallic) + specular * specular_color * 4.0;
#ifdef _EMISSION
    color += _EmissionColor.rgb * texture(_EmissionMap, v_uv).rgb;
#endif
#endif
    color = KvApplyFog(color, v_world_position);
#if defined(_ALPHABLEND_ON)
    kv_FragColor = vec4(color, albedo.a);
#elif defined(_ALPHAPREMULTIPLY_ON)
    kv_FragColor = vec4(color * albedo.a, albedo.a);
#else
    kv_FragColor = vec4(color, 1.0);
#endif
}
#endif
