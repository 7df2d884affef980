// "Hidden/QD/Alcohol": the drunk picture. By _Strength (0 the picture as it is, 1 fully drunk) the image swims
// (a slow wave in the texture coordinates), doubles (a second copy drifting beside it) and takes the tint
// _ImageColor by _ImageColorStrength with a yellow-green cast; _TimeValue (game seconds) drives the motion.
#include "common.glsl"

uniform sampler2D _MainTex;
uniform float _Strength;
uniform float _ImageColorStrength;
uniform vec4 _ImageColor;
uniform float _TimeValue;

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
    float s = clamp(_Strength, 0.0, 1.0);
    vec2 wave = vec2(sin(v_uv.y * 9.0 + _TimeValue * 1.3), cos(v_uv.x * 7.0 + _TimeValue * 1.1)) * 0.012 * s;
    vec2 uv = clamp(v_uv + wave, vec2(0.0), vec2(1.0));
    vec2 ghost = vec2(0.02 * sin(_TimeValue * 0.9) + 0.045, 0.01 * cos(_TimeValue * 0.7)) * s;
    vec4 base = texture(_MainTex, uv);
    vec4 second = texture(_MainTex, clamp(uv + ghost, vec2(0.0), vec2(1.0)));
    vec3 color = mix(base.rgb, 0.5 * (base.rgb + second.rgb), s);
    vec3 tint = _ImageColor.rgb * vec3(1.0, 1.0, 0.55);
    color = mix(color, color * tint, clamp(_ImageColorStrength, 0.0, 1.0) * s);
    kv_FragColor = vec4(color, base.a);
}
#endif
