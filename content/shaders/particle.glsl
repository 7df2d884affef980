// Particles, drawn as camera-facing quads the backend builds: the texture times the particle's colour and _Color
// ("Particles/Standard Unlit"; _ADDITIVE_ON and _ALPHAPREMULTIPLY_ON change the blending), or, with TINT_COLOR,
// twice _TintColor as the classic alpha-blended particles have it. Fog with FOG_ON.
#include "common.glsl"

uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
#ifdef TINT_COLOR
uniform vec4 _TintColor;
#else
uniform vec4 _Color;
#endif

#ifdef VERTEX
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world_position;

void main()
{
    vec4 world = KvVertexToWorld() * vec4(kv_Position, 1.0);
    v_world_position = world.xyz;
    v_uv = kv_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef TINT_COLOR
    v_color = kv_Color * _TintColor * 2.0;
#else
    v_color = kv_Color * _Color;
#endif
    gl_Position = kv_MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world_position;

void main()
{
    vec4 color = texture(_MainTex, v_uv) * v_color;
#ifdef _ALPHAPREMULTIPLY_ON
    color.rgb *= color.a;
#endif
    kv_FragColor = vec4(KvApplyFog(color.rgb, v_world_position), color.a);
}
#endif
