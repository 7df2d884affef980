// "Hidden/BlitCopy": copies _MainTex over the whole target (the backend draws a quad in clip space).
#include "common.glsl"

uniform sampler2D _MainTex;

#ifdef VERTEX
out vec2 v_uv;

void main()
{
    v_uv = kv_UV0;
    gl_Position = vec4(kv_Position.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;

void main()
{
    kv_FragColor = texture(_MainTex, v_uv);
}
#endif
