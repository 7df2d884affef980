// "Sprites/Default": the sprite's texture times its tint and the vertex colour, blended by alpha. "GUI/Text Shader"
// draws world-space text with it: the glyph texture is white with the coverage in alpha.
#include "common.glsl"

uniform sampler2D _MainTex;
uniform vec4 _Color;

#ifdef VERTEX
out vec2 v_uv;
out vec4 v_color;

void main()
{
    v_uv = kv_UV0;
    v_color = kv_Color * _Color;
    vec4 clip = kv_MatrixVP * (KvVertexToWorld() * vec4(kv_Position, 1.0));
#ifdef PIXELSNAP_ON
    // corners on whole pixels keep pixel art crisp
    vec2 half_size = kv_ScreenParams.xy * 0.5;
    clip.xy = floor(clip.xy / clip.w * half_size + 0.5) / half_size * clip.w;
#endif
    gl_Position = clip;
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;

void main()
{
    kv_FragColor = texture(_MainTex, v_uv) * v_color;
}
#endif
