// UI drawing. OVERLAY: the window's overlays (the UI's canvases and the debug panels), positions through
// kv_OverlayMatrix, the texture times the vertex colour, or for text (kv_Coverage) the glyph atlas's coverage as
// alpha. Without OVERLAY: "UI/Default" as a material on meshes, clipped by _ClipRect and by alpha when the
// material turns on the shader's clip keywords.
#include "common.glsl"

uniform sampler2D _MainTex;
#ifdef OVERLAY
uniform mat4 kv_OverlayMatrix;
uniform int kv_Coverage;
#else
uniform vec4 _Color;
uniform vec4 _ClipRect;
#endif

#ifdef VERTEX
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;

void main()
{
    v_uv = kv_UV0;
    v_local = kv_Position.xy;
#ifdef OVERLAY
    v_color = kv_Color;
    gl_Position = kv_OverlayMatrix * vec4(kv_Position, 1.0);
#else
    v_color = kv_Color * _Color;
    gl_Position = kv_MatrixVP * (KvVertexToWorld() * vec4(kv_Position, 1.0));
#endif
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;

void main()
{
#ifdef OVERLAY
    vec4 texel = texture(_MainTex, v_uv);
    kv_FragColor = kv_Coverage != 0 ? vec4(v_color.rgb, v_color.a * texel.r) : texel * v_color;
#else
    vec4 color = texture(_MainTex, v_uv) * v_color;
#ifdef UI_CLIP_RECT
    vec2 inside = step(_ClipRect.xy, v_local) * step(v_local, _ClipRect.zw);
    color.a *= inside.x * inside.y;
#endif
#ifdef UI_ALPHA_CLIP
    if (color.a < 0.001) {
        discard;
    }
#endif
    kv_FragColor = color;
#endif
}
#endif
