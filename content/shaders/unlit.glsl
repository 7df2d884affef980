// Unlit shaders: a texture as it is ("Unlit/Texture", "Unlit/Transparent" with its alpha), or one colour
// (UNLIT_COLOR, "Unlit/Color"). Fog with FOG_ON.
#include "common.glsl"

#ifdef UNLIT_COLOR
uniform vec4 _Color;
#else
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
#endif

#ifdef VERTEX
out vec3 v_world_position;
out vec2 v_uv;

void main()
{
    vec4 world = KvVertexToWorld() * vec4(kv_Position, 1.0);
    v_world_position = world.xyz;
#ifdef UNLIT_COLOR
    v_uv = kv_UV0;
#else
    v_uv = kv_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
#endif
    gl_Position = kv_MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec3 v_world_position;
in vec2 v_uv;

void main()
{
#ifdef UNLIT_COLOR
    vec4 color = _Color;
#else
    vec4 color = texture(_MainTex, v_uv);
#endif
    kv_FragColor = vec4(KvApplyFog(color.rgb, v_world_position), color.a);
}
#endif
